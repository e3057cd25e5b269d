/*
 * Filters lines by the minimum level of the current context, then passes them to that context's
 * sink or, when none is set, to standard error. Switching contexts therefore switches both
 * settings.
 */
#include "engine/core/Log.h"

#include <cstdio>

#include "engine/core/Context.h"

namespace engine {
namespace {
const char* LevelName(LogLevel l) {
    switch (l) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}
}  // namespace

void Log::Write(LogLevel level, const std::string& line) {
    const LogState& log = Context::Current().log;
    // Levels compare by their numbers: with a minimum of Warning (2), Info (1) is dropped and
    // Warning itself passes.
    if (level < log.minLevel) return;
    if (log.sink) {
        log.sink(level, line);
        return;
    }
    std::fprintf(stderr, "[%s] %s\n", LevelName(level), line.c_str());
}

void Log::SetMinLevel(LogLevel level) {
    Context::Current().log.minLevel = level;
}
void Log::SetSink(std::function<void(LogLevel, const std::string&)> sink) {
    Context::Current().log.sink = std::move(sink);
}

}  // namespace engine
