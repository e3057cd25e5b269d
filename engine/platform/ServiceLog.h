#pragma once

#include <functional>
#include <string>

namespace engine {

/// Where a platform service writes its debug log lines (one call per line, no newline).
using ServiceLog = std::function<void(const std::string& line)>;

/// The default log: the line on stderr.
void LogToStderr(const std::string& line);

}  // namespace engine
