/*
 * Checks and records the start of an attribution session, reporting the outcome through a log
 * callback. Start keeps a copy of the first configuration it accepts; one refused for its token
 * leaves the layer unstarted, so Start can be called again. Its messages are filtered by the level
 * of the configuration just passed in, even when that one is refused.
 */
#include "engine/platform/Attribution.h"

#include <algorithm>

#include "engine/core/Context.h"

namespace engine {

AttributionConfig::AttributionConfig(std::string appToken, AttributionEnvironment environment,
                                     bool allowSuppressLogLevel)
    : _appToken(std::move(appToken)),
      _environment(environment),
      _allowSuppressLogLevel(allowSuppressLogLevel) {}

AttributionLogLevel AttributionConfig::LogLevel() const {
    if (_logLevel == AttributionLogLevel::Suppress && !_allowSuppressLogLevel)
        return AttributionLogLevel::Assert;
    return _logLevel;
}

Attribution& Attribution::Instance() {
    return Context::Current().Subsystem<Attribution>();
}

bool Attribution::IsValidToken(std::string_view token) {
    return token.size() == 12 && std::all_of(token.begin(), token.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
           });
}

std::string Attribution::MaskToken(std::string_view token) {
    // Four characters or fewer are hidden entirely: "abcd" gives "****", while "abcdef" gives
    // "**cdef".
    const size_t shown = token.size() > 4 ? 4 : 0;
    return std::string(token.size() - shown, '*') + std::string(token.substr(token.size() - shown));
}

std::string Attribution::Start(const AttributionConfig& config) {
    std::string error;
    // Tested before the token, so a second start reports this reason even if its token is also
    // bad.
    if (_started) {
        error = "attribution: already started; ignoring a second start";
    } else if (!IsValidToken(config.AppToken())) {
        error = "attribution: app token " + MaskToken(config.AppToken()) + " (" +
                std::to_string(config.AppToken().size()) +
                " characters) is not 12 lowercase letters and digits; not started";
    }
    if (!error.empty()) {
        Log(config, AttributionLogLevel::Error, error);
        return error;
    }
    _started = config;
    const bool sandbox = config.Environment() == AttributionEnvironment::Sandbox;
    Log(config, AttributionLogLevel::Info,
        "attribution: started with app token " + MaskToken(config.AppToken()) + " in " +
            (sandbox ? "sandbox" : "production") +
            (config.SendInBackground() ? ", sending in background" : ""));
    return {};
}

void Attribution::Log(const AttributionConfig& config, AttributionLogLevel level,
                      const std::string& line) const {
    // Levels rise from Verbose to Suppress: at Info (2) a Debug line (1) is dropped and an Error
    // line (4) passes.
    if (!_log || level < config.LogLevel()) return;
    _log(line);
}

}  // namespace engine
