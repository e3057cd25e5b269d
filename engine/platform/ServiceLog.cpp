#include "engine/platform/ServiceLog.h"

#include <cstdio>

namespace engine {

void LogToStderr(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace engine
