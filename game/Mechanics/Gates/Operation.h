#pragma once

#include <cstdint>
#include <utility>

#include "engine/core/Reflect.h"

namespace Custom::Scripts::Mechanics::Gates {

/// What a gate entrance does to the number of riders; stored as a 32-bit integer in level data.
enum class Operation : int32_t {
    Plus = 0,
    Minus = 1,
    Multiply = 2,
    Divide = 3,
};

/// The value's name as written in data and traces ("Plus", "Minus", ...); "Unknown" outside 0..3.
const char* ToString(Operation operation);

}  // namespace Custom::Scripts::Mechanics::Gates

template <>
struct engine::EnumNames<Custom::Scripts::Mechanics::Gates::Operation> {
    using E = Custom::Scripts::Mechanics::Gates::Operation;
    static constexpr std::pair<E, const char*> names[] = {
        {E::Plus, "Plus"},
        {E::Minus, "Minus"},
        {E::Multiply, "Multiply"},
        {E::Divide, "Divide"},
    };
};
