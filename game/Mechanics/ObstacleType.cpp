/*
 * Finds an obstacle type's name by a linear walk through its EnumNames table.
 */
#include "game/Mechanics/ObstacleType.h"

namespace Custom::Scripts::Mechanics {

const char* ToString(ObstacleType type) {
    for (const auto& [value, name] : engine::EnumNames<ObstacleType>::names)
        if (value == type) return name;
    return "Unknown";
}

}  // namespace Custom::Scripts::Mechanics
