// Feeds arbitrary bytes to the reader of scripted pointer input (--input) and plays what it accepted. A
// script is either accepted whole or refused with one message per bad line, each naming the file and line.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "engine/platform/InputScript.h"

namespace {

constexpr double kEver = std::numeric_limits<double>::infinity();

void Fail(const char* what) {
    std::fputs(what, stderr);
    std::fputc('\n', stderr);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    engine::InputScriptParse parsed = engine::InputScript::Parse(bytes, "fuzz.jsonl");
    if (parsed.script.has_value() == !parsed.errors.empty())
        Fail("a script must be either accepted or refused");
    for (const std::string& error : parsed.errors) {
        if (!error.starts_with("fuzz.jsonl:")) Fail("an error must name the file");
        if (error.find('\n') != std::string::npos) Fail("an error must be one line");
    }
    if (!parsed.script) return 0;

    // Plays the script the way the game does: frames and game time only go forward, and every action is
    // handed out exactly once, by the last frame at the latest.
    engine::InputScript& script = *parsed.script;
    size_t handed = 0;
    for (std::int64_t frame = 0; frame < 64; ++frame) {
        for (const engine::PointerAction& action : script.TakeDue(frame, static_cast<double>(frame) / 8.0)) {
            if (action.line <= 0) Fail("an action must carry its line");
            if (action.kind == engine::PointerActionKind::Click && action.target.empty())
                Fail("a click must name its target");
            ++handed;
        }
    }
    for (const engine::PointerAction& action : script.TakeDue(INT64_MAX, kEver)) {
        (void)action;
        ++handed;
    }
    if (handed != script.Size() || !script.Finished()) Fail("every action must be handed out exactly once");
    if (!script.TakeDue(INT64_MAX, kEver).empty()) Fail("an action was handed out twice");
    return 0;
}
