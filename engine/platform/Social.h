#pragma once

#include <functional>
#include <string>

namespace engine {

/// The local social-network layer: knows its application identifier (a build setting), can be
/// initialised and asked to record app activations; it talks to no server.
class SocialSdk {
public:
    /// Called when initialisation has finished, successfully or not (ask IsInitialized).
    using InitCallback = std::function<void()>;

    /// A layer with the build's application identifier (SCOOTER_SOCIAL_APP_ID).
    SocialSdk();
    /// A layer with `appId` as its identifier; empty means none.
    explicit SocialSdk(std::string appId) : _appId(std::move(appId)) {}

    /// The current context's layer, the one the game starts.
    static SocialSdk& Instance();

    /// The application identifier; empty when the build has none.
    const std::string& AppId() const { return _appId; }
    /// Initialises and calls `onInitComplete` before returning. Without an identifier initialisation
    /// fails, so the callback sees IsInitialized() false.
    void Init(const InitCallback& onInitComplete);
    /// True after an Init that had an identifier.
    bool IsInitialized() const { return _initialized; }
    /// Records an app activation; ignored (returns false) before a successful Init.
    bool ActivateApp();
    /// How many activations were recorded.
    int Activations() const { return _activations; }

private:
    std::string _appId;
    bool _initialized = false;
    int _activations = 0;
};

}  // namespace engine
