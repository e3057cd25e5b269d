#include "engine/core/Random.h"

#include <algorithm>
#include <limits>

#include "engine/core/Context.h"

namespace engine {
namespace {

std::mt19937& Generator() {
    return Context::Current().random;
}

// [0, 1] with both ends reachable: the largest output maps to exactly 1.
double Unit() {
    return static_cast<double>(Generator()()) / static_cast<double>(std::numeric_limits<uint32_t>::max());
}

// [-1, 1] on each axis.
Vec3 InCube() {
    return {static_cast<float>(Unit() * 2 - 1), static_cast<float>(Unit() * 2 - 1),
            static_cast<float>(Unit() * 2 - 1)};
}

}  // namespace

void Random::Seed(uint32_t seed) {
    Generator().seed(seed);
}

std::mt19937& Random::Engine() {
    return Generator();
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min));
    // Outputs past the last whole multiple of the span are redrawn, so every value is equally likely.
    const uint64_t outputs = uint64_t{1} << 32;
    const uint64_t limit = outputs - outputs % span;
    std::mt19937& generator = Generator();
    uint64_t x;
    do {
        x = generator();
    } while (x >= limit);
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(x % span));
}

float Random::Range(float min, float max) {
    const double v = min + (static_cast<double>(max) - min) * Unit();
    // Rounding to float may step just past a bound; the bounds themselves are valid results.
    return std::clamp(static_cast<float>(v), std::min(min, max), std::max(min, max));
}

float Random::Value() {
    return static_cast<float>(Unit());
}

Vec3 Random::InsideUnitSphere() {
    for (;;) {
        const Vec3 p = InCube();
        if (glm::dot(p, p) <= 1) return p;
    }
}

Vec3 Random::OnUnitSphere() {
    for (;;) {
        const Vec3 p = InCube();
        const float d = glm::dot(p, p);
        // Points very near the centre give a badly rounded direction.
        if (d <= 1 && d > 1e-6f) return p / std::sqrt(d);
    }
}

Vec2 Random::InsideUnitCircle() {
    for (;;) {
        const Vec2 p{static_cast<float>(Unit() * 2 - 1), static_cast<float>(Unit() * 2 - 1)};
        if (glm::dot(p, p) <= 1) return p;
    }
}

}  // namespace engine
