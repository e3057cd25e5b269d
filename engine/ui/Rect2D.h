#pragma once

#include <glm/vec2.hpp>

namespace engine {

/// An axis-aligned rectangle given by its two corners (min has the smaller coordinates).
struct Rect2D {
    glm::vec2 min{0.0f};  ///< Corner with the smaller x and y.
    glm::vec2 max{0.0f};  ///< Corner with the larger x and y.

    /// Width and height.
    glm::vec2 Size() const { return max - min; }
    /// Middle point.
    glm::vec2 Center() const { return (min + max) * 0.5f; }
    /// True when p lies inside or on the border.
    bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

}  // namespace engine
