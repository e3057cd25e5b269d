#pragma once

#include <cstdint>
#include <utility>

#include "engine/core/Reflect.h"

namespace Custom::Scripts::Player {

/// The scooter's vertical movement. The two falling states move alike; jumping and riding follow the
/// scooter's own forward direction, the falling states the track's.
enum class MovementState : int32_t {
    Falling = 0,
    FallingAfterJump = 1,
    Jumping = 2,
    Riding = 3,
};

/// The name of a state, for traces and messages.
const char* ToString(MovementState state);

}  // namespace Custom::Scripts::Player

template <>
struct engine::EnumNames<Custom::Scripts::Player::MovementState> {
    using S = Custom::Scripts::Player::MovementState;
    static constexpr std::pair<S, const char*> names[] = {
        {S::Falling, "Falling"},
        {S::FallingAfterJump, "FallingAfterJump"},
        {S::Jumping, "Jumping"},
        {S::Riding, "Riding"},
    };
};
