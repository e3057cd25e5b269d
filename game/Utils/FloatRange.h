#pragma once

#include "engine/core/Reflect.h"

namespace Custom::Scripts::Utils {

/// A pair of bounds set in the level editor: steering limits, force and impulse ranges.
struct FloatRange {
    /// The lower bound (the left one for the steering limits).
    float From = 0;
    /// The upper bound.
    float To = 0;

    /// Fields by their code names.
    static void Describe(engine::Fields<FloatRange>& f);
};

}  // namespace Custom::Scripts::Utils
