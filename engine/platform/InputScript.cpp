/*
 * Turns text with one JSON object per line into timed pointer actions and hands them out once the
 * game reaches their frame or time. Load reads a file and passes its text to Parse, which trims
 * each line, has ReadLine check it and fill an entry, and returns either a script or errors, not
 * both. The caller then polls TakeDue, which marks entries done and moves _next past the finished
 * front of the list, the index Finished looks at.
 */
#include "engine/platform/InputScript.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/JsonLimits.h"
#include "engine/data/ErrorSink.h"
#include "engine/data/JsonText.h"

namespace engine {
namespace {

using Json = nlohmann::json;

// The result is a view into the caller's bytes, not a copy. Dropping '\r' lets files with CRLF
// line ends parse, and an all-blank line comes back empty, which Parse skips.
std::string_view TrimSpace(std::string_view text) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// Reads `[x, y]`; empty on success, else what is wrong.
std::string ReadPoint(const Json& value, std::string_view key, PointerAction& action) {
    const std::string wrong = "\"" + std::string(key) + "\" must be [x, y] with two numbers";
    if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number())
        return wrong;
    action.x = value[0].get<float>();
    action.y = value[1].get<float>();
    // Checked after the narrowing: 1e300 is a finite double but too large for a float.
    if (!std::isfinite(action.x) || !std::isfinite(action.y)) return wrong;
    return {};
}

// After a successful ReadLine exactly one of frame and time is set; after an error the entry may
// be half filled and Parse drops it.
struct LineEntry {
    std::optional<std::int64_t> frame;
    std::optional<double> time;
    PointerAction action;
};

// Reads one non-blank line; empty on success, else what is wrong with it.
std::string ReadLine(std::string_view text, LineEntry& entry) {
    if (FindNestingBeyond(text)) return NestingMessage();
    // The last argument turns exceptions off: bad text yields a discarded value instead of a
    // throw.
    const Json json = Json::parse(text.begin(), text.end(), nullptr, false);
    if (json.is_discarded()) return "not valid JSON";
    if (!json.is_object()) return "expected a JSON object";

    // Counted rather than flagged, so "down" plus "up" on one line gives 2 and is refused below.
    int actions = 0;
    for (const auto& [key, value] : json.items()) {
        if (key == "frame") {
            if (!value.is_number_integer()) return "\"frame\" must be a whole number";
            // The parser stores non-negative integers as unsigned, so 9223372036854775808 gets
            // this far and would turn negative in the signed read below.
            if (value.is_number_unsigned()) {
                if (value.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int64_t>::max())) {
                    return "\"frame\" is too large";
                }
            } else if (value.get<std::int64_t>() < 0) {
                return "\"frame\" must not be negative";
            }
            entry.frame = value.get<std::int64_t>();
        } else if (key == "time") {
            if (!value.is_number()) return "\"time\" must be a number of seconds";
            const double seconds = value.get<double>();
            if (!std::isfinite(seconds) || seconds < 0.0) return "\"time\" must be a finite number >= 0";
            entry.time = seconds;
        } else if (key == "click") {
            if (!value.is_string() || value.get_ref<const std::string&>().empty()) {
                return "\"click\" must be the name of a UI object";
            }
            entry.action.kind = PointerActionKind::Click;
            entry.action.target = value.get<std::string>();
            ++actions;
        } else if (key == "down" || key == "move") {
            entry.action.kind = key == "down" ? PointerActionKind::Down : PointerActionKind::Move;
            if (std::string error = ReadPoint(value, key, entry.action); !error.empty()) return error;
            ++actions;
        } else if (key == "up") {
            if (value != true) return "\"up\" must be true";
            entry.action.kind = PointerActionKind::Up;
            ++actions;
        } else {
            // Written as JSON, escapes and all: a key may hold a line break, and an error is one line.
            return "unknown key " + ShownJson(Json(key));
        }
    }
    // Keys come in any order, so which ones are present is judged only after the loop.
    if (entry.frame && entry.time) return "has both \"frame\" and \"time\"; give one";
    if (!entry.frame && !entry.time) return "needs \"frame\" or \"time\"";
    if (actions == 0) return "needs one action: \"click\", \"down\", \"move\" or \"up\"";
    if (actions > 1) return "has more than one action; give one per line";
    return {};
}

}  // namespace

InputScriptParse InputScript::Parse(std::string_view bytes, std::string_view fileName) {
    InputScriptParse result;
    InputScript script;
    script._fileName = fileName;
    // Editors on some systems put a byte-order mark in front of UTF-8 text.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    // Blank and bad lines count too, so the number matches what an editor shows.
    int lineNumber = 0;
    size_t unshown = 0;  // bad lines past the ones reported one by one
    while (!bytes.empty()) {
        ++lineNumber;
        const size_t end = bytes.find('\n');
        const std::string_view line = TrimSpace(bytes.substr(0, end));
        // A last line without a newline takes the rest; npos + 1 would wrap to 0 and the loop
        // would never end.
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        if (line.empty()) continue;

        LineEntry entry;
        const std::string error = ReadLine(line, entry);
        if (!error.empty()) {
            if (result.errors.size() < kMaxReportedMessages)
                result.errors.push_back(std::string(fileName) + ":" + std::to_string(lineNumber) + ": " +
                                        error);
            else
                ++unshown;
            continue;
        }
        entry.action.line = lineNumber;
        script._entries.push_back(Entry{entry.frame, entry.time, std::move(entry.action)});
    }
    if (unshown > 0)
        result.errors.push_back(std::string(fileName) + ": and " + std::to_string(unshown) +
                                (unshown == 1 ? " more line" : " more lines") + " that cannot be read");
    // One bad line withholds the whole script. Empty input has no errors and gives a script that
    // is finished from the start.
    if (result.errors.empty()) result.script = std::move(script);
    return result;
}

InputScriptParse InputScript::Load(const std::filesystem::path& path) {
    const FileText read = ReadFileText(path.string());
    if (!read.text) {
        InputScriptParse result;
        result.errors.push_back(path.string() + ": cannot read the input file: " + read.problem);
        return result;
    }
    return Parse(*read.text, path.string());
}

std::vector<PointerAction> InputScript::TakeDue(std::int64_t frame, double gameTime) {
    std::vector<PointerAction> due;
    // Entries need not be sorted, so the scan goes on past those not yet due. With frames 10 and
    // 5, frame 5 returns the second entry and _next stays 0; frame 10 returns the first and _next
    // becomes 2.
    for (size_t i = _next; i < _entries.size(); ++i) {
        Entry& entry = _entries[i];
        if (entry.done) continue;
        // Reading time unchecked relies on ReadLine having required one of the two.
        const bool ready = entry.frame ? frame >= *entry.frame : gameTime >= *entry.time;
        if (!ready) continue;
        entry.done = true;
        due.push_back(entry.action);
    }
    while (_next < _entries.size() && _entries[_next].done)
        ++_next;
    return due;
}

}  // namespace engine
