#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/ServiceLog.h"

namespace engine {

/// Which back end an attribution session reports to.
enum class AttributionEnvironment { Sandbox, Production };

/// Verbosity of the attribution layer's own log, most verbose first.
enum class AttributionLogLevel { Verbose, Debug, Info, Warn, Error, Assert, Suppress };

/// Settings an attribution session is started with.
class AttributionConfig {
public:
    /// A configuration for `appToken` in `environment`; `allowSuppressLogLevel` lets SetLogLevel
    /// silence the layer completely (otherwise Suppress acts as Assert).
    AttributionConfig(std::string appToken, AttributionEnvironment environment, bool allowSuppressLogLevel);

    /// Sets how much the layer logs.
    void SetLogLevel(AttributionLogLevel level) { _logLevel = level; }
    /// Sets whether events may be sent while the app is in the background.
    void SetSendInBackground(bool enabled) { _sendInBackground = enabled; }

    /// The app token as given.
    const std::string& AppToken() const { return _appToken; }
    /// The environment as given.
    AttributionEnvironment Environment() const { return _environment; }
    /// Whether Suppress may silence the log.
    bool AllowSuppressLogLevel() const { return _allowSuppressLogLevel; }
    /// The log level in force: the one set, with Suppress lowered to Assert when not allowed.
    AttributionLogLevel LogLevel() const;
    /// Whether sending in the background is on.
    bool SendInBackground() const { return _sendInBackground; }

private:
    std::string _appToken;
    AttributionEnvironment _environment;
    bool _allowSuppressLogLevel;
    AttributionLogLevel _logLevel = AttributionLogLevel::Info;
    bool _sendInBackground = false;
};

/// The local attribution layer: validates and records its start; sends nothing anywhere.
class Attribution {
public:
    /// Name of the layer (and of the scene object that carries it).
    static constexpr std::string_view kName = "Attribution";

    /// A layer logging through `log`.
    explicit Attribution(ServiceLog log = WriteDebugLog) : _log(std::move(log)) {}

    /// The current context's layer, the one the game starts.
    static Attribution& Instance();

    /// True for a token of exactly 12 lowercase letters and digits.
    static bool IsValidToken(std::string_view token);
    /// The token with all but its last four characters hidden, for logs.
    static std::string MaskToken(std::string_view token);

    /// Starts a session with `config`: one log line (token masked) and the config kept. Returns an
    /// empty string, or the reason it did not start (bad token, already started), which is logged too.
    std::string Start(const AttributionConfig& config);

    /// True once a Start succeeded.
    bool IsStarted() const { return _started.has_value(); }
    /// The configuration of the running session.
    const std::optional<AttributionConfig>& StartedConfig() const { return _started; }

    /// Called by AttributionComponent as it comes and goes.
    void AttachComponent(bool attached) { _components += attached ? 1 : -1; }
    /// How many of the layer's components are alive in the scene.
    int AttachedComponents() const { return _components; }

private:
    void Log(const AttributionConfig& config, AttributionLogLevel level, const std::string& line) const;

    ServiceLog _log;
    std::optional<AttributionConfig> _started;
    int _components = 0;
};

}  // namespace engine
