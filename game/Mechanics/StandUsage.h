#pragma once

#include <cstdint>
#include <utility>

#include "engine/core/Reflect.h"

namespace Custom::Scripts::Mechanics {

/// The outermost stand layer holding riders; the scooter's size follows it.
enum class StandUsage : int32_t {
    Main = 0,
    SideLayer = 1,
    ExtendedLayer = 2,
};

/// The value's name as written in data and traces ("Main", "SideLayer", "ExtendedLayer").
const char* ToString(StandUsage usage);

}  // namespace Custom::Scripts::Mechanics

template <>
struct engine::EnumNames<Custom::Scripts::Mechanics::StandUsage> {
    using E = Custom::Scripts::Mechanics::StandUsage;
    static constexpr std::pair<E, const char*> names[] = {
        {E::Main, "Main"},
        {E::SideLayer, "SideLayer"},
        {E::ExtendedLayer, "ExtendedLayer"},
    };
};
