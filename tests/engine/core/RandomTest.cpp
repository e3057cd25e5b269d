/*
 * Checks the range, spread and repeatability of the Random functions. The generator is shared
 * state, so each test seeds it before drawing and does not depend on which tests ran earlier.
 * Integer ranges leave out the upper bound, while float ranges may return either bound.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace engine;

TEST(Random, IntegerRangeExcludesTheUpperBoundAndHitsEveryValue) {
    Random::Seed(7);
    // The last case starts at the lowest int, written as a subtraction because 2147483648 does not
    // fit an int literal; its width is 3.
    struct Case {
        int min, max;
    } cases[] = {{0, 2}, {-3, 4}, {5, 6}, {-2147483647 - 1, -2147483647 + 2}};
    for (const Case& c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            const int v = Random::Range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            seen.insert(v);
        }
        // With the bounds already asserted, a set as large as the range means no value was missed:
        // -3 to 4 needs 7 different ones.
        EXPECT_EQ(seen.size(), static_cast<size_t>(c.max - c.min)) << c.min << ".." << c.max;
    }
    EXPECT_EQ(Random::Range(3, 3), 3);  // empty range
    // Reversed bounds give back the first argument, just as the empty range does.
    EXPECT_EQ(Random::Range(3, 1), 3);
}

TEST(Random, IntegerDrawsAreEvenlySpread) {
    Random::Seed(11);
    int counts[3] = {};
    for (int i = 0; i < 30000; ++i)
        ++counts[Random::Range(0, 3)];
    // Each count has a mean of 10000 and a standard deviation of about 82, so 400 allows nearly
    // five deviations.
    for (int n : counts)
        EXPECT_NEAR(n, 10000, 400);
}

TEST(Random, FloatRangeStaysWithinBothBoundsAndCoversThem) {
    Random::Seed(3);
    // The last two cases are reversed bounds and a range of zero width.
    struct Case {
        float a, b;
    } cases[] = {{0, 1}, {-2.5f, 4}, {10, 10.001f}, {3, -1}, {2, 2}};
    for (const Case& c : cases) {
        const float lo = std::min(c.a, c.b), hi = std::max(c.a, c.b);
        float seenLo = hi, seenHi = lo;
        for (int i = 0; i < 5000; ++i) {
            const float v = Random::Range(c.a, c.b);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            seenLo = std::min(seenLo, v);
            seenHi = std::max(seenHi, v);
        }
        // The slack is 1 percent of the width, 0.065 for -2.5 to 4; the added 1e-6 keeps it above
        // zero for {2, 2}.
        EXPECT_NEAR(seenLo, lo, (hi - lo) * 0.01f + 1e-6f) << c.a << ".." << c.b;
        EXPECT_NEAR(seenHi, hi, (hi - lo) * 0.01f + 1e-6f) << c.a << ".." << c.b;
    }
    for (int i = 0; i < 1000; ++i) {
        const float v = Random::Value();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 1);
    }
}

TEST(Random, SameSeedGivesTheSameSequence) {
    auto draw = [] {
        std::vector<float> out;
        for (int i = 0; i < 50; ++i) {
            // The three kinds of draw are interleaved, so one that took its numbers from a source
            // outside the seed would break the match.
            out.push_back(static_cast<float>(Random::Range(0, 1000)));
            out.push_back(Random::Range(-1.0f, 1.0f));
            out.push_back(Random::OnUnitSphere().x);
        }
        return out;
    };
    Random::Seed(42);
    const auto first = draw();
    Random::Seed(42);
    EXPECT_EQ(draw(), first);
    Random::Seed(43);
    EXPECT_NE(draw(), first);
}

TEST(Random, SpherePointsAreInsideOrOnTheUnitSphereAndCentred) {
    Random::Seed(5);
    Vec3 sumInside{0}, sumOn{0};
    const int n = 4000;
    for (int i = 0; i < n; ++i) {
        const Vec3 in = Random::InsideUnitSphere();
        ASSERT_LE(glm::length(in), 1.0f + 1e-6f);
        const Vec3 on = Random::OnUnitSphere();
        ASSERT_NEAR(glm::length(on), 1.0f, 1e-5f);
        const Vec2 c = Random::InsideUnitCircle();
        ASSERT_LE(glm::length(c), 1.0f + 1e-6f);
        sumInside += in;
        sumOn += on;
    }
    // Every octant is reached evenly: the means sit near the centre.
    EXPECT_LT(glm::length(sumInside / float(n)), 0.05f);
    // The mean of 4000 independent unit vectors is typically about 0.016 long, so 0.05 leaves
    // roughly three times that.
    EXPECT_LT(glm::length(sumOn / float(n)), 0.05f);
}
