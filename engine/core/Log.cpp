/*
 * Drops lines below a process-wide minimum level, Info until changed, and hands the rest to the
 * installed sink or, without one, to standard error.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace engine {
namespace {
LogLevel g_minLevel = LogLevel::Info;
std::function<void(LogLevel, const std::string&)> g_sink;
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
    // The comparison relies on LogLevel's values rising with severity.
    if (level < g_minLevel) return;
    if (g_sink) {
        g_sink(level, line);
        return;
    }
    std::fprintf(stderr, "[%s] %s\n", LevelName(level), line.c_str());
}

void Log::SetMinLevel(LogLevel level) {
    g_minLevel = level;
}
void Log::SetSink(std::function<void(LogLevel, const std::string&)> sink) {
    // An empty function tests false in Write, which is how nullptr brings standard error back.
    g_sink = std::move(sink);
}

}  // namespace engine
