#pragma once

#include <cstdint>
#include <utility>

#include "engine/core/Reflect.h"

namespace Custom::Scripts::Mechanics {

/// What hitting an obstacle does: knock a rider off and slow down, or blow the scooter apart.
enum class ObstacleType : int32_t {
    Common = 0,
    Fatal = 1,
};

/// The value's name as written in data and traces ("Common", "Fatal"); "Unknown" otherwise.
const char* ToString(ObstacleType type);

}  // namespace Custom::Scripts::Mechanics

template <>
struct engine::EnumNames<Custom::Scripts::Mechanics::ObstacleType> {
    using E = Custom::Scripts::Mechanics::ObstacleType;
    static constexpr std::pair<E, const char*> names[] = {
        {E::Common, "Common"},
        {E::Fatal, "Fatal"},
    };
};
