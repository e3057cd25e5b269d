#pragma once

#include "engine/core/Math.h"

namespace engine {

/// A colour as the renderer takes it.
inline glm::vec4 ToVec4(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}

/// Component-wise product of two colours (tints and group alpha).
inline Color Multiply(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace engine
