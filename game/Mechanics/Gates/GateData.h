#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Reflect.h"
#include "game/Mechanics/Gates/Operation.h"

namespace Custom::Scripts::Mechanics::Gates {

/// What one gate entrance does: an operation and its whole-number operand. Copied by value.
struct GateData {
    /// What the entrance does to the rider count.
    Gates::Operation Operation = Gates::Operation::Plus;
    /// The operand.
    int32_t Value = 0;

    GateData() = default;
    /// An entrance's data from its operation and value, in that order.
    GateData(Gates::Operation operation, int32_t value) : Operation(operation), Value(value) {}

    /// The sign's symbol: "+", "-", "x", "÷", or "" for a value outside the four operations.
    std::string OperationToString() const;
    /// What the sign reads: the symbol, then the value in plain decimal ("+5", "x2"; Plus -3 reads "+-3").
    std::string Label() const;
    /// True for the operations that never take riders away (+ and x).
    bool IsKind() const;

    bool operator==(const GateData&) const = default;

    /// Fields by their code names.
    static void Describe(engine::Fields<GateData>& f);
};

}  // namespace Custom::Scripts::Mechanics::Gates
