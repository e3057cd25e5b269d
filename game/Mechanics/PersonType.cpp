/*
 * Finds a person type's name in its EnumNames table, or gives "?".
 */
#include "game/Mechanics/PersonType.h"

namespace Custom::Scripts::Mechanics {

const char* ToString(PersonType type) {
    for (const auto& [value, name] : engine::EnumNames<PersonType>::names)
        if (value == type) return name;
    return "?";
}

}  // namespace Custom::Scripts::Mechanics
