#pragma once

#include <functional>
#include <string>

namespace engine {

/// Where a platform service writes its debug log lines (one call per line, no newline).
using ServiceLog = std::function<void(const std::string& line)>;

/// The default: the engine's debug log at info level.
void WriteDebugLog(const std::string& line);

}  // namespace engine
