#pragma once

#include <utility>

#include "engine/core/Reflect.h"

namespace engine {

/// The body parts an animator's IK pass can pull toward a goal.
enum class AvatarGoal { LeftHand = 0, RightHand = 1 };

/// Number of goals.
inline constexpr int kAvatarGoalCount = 2;

template <>
struct EnumNames<AvatarGoal> {
    static constexpr std::pair<AvatarGoal, const char*> names[] = {{AvatarGoal::LeftHand, "LeftHand"},
                                                                   {AvatarGoal::RightHand, "RightHand"}};
};

}  // namespace engine
