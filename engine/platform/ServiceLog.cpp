/*
 * Passes each service log line unchanged to the engine log.
 */
#include "engine/platform/ServiceLog.h"

#include "engine/core/Log.h"

namespace engine {

void WriteDebugLog(const std::string& line) {
    Log::Info(line);
}

}  // namespace engine
