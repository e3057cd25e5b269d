#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

/// A flat-coloured surface.
struct Material {
    /// Base colour; alpha below 1 draws the surface in the transparent pass.
    glm::vec4 color{1.0f};
    /// Light the surface gives off on its own, added after lighting.
    glm::vec3 emissive{0.0f};
    /// Ignore light, shadow and ambient (effects, glows).
    bool unlit = false;
    /// Blend over what is behind, sorted back to front, even at full alpha.
    bool transparent = false;
    /// Receive the directional light's shadow.
    bool receiveShadows = true;

    /// True when the surface is drawn in the blended pass.
    bool Blended() const { return transparent || color.a < 1.0f; }
};

}  // namespace engine
