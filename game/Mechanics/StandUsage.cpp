/*
 * Looks a stand layer up in its name table; a value not listed gives "?".
 */
#include "game/Mechanics/StandUsage.h"

namespace Custom::Scripts::Mechanics {

const char* ToString(StandUsage usage) {
    for (const auto& [value, name] : engine::EnumNames<StandUsage>::names)
        if (value == usage) return name;
    return "?";
}

}  // namespace Custom::Scripts::Mechanics
