/*
 * Finds a movement state's name in its table; a value not listed gives "?".
 */
#include "game/Player/MovementState.h"

namespace Custom::Scripts::Player {

const char* ToString(MovementState state) {
    for (const auto& [value, name] : engine::EnumNames<MovementState>::names)
        if (value == state) return name;
    return "?";
}

}  // namespace Custom::Scripts::Player
