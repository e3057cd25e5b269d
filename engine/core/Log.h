#pragma once

#include <functional>
#include <sstream>
#include <string>

namespace engine {

/// Severity of a log line.
enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

/// What the log holds; the current context keeps one (see Context).
struct LogState {
    LogLevel minLevel = LogLevel::Info;
    std::function<void(LogLevel, const std::string&)> sink;
};

/// The debug log: levelled lines to standard error, or to a sink that tests install.
class Log {
public:
    /// Writes one line at the given level.
    static void Write(LogLevel level, const std::string& line);
    /// Lines below this level are dropped.
    static void SetMinLevel(LogLevel level);
    /// Replaces the output (nullptr restores standard error).
    static void SetSink(std::function<void(LogLevel, const std::string&)> sink);

    template <class... A>
    static void Debug(const A&... a) {
        Write(LogLevel::Debug, Join(a...));
    }
    template <class... A>
    static void Info(const A&... a) {
        Write(LogLevel::Info, Join(a...));
    }
    template <class... A>
    static void Warning(const A&... a) {
        Write(LogLevel::Warning, Join(a...));
    }
    template <class... A>
    static void Error(const A&... a) {
        Write(LogLevel::Error, Join(a...));
    }

    /// Concatenates the arguments as a stream would print them.
    template <class... A>
    static std::string Join(const A&... a) {
        std::ostringstream s;
        (s << ... << a);
        return s.str();
    }
};

}  // namespace engine
