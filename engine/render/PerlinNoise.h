#pragma once

#include <array>
#include <cstdint>

namespace engine {

/// Smooth gradient noise in three dimensions, in about [-1, 1], zero at integer lattice points.
class PerlinNoise {
public:
    /// A noise field whose lattice gradients are shuffled by the seed.
    explicit PerlinNoise(std::uint32_t seed = 0);
    /// The noise value at a point.
    float Sample(float x, float y, float z) const;

private:
    std::array<std::uint8_t, 512> _perm{};
};

}  // namespace engine
