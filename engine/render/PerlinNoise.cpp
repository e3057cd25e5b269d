/*
 * Shuffles the numbers 0 to 255 once from the seed, then uses that table to hash the eight corners
 * of the unit cell around a point. Each hash picks a gradient, and the eight contributions are
 * blended with eased weights. Only the constructor fills the table, so Sample depends on nothing
 * but the seed and the point.
 */
#include "engine/render/PerlinNoise.h"

#include <cmath>
#include <numeric>

#include "engine/core/Math.h"

namespace engine {

namespace {

// Flat at both ends in slope and curvature, so neighbouring cells join without creases; 0.5 maps
// to 0.5.
float Fade(float t) {
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

// Twelve edge directions of a cube, picked by the low bits of the hash.
float Gradient(std::uint8_t hash, float x, float y, float z) {
    const int h = hash & 15;
    const float u = h < 8 ? x : y;
    // Sixteen hash values share twelve directions, so 12 to 15 repeat earlier ones: 12 gives y +
    // x, the same as 0.
    const float v = h < 4 ? y : (h == 12 || h == 14 ? x : z);
    return ((h & 1) == 0 ? u : -u) + ((h & 2) == 0 ? v : -v);
}

}  // namespace

PerlinNoise::PerlinNoise(std::uint32_t seed) {
    std::array<std::uint8_t, 256> p{};
    std::iota(p.begin(), p.end(), 0);
    // A fixed 32-bit mix keeps the table the same on every platform for a given seed.
    std::uint32_t state = seed * 2654435761u + 0x9e3779b9u;
    // Swapping each slot with one at or below it keeps p a permutation.
    for (int i = 255; i > 0; --i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        const int j = static_cast<int>(state % static_cast<std::uint32_t>(i + 1));
        std::swap(p[static_cast<std::size_t>(i)], p[static_cast<std::size_t>(j)]);
    }
    // The repeated half saves wrapping in Sample, whose largest index is 255 + 255 + 1 = 511.
    for (std::size_t i = 0; i < 512; ++i)
        _perm[i] = p[i & 255];
}

float PerlinNoise::Sample(float x, float y, float z) const {
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    const float fz = std::floor(z);
    // Floor and mask also handle negatives: x = -0.25 falls in cell 255 with fraction 0.75. The
    // pattern repeats every 256 units.
    const int xi = static_cast<int>(fx) & 255;
    const int yi = static_cast<int>(fy) & 255;
    const int zi = static_cast<int>(fz) & 255;
    x -= fx;
    y -= fy;
    z -= fz;
    const float u = Fade(x);
    const float v = Fade(y);
    const float w = Fade(z);
    auto perm = [this](int i) { return static_cast<int>(_perm[static_cast<std::size_t>(i)]); };
    const int a = perm(xi) + yi;
    const int aa = perm(a) + zi;
    const int ab = perm(a + 1) + zi;
    const int b = perm(xi + 1) + yi;
    const int ba = perm(b) + zi;
    const int bb = perm(b + 1) + zi;
    auto g = [this](int i, float gx, float gy, float gz) {
        return Gradient(_perm[static_cast<std::size_t>(i)], gx, gy, gz);
    };
    const float x0 = Lerp(g(aa, x, y, z), g(ba, x - 1, y, z), u);
    const float x1 = Lerp(g(ab, x, y - 1, z), g(bb, x - 1, y - 1, z), u);
    const float x2 = Lerp(g(aa + 1, x, y, z - 1), g(ba + 1, x - 1, y, z - 1), u);
    const float x3 = Lerp(g(ab + 1, x, y - 1, z - 1), g(bb + 1, x - 1, y - 1, z - 1), u);
    return Lerp(Lerp(x0, x1, v), Lerp(x2, x3, v), w);
}

}  // namespace engine
