/*
 * Checks that the frame-time history takes seconds, reports milliseconds, gives zeros when empty
 * and, once full, drops the oldest frames.
 */
#include <gtest/gtest.h>

#include "engine/debug/FrameTimes.h"

using namespace engine;

TEST(FrameTimes, KeepsTheNewestFramesOldestFirstOnceFull) {
    FrameTimes times;
    EXPECT_EQ(times.Count(), 0u);
    EXPECT_EQ(times.AverageMs(), 0.0f);
    EXPECT_EQ(times.MaxMs(), 0.0f);

    times.Add(0.010f);
    times.Add(0.030f);
    EXPECT_EQ(times.Count(), 2u);
    EXPECT_FLOAT_EQ(times.Milliseconds(0), 10.0f);
    EXPECT_FLOAT_EQ(times.AverageMs(), 20.0f);
    EXPECT_FLOAT_EQ(times.MaxMs(), 30.0f);

    // Seven frames past full: the first seven (including the 30 ms spike) have fallen out.
    for (size_t i = 0; i < FrameTimes::kCapacity + 5; ++i)
        times.Add(0.001f * static_cast<float>(i % 20));
    ASSERT_EQ(times.Count(), FrameTimes::kCapacity);
    // Capacity + 7 frames were added, so the two early ones and loop values 0 to 4 are gone; index
    // 0 now holds i = 5, or 5 ms.
    const size_t firstKept = 5;
    for (size_t i = 0; i < FrameTimes::kCapacity; ++i)
        EXPECT_NEAR(times.Milliseconds(i), static_cast<float>((firstKept + i) % 20), 1e-4f) << i;
    EXPECT_NEAR(times.MaxMs(), 19.0f, 1e-4f);
}
