#pragma once

#include <cstdint>
#include <utility>

#include "engine/core/Reflect.h"

namespace Custom::Scripts::Mechanics {

/// Who a person is: one of the people on the track, or the driver of the scooter.
enum class PersonType : int32_t {
    Mob = 0,
    Player = 1,
};

/// The value's name as written in data and traces ("Mob", "Player").
const char* ToString(PersonType type);

}  // namespace Custom::Scripts::Mechanics

template <>
struct engine::EnumNames<Custom::Scripts::Mechanics::PersonType> {
    using E = Custom::Scripts::Mechanics::PersonType;
    static constexpr std::pair<E, const char*> names[] = {
        {E::Mob, "Mob"},
        {E::Player, "Player"},
    };
};
