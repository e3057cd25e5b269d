#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflect.h"
#include "engine/render/DrawList.h"

namespace engine {

/// The look of a scene's surroundings: sky gradient, fog and ambient light. The newest live one is used, so
/// a spawned level's settings take over from the scene's and give them back when it goes.
class RenderSettings : public Component {
public:
    /// Registers the editor-set fields.
    static void Describe(Fields<RenderSettings>& f);

    /// The settings as the renderer takes them.
    RenderEnvironment ToEnvironment() const;

    /// Sky colour straight up.
    Color _skyTop{0.36f, 0.62f, 0.96f, 1.0f};
    /// Sky colour at the horizon.
    Color _skyBottom{0.80f, 0.90f, 1.0f, 1.0f};
    /// Whether fog is applied.
    bool _fog = true;
    /// Colour far things fade into.
    Color _fogColor{0.80f, 0.90f, 1.0f, 1.0f};
    /// Distance where fog begins.
    float _fogStart = 40.0f;
    /// Distance where fog is complete.
    float _fogEnd = 120.0f;
    /// Ambient light from above.
    Color _ambientSky{0.52f, 0.56f, 0.64f, 1.0f};
    /// Ambient light from below.
    Color _ambientGround{0.34f, 0.32f, 0.34f, 1.0f};
};

}  // namespace engine
