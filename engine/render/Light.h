#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflect.h"
#include "engine/render/DrawList.h"

namespace engine {

/// The scene's directional light: it shines along its node's +Z and casts the shadows.
class Light : public Component {
public:
    /// Registers the editor-set fields.
    static void Describe(Fields<Light>& f);

    /// The light as the renderer takes it.
    DirectionalLight ToDirectional() const;

    /// Colour of the light.
    Color _color{1.0f, 0.97f, 0.92f, 1.0f};
    /// Brightness factor.
    float _intensity = 0.62f;
    /// Whether it casts shadows.
    bool _shadows = true;
    /// Shadows are drawn up to this distance from the camera.
    float _shadowDistance = 40.0f;
    /// How dark a full shadow is (0 none, 1 no direct light).
    float _shadowStrength = 0.75f;
};

}  // namespace engine
