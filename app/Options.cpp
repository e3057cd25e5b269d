/*
 * Walks the argument list once, left to right, and turns it into an Options value, or into nothing
 * plus a message in `error`. An option that takes a value consumes the argument after it, and
 * numbers go through ParseNumber before their range is checked. The first bad argument ends the
 * parse, so the caller never gets a half-filled Options. A repeated option overwrites its earlier
 * value, except --screenshot, which adds to a list.
 */
#include "app/Options.h"

#include <charconv>
#include <cmath>

namespace {

// The whole text has to be the number: "12" parses, "12x" and "" do not. `out` may already be
// written when the result is false, so read it only after true.
template <class T>
bool ParseNumber(const std::string& s, T& out) {
    if (s.empty()) return false;
    if constexpr (std::is_floating_point_v<T>) {
        // std::stod throws when the text holds no number or one out of range; both end as a plain
        // false.
        try {
            size_t used = 0;
            out = static_cast<T>(std::stod(s, &used));
            // stod also reads "inf" and "nan". A nan would pass the callers' range checks, since
            // `s < 0` is false for it, so it has to stop here.
            return used == s.size() && std::isfinite(out);
        } catch (...) {
            return false;
        }
    } else {
        // from_chars reports overflow in `ec` and takes no leading space or plus sign. For an
        // unsigned `out` it takes no minus either, so "--seed -1" is refused, not wrapped round.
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

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves `i` onto the value, so the loop's own ++i then steps past it. The next argument is
        // taken whatever it looks like: in "--frames --headless" the value is "--headless", which
        // then fails as a number.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless")
            o.headless = true;
        else if (a == "--autoplay")
            o.autoplay = true;
        else if (a == "--check-data")
            o.checkData = true;
        else if (a == "--bake-data")
            o.bakeData = true;
        else if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--frames") {
            long n;
            if (!value(v)) return {};
            // The comma operator fills `error` first and then yields nullopt as the result; the
            // other range checks return the same way.
            if (!ParseNumber(v, n) || n < 0)
                return error = "--frames needs a whole number >= 0, got '" + v + "'", std::nullopt;
            o.frames = n;
        } else if (a == "--seconds") {
            double s;
            if (!value(v)) return {};
            if (!ParseNumber(v, s) || s < 0)
                return error = "--seconds needs a number >= 0, got '" + v + "'", std::nullopt;
            o.seconds = s;
        } else if (a == "--fixed-dt") {
            double s;
            if (!value(v)) return {};
            if (!ParseNumber(v, s) || s <= 0 || s > 1)
                return error = "--fixed-dt needs a number in (0, 1], got '" + v + "'", std::nullopt;
            o.fixedDt = s;
        } else if (a == "--seed") {
            unsigned s;
            if (!value(v)) return {};
            if (!ParseNumber(v, s))
                return error = "--seed needs a whole number >= 0, got '" + v + "'", std::nullopt;
            o.seed = s;
        } else if (a == "--levels") {
            int n;
            if (!value(v)) return {};
            if (!ParseNumber(v, n) || n < 1)
                return error = "--levels needs a whole number >= 1, got '" + v + "'", std::nullopt;
            o.levels = n;
        } else if (a == "--window") {
            if (!value(v)) return {};
            const size_t x = v.find('x');
            int w = 0, h = 0;
            // "540x960" splits at index 3 into 540 and 960. The npos test must come first, as the
            // substr calls rely on `x`. A second x, as in "540x960x2", leaves "960x2" for the
            // height, which ParseNumber refuses.
            if (x == std::string::npos || !ParseNumber(v.substr(0, x), w) ||
                !ParseNumber(v.substr(x + 1), h) || w < 16 || h < 16 || w > 8192 || h > 8192)
                return error = "--window needs WxH (16..8192), got '" + v + "'", std::nullopt;
            o.windowWidth = w;
            o.windowHeight = h;
        } else if (a == "--assets") {
            if (!value(o.assetsDir)) return {};
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return {};
        } else if (a == "--input") {
            if (!value(o.inputFile)) return {};
        } else if (a == "--trace") {
            if (!value(o.traceFile)) return {};
        } else if (a == "--screenshot") {
            if (!value(v)) return {};
            const size_t c = v.find(':');
            long f = 0;
            // "120:out.png" splits at index 3 into frame 120 and file "out.png". Only the first
            // colon counts, so the file name may hold more; "120:" fails because no name follows.
            if (c == std::string::npos || !ParseNumber(v.substr(0, c), f) || f < 0 || c + 1 >= v.size())
                return error = "--screenshot needs FRAME:FILE, got '" + v + "'", std::nullopt;
            o.screenshots.push_back({f, v.substr(c + 1)});
        } else {
            error = "unknown option '" + a + "'";
            return {};
        }
    }
    return o;
}
