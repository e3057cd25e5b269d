#pragma once

#include "engine/core/Math.h"
#include "engine/core/Reflect.h"
#include "game/Mechanics/Gates/Operation.h"

namespace Custom::Scripts::Mechanics::Gates {

/// One entry of a sign's colour list: the background colour for an operation.
struct GateColorPicker {
    /// The operation this colour stands for.
    Gates::Operation Operation = Gates::Operation::Plus;
    /// The sign's background colour; all zeros is the "no colour chosen" value.
    engine::Color Color{0, 0, 0, 0};

    bool operator==(const GateColorPicker&) const = default;

    /// Fields by their code names.
    static void Describe(engine::Fields<GateColorPicker>& f);
};

}  // namespace Custom::Scripts::Mechanics::Gates
