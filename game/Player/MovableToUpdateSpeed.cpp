/*
 * Binds one follower's settings to data; the node is registered as required, and ScooterMovement
 * dereferences it every frame without a check.
 */
#include "game/Player/MovableToUpdateSpeed.h"

namespace Custom::Scripts::Player {

void MovableToUpdateSpeed::Describe(engine::Fields<MovableToUpdateSpeed>& f) {
    f.RequiredField("Transform", &MovableToUpdateSpeed::Transform);
    f.Field("CloneRotation", &MovableToUpdateSpeed::CloneRotation);
    f.Field("RotationUpdateSpeed", &MovableToUpdateSpeed::RotationUpdateSpeed);
    f.Field("ClonePosition", &MovableToUpdateSpeed::ClonePosition);
    f.Field("PositionUpdateSpeed", &MovableToUpdateSpeed::PositionUpdateSpeed);
}

}  // namespace Custom::Scripts::Player
