/*
 * Looks an operation's name up in the EnumNames table, so the names are kept in one place.
 */
#include "game/Mechanics/Gates/Operation.h"

namespace Custom::Scripts::Mechanics::Gates {

const char* ToString(Operation operation) {
    for (const auto& [value, name] : engine::EnumNames<Operation>::names)
        if (value == operation) return name;
    return "Unknown";
}

}  // namespace Custom::Scripts::Mechanics::Gates
