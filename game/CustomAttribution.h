#pragma once

#include <string>

#include "engine/core/Component.h"

/// Starts the attribution layer with the game's settings, once, before its first frame.
class CustomAttribution : public engine::Component {
public:
    /// Configures and starts the attribution layer with `appToken` in its test environment.
    void InitAttribution(const std::string& appToken);

    /// Starts the layer with the build's app token.
    void OnStart() override;
};
