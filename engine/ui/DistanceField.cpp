/*
 * Converts coverage to signed distance through two grids of squared distances, one towards the
 * inside and one towards the outside. Both are seeded from the coverage, swept by columns and then
 * by rows, and subtracted after taking square roots.
 */
#include "engine/ui/DistanceField.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Plays the part of infinity but stays finite, so subtracting one from another gives 0 and not
// NaN.
constexpr double kFar = 1e20;

// One pass of the exact squared Euclidean distance transform (lower envelope of parabolas) along a row or
// a column of the grid.
void Transform1D(std::vector<double>& grid, size_t offset, size_t stride, int length, std::vector<double>& f,
                 std::vector<int>& v, std::vector<double>& z) {
    v[0] = 0;
    z[0] = -kFar;
    z[1] = kFar;
    f[0] = grid[offset];
    for (int q = 1, k = 0; q < length; ++q) {
        f[q] = grid[offset + q * stride];
        const double q2 = static_cast<double>(q) * q;
        double s = 0.0;
        // s is where the parabolas rooted at q and r cross: with equal heights at 0 and 4 it is 16
        // / 4 / 2 = 2. A crossing at or before the start of r's stretch means r is hidden, so it
        // is dropped and the one below is tried.
        do {
            const int r = v[k];
            s = (f[q] - f[r] + q2 - static_cast<double>(r) * r) / (q - r) / 2.0;
        } while (s <= z[k] && --k > -1);
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = kFar;
    }
    // Heights come from the copy in f, because grid is overwritten as this loop runs.
    for (int q = 0, k = 0; q < length; ++q) {
        while (z[k + 1] < q)
            ++k;
        const int r = v[k];
        const double qr = q - r;
        grid[offset + q * stride] = f[r] + qr * qr;
    }
}

void Transform2D(std::vector<double>& grid, int width, int height) {
    const int longest = std::max(width, height);
    std::vector<double> f(longest);
    std::vector<int> v(longest);
    // One entry longer than v, since each stretch also writes its end at z[k + 1].
    std::vector<double> z(longest + 1);
    // The column pass leaves squared vertical distances, to which the row pass adds the squared
    // horizontal part.
    for (int x = 0; x < width; ++x)
        Transform1D(grid, x, width, height, f, v, z);
    for (int y = 0; y < height; ++y)
        Transform1D(grid, static_cast<size_t>(y) * width, 1, width, f, v, z);
}

}  // namespace

std::vector<std::uint8_t> MakeDistanceField(const std::uint8_t* coverage, glm::ivec2 size, int pitch,
                                            int spread) {
    const int width = size.x + 2 * spread;
    const int height = size.y + 2 * spread;
    const size_t count = static_cast<size_t>(width) * height;
    // Squared distance to the nearest inside texel (outer) and to the nearest outside texel (inner).
    std::vector<double> outer(count, kFar);
    // These starting values mean "outside", so the border and empty texels need no seeding below.
    std::vector<double> inner(count, 0.0);
    for (int y = 0; y < size.y; ++y) {
        for (int x = 0; x < size.x; ++x) {
            const double a = coverage[static_cast<size_t>(y) * pitch + x] / 255.0;
            const size_t i = static_cast<size_t>(y + spread) * width + x + spread;
            if (a >= 1.0) {
                outer[i] = 0.0;
                inner[i] = kFar;
            } else if (a > 0.0) {
                // A partly covered texel has the edge running through it, nearer the side it covers most.
                const double out = std::max(0.0, 0.5 - a);
                const double in = std::max(0.0, a - 0.5);
                outer[i] = out * out;
                inner[i] = in * in;
            }
        }
    }
    Transform2D(outer, width, height);
    Transform2D(inner, width, height);

    std::vector<std::uint8_t> field(count);
    const double step = 128.0 / spread;
    for (size_t i = 0; i < count; ++i) {
        // Positive inside, negative outside. With a spread of 8 the step is 16: a texel of
        // coverage 0.75 has inner 0.0625 and outer 0, giving 128 + 0.25 * 16 = 132. Eight texels
        // inside would give 256, hence the clamp.
        const double inside = std::sqrt(inner[i]) - std::sqrt(outer[i]);
        field[i] = static_cast<std::uint8_t>(std::clamp(std::lround(128.0 + inside * step), 0L, 255L));
    }
    return field;
}

}  // namespace engine
