/*
 * Turns the words of a command line into an Options value in one pass from left to right.
 * ParseOptions tries a word first as a flag, then looks it up in a table whose rows either name
 * the string field that keeps the value as given or hold a reader that checks and converts it.
 * Readers write to the Options only after their checks pass, and the first word that fails drops
 * the whole result, leaving just the message. The usage text is kept by hand, apart from the
 * table, so a change to an option touches both.
 */
#include "app/Options.h"

#include <charconv>
#include <cmath>

namespace {

// Succeeds only if the whole string is the number: "12x" into an int stops at the x and is
// refused. By then `out` may already hold 12, so callers read it only after a true result.
template <class T>
bool ParseNumber(const std::string& s, T& out) {
    if (s.empty()) return false;
    if constexpr (std::is_floating_point_v<T>) {
        // stod reports text without a number, or one out of range, by throwing; both become a
        // plain false. It also reads "inf" and "nan", which isfinite turns away.
        try {
            size_t used = 0;
            out = static_cast<T>(std::stod(s, &used));
            return used == s.size() && std::isfinite(out);
        } catch (...) {
            return false;
        }
    } else {
        // Takes no leading space or plus sign, and a minus only for signed types. Overflow comes
        // back as an error in `ec`.
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        return ec == std::errc() && p == s.data() + s.size();
    }
}

// An option without a value; false when `a` is none of them.
bool SetFlag(const std::string& a, Options& o) {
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
    else
        return false;
    return true;
}

// An option followed by its value: what the value must be (for the usage error) and how it is read, or the
// text it is kept in as given.
struct ValueOption {
    const char* name;
    const char* expected;
    // May be null only in a row that sets `text`.
    bool (*read)(const std::string& v, Options& o);
    // When set, the value is stored unchecked and neither `read` nor `expected` is used.
    std::string Options::*text = nullptr;
};

bool ReadWindow(const std::string& v, Options& o) {
    const size_t x = v.find('x');
    int w = 0, h = 0;
    // The npos test must come first, because x + 1 would wrap to 0 without an 'x'. "540x960"
    // splits into 540 and 960; "540x960x2" fails since "960x2" is not a whole number.
    if (x == std::string::npos || !ParseNumber(v.substr(0, x), w) || !ParseNumber(v.substr(x + 1), h) ||
        w < 16 || h < 16 || w > 8192 || h > 8192)
        return false;
    o.windowWidth = w;
    o.windowHeight = h;
    return true;
}

bool ReadScreenshot(const std::string& v, Options& o) {
    const size_t c = v.find(':');
    long f = 0;
    // The first colon splits, so "5:a:b.png" is frame 5 and file "a:b.png". The last test refuses
    // an empty file name, as in "5:".
    if (c == std::string::npos || !ParseNumber(v.substr(0, c), f) || f < 0 || c + 1 >= v.size()) return false;
    // Appends, so repeated options add up; the other value options keep the last one given.
    o.screenshots.push_back({f, v.substr(c + 1)});
    return true;
}

const ValueOption kValueOptions[] = {
    {"--frames", "a whole number >= 0",
     [](const std::string& v, Options& o) {
         long n;
         // `n` has no value until ParseNumber succeeds, so the range test has to stay behind the
         // &&.
         if (!(ParseNumber(v, n) && n >= 0)) return false;
         o.frames = n;
         return true;
     }},
    {"--seconds", "a number >= 0",
     [](const std::string& v, Options& o) {
         double s;
         if (!(ParseNumber(v, s) && s >= 0)) return false;
         o.seconds = s;
         return true;
     }},
    {"--fixed-dt", "a number in (0, 1]",
     [](const std::string& v, Options& o) {
         double s;
         if (!(ParseNumber(v, s) && s > 0 && s <= 1)) return false;
         o.fixedDt = s;
         return true;
     }},
    {"--seed", "a whole number >= 0",
     [](const std::string& v, Options& o) {
         unsigned s;
         // No range test is needed: for an unsigned type the parser already refuses "-1".
         if (!ParseNumber(v, s)) return false;
         o.seed = s;
         return true;
     }},
    {"--levels", "a whole number >= 1",
     [](const std::string& v, Options& o) {
         int n;
         if (!(ParseNumber(v, n) && n >= 1)) return false;
         o.levels = n;
         return true;
     }},
    {"--window", "WxH (16..8192)", ReadWindow},
    {"--render-scale", "auto or a number in [0.25, 1]",
     [](const std::string& v, Options& o) {
         if (v == "auto") {
             // Undoes an earlier number: "--render-scale 0.5 --render-scale auto" ends with no
             // scale set.
             o.renderScale.reset();
             return true;
         }
         float s;
         if (!(ParseNumber(v, s) && s >= 0.25f && s <= 1.0f)) return false;
         o.renderScale = s;
         return true;
     }},
    {"--frame-times", "", nullptr, &Options::frameTimesFile},
    {"--assets", "", nullptr, &Options::assetsDir},
    {"--data-dir", "", nullptr, &Options::dataDir},
    {"--input", "", nullptr, &Options::inputFile},
    {"--trace", "", nullptr, &Options::traceFile},
    {"--screenshot", "FRAME:FILE", ReadScreenshot},
};

// Matches the exact name, so "--frames=5" is not found. The result points into the constant table
// and is null for an unknown name.
const ValueOption* FindValueOption(const std::string& a) {
    for (const ValueOption& option : kValueOptions)
        if (a == option.name) return &option;
    return nullptr;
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
           "  --render-scale S       3D scene at S of the window's size (0.25..1), or auto: follows the\n"
           "                         frame time (the default in a window without --fixed-dt)\n"
           "  --frame-times FILE     write each drawn frame's timing: frame, when it ended (seconds on\n"
           "                         the monotonic clock), busy milliseconds, scene scale\n"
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
        if (SetFlag(a, o)) continue;
        const ValueOption* option = FindValueOption(a);
        if (!option) {
            error = "unknown option '" + a + "'";
            return {};
        }
        // Checked before the index moves on, so an option at the very end is reported instead of
        // reading past the list.
        if (i + 1 >= args.size()) {
            error = a + " needs a value";
            return {};
        }
        // Steps over the value so the loop does not take it for an option. It may start with
        // dashes itself.
        const std::string& v = args[++i];
        if (option->text) {
            o.*(option->text) = v;
        } else if (!option->read(v, o)) {
            // With "--frames -1" this gives: --frames needs a whole number >= 0, got '-1'.
            error = a + " needs " + option->expected + ", got '" + v + "'";
            return {};
        }
    }
    return o;
}
