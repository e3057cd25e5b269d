#pragma once

#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"

namespace Custom::Scripts::Player {

/// One node dragged after the scooter, each with its own per-frame smoothing of position and rotation.
struct MovableToUpdateSpeed {
    /// The follower.
    engine::Ref<engine::Node> Transform;
    /// Blend the follower's rotation toward the scooter's.
    bool CloneRotation = false;
    /// Share of the rotation gap closed per frame.
    float RotationUpdateSpeed = 0;
    /// Blend the follower's position toward the scooter's.
    bool ClonePosition = false;
    /// Share of the position gap closed per frame.
    float PositionUpdateSpeed = 0;

    /// Fields by their code names.
    static void Describe(engine::Fields<MovableToUpdateSpeed>& f);
};

}  // namespace Custom::Scripts::Player
