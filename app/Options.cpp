#include "app/Options.h"

#include <charconv>
#include <cmath>

namespace {

template <class T>
bool ParseNumber(const std::string& s, T& out) {
    if (s.empty()) return false;
    if constexpr (std::is_floating_point_v<T>) {
        try {
            size_t used = 0;
            out = static_cast<T>(std::stod(s, &used));
            return used == s.size() && std::isfinite(out);
        } catch (...) {
            return false;
        }
    } else {
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        return ec == std::errc() && p == s.data() + s.size();
    }
}

}  // namespace

const char* UsageText() {
    return "usage: scooter [options]\n"
           "  --headless             run without a window (same code)\n"
           "  --frames N             stop after N frames\n"
           "  --seconds S            stop after S seconds of game time\n"
           "  --fixed-dt S           advance every frame by exactly S seconds\n"
           "  --seed N               seed of the random generator\n"
           "  --levels N             stop after N levels have ended\n"
           "  --window WxH           window (and headless screen) size, default 540x960\n"
           "  --assets DIR           assets folder (default: the shipped one)\n"
           "  --data-dir DIR         folder of saved progress and analytics\n"
           "  --input FILE           scripted pointer input (JSON lines)\n"
           "  --autoplay             the built-in player plays\n"
           "  --trace FILE           write game events as JSON lines\n"
           "  --screenshot F:FILE    save frame F as a PNG (repeatable)\n"
           "  --check-data           load every scene and template, report every error\n"
           "  --bake-data            run the editor pass over every scene and template\n"
           "  --help                 this text\n";
}

namespace {

// Options without a value, or null.
bool* FlagOf(Options& o, const std::string& a) {
    if (a == "--headless") return &o.headless;
    if (a == "--autoplay") return &o.autoplay;
    if (a == "--check-data") return &o.checkData;
    if (a == "--bake-data") return &o.bakeData;
    if (a == "--help" || a == "-h") return &o.help;
    return nullptr;
}

// Options whose value is kept as given (paths), or null.
std::string* TextOf(Options& o, const std::string& a) {
    if (a == "--assets") return &o.assetsDir;
    if (a == "--data-dir") return &o.dataDir;
    if (a == "--input") return &o.inputFile;
    if (a == "--trace") return &o.traceFile;
    return nullptr;
}

bool IsReadValue(const std::string& a) {
    for (const char* name :
         {"--frames", "--seconds", "--fixed-dt", "--seed", "--levels", "--window", "--screenshot"})
        if (a == name) return true;
    return false;
}

std::string ReadWindow(Options& o, const std::string& v) {
    const size_t x = v.find('x');
    int w = 0, h = 0;
    if (x == std::string::npos || !ParseNumber(v.substr(0, x), w) || !ParseNumber(v.substr(x + 1), h) ||
        w < 16 || h < 16 || w > 8192 || h > 8192)
        return "--window needs WxH (16..8192), got '" + v + "'";
    o.windowWidth = w;
    o.windowHeight = h;
    return {};
}

std::string ReadScreenshot(Options& o, const std::string& v) {
    const size_t c = v.find(':');
    long f = 0;
    if (c == std::string::npos || !ParseNumber(v.substr(0, c), f) || f < 0 || c + 1 >= v.size())
        return "--screenshot needs FRAME:FILE, got '" + v + "'";
    o.screenshots.push_back({f, v.substr(c + 1)});
    return {};
}

// Reads the value of an option IsReadValue knows; empty when it was taken, else the usage error.
std::string ReadValue(Options& o, const std::string& a, const std::string& v) {
    const std::string got = ", got '" + v + "'";
    if (a == "--frames") {
        long n;
        if (!ParseNumber(v, n) || n < 0) return "--frames needs a whole number >= 0" + got;
        o.frames = n;
    } else if (a == "--seconds") {
        double s;
        if (!ParseNumber(v, s) || s < 0) return "--seconds needs a number >= 0" + got;
        o.seconds = s;
    } else if (a == "--fixed-dt") {
        double s;
        if (!ParseNumber(v, s) || s <= 0 || s > 1) return "--fixed-dt needs a number in (0, 1]" + got;
        o.fixedDt = s;
    } else if (a == "--seed") {
        unsigned s;
        if (!ParseNumber(v, s)) return "--seed needs a whole number >= 0" + got;
        o.seed = s;
    } else if (a == "--levels") {
        int n;
        if (!ParseNumber(v, n) || n < 1) return "--levels needs a whole number >= 1" + got;
        o.levels = n;
    } else if (a == "--window") {
        return ReadWindow(o, v);
    } else if (a == "--screenshot") {
        return ReadScreenshot(o, v);
    }
    return {};
}

}  // namespace

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (bool* flag = FlagOf(o, a)) {
            *flag = true;
            continue;
        }
        std::string* text = TextOf(o, a);
        if (!text && !IsReadValue(a)) {
            error = "unknown option '" + a + "'";
            return {};
        }
        if (i + 1 >= args.size()) {
            error = a + " needs a value";
            return {};
        }
        const std::string& v = args[++i];
        if (text) {
            *text = v;
        } else if (std::string why = ReadValue(o, a, v); !why.empty()) {
            error = why;
            return {};
        }
    }
    return o;
}
