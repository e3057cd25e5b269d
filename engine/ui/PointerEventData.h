#pragma once

#include "engine/core/Math.h"

namespace engine {

/// What a pointer handler is told: where the pointer is and where the press began, in screen pixels with
/// the origin top left.
struct PointerEventData {
    Vec2 position{0.0f};       ///< The pointer now.
    Vec2 pressPosition{0.0f};  ///< Where the press began.
};

}  // namespace engine
