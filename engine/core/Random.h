#pragma once

#include <cstdint>
#include <random>

#include "engine/core/Math.h"

namespace engine {

/// The one random number generator of the game (the current context's), so a seed replays a run exactly. The
/// draws are mapped from the raw 32-bit outputs here rather than through the standard distributions, whose
/// results differ between standard libraries.
class Random {
public:
    /// Restarts the sequence from a seed.
    static void Seed(uint32_t seed);
    /// A uniform integer in [min, max): the upper bound is never returned; an empty range returns min.
    static int Range(int min, int max);
    /// A uniform float between the two bounds, both included (either order).
    static float Range(float min, float max);
    /// A uniform float in [0, 1], both ends included.
    static float Value();
    /// A uniform point inside the sphere of radius 1.
    static Vec3 InsideUnitSphere();
    /// A uniform direction: a point on the sphere of radius 1.
    static Vec3 OnUnitSphere();
    /// A uniform point inside the circle of radius 1.
    static Vec2 InsideUnitCircle();
    /// The generator itself, for standard algorithms (std::shuffle); drawing from it advances the sequence.
    static std::mt19937& Engine();
};

}  // namespace engine
