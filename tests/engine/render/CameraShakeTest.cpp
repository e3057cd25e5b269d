/*
 * Steps a seeded camera shaker by hand and checks the offsets it produces: their envelope over
 * time, their scaling with magnitude, the effect of roughness and the summing of several shakes.
 * ShakeOnce takes magnitude, roughness, fade-in seconds and fade-out seconds; Update advances all
 * active shakes, and Current gives the offset for that moment. The last test also applies an
 * offset to a camera pose.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/render/CameraShake.h"

namespace {

// Adds the lengths of both parts, so the result is zero only when position and rotation are both
// zero.
float Size(const engine::CameraShake::Offset& o) {
    return glm::length(o.position) + glm::length(o.rotation);
}

TEST(CameraShake, ShakeGrowsDuringFadeInDiesDuringFadeOutAndEnds) {
    engine::CameraShake shaker(3);
    EXPECT_EQ(Size(shaker.Current()), 0.0f);
    shaker.ShakeOnce(4.0f, 10.0f, 0.2f, 0.8f);
    float peakIn = 0.0f;
    float peakOut = 0.0f;
    float late = 0.0f;
    // Sixty steps of 1/60 s span the whole shake: 0.2 s fading in plus 0.8 s fading out. Peaks are
    // compared over time windows because the offset oscillates, so a single frame could be small
    // even at full strength.
    for (int frame = 1; frame <= 60; ++frame) {
        shaker.Update(1.0f / 60.0f);
        const float t = static_cast<float>(frame) / 60.0f;
        const float size = Size(shaker.Current());
        if (t <= 0.2f) peakIn = std::max(peakIn, size);
        if (t > 0.2f && t < 0.5f) peakOut = std::max(peakOut, size);
        if (t > 0.9f) late = std::max(late, size);
    }
    EXPECT_GT(peakIn, 0.0f);
    EXPECT_GT(peakOut, late);
    shaker.Update(0.01f);  // sixty float sixtieths fall a hair short of one second
    EXPECT_EQ(shaker.ActiveCount(), 0u);
    EXPECT_EQ(Size(shaker.Current()), 0.0f);
}

TEST(CameraShake, OffsetScalesWithMagnitudeAndRepeatsForTheSameSeed) {
    engine::CameraShake a(11);
    // The same seed gives both shakers the same noise, leaving magnitude as the only difference;
    // each offset must then differ by the factor 2.5 / 1.0.
    engine::CameraShake b(11);
    a.ShakeOnce(1.0f, 5.0f, 0.1f, 1.0f);
    b.ShakeOnce(2.5f, 5.0f, 0.1f, 1.0f);
    for (int i = 0; i < 20; ++i) {
        a.Update(0.02f);
        b.Update(0.02f);
        const auto oa = a.Current();
        const auto ob = b.Current();
        EXPECT_NEAR(ob.position.x, oa.position.x * 2.5f, 1e-5f);
        EXPECT_NEAR(ob.rotation.z, oa.rotation.z * 2.5f, 1e-5f);
    }
    EXPECT_GT(Size(a.Current()), 0.0f);
}

TEST(CameraShake, RoughnessSetsHowFastTheOffsetChanges) {
    // Mean change per frame of a slow and a fast shake of the same size, at full strength.
    auto jitter = [](float roughness) {
        engine::CameraShake shaker(5);
        // With no fade-in and a 100 s fade-out, the 0.5 s warm-up and the 120 frames use only 2.5
        // s, so strength drops by little and the measured change comes from roughness.
        shaker.ShakeOnce(3.0f, roughness, 0.0f, 100.0f);
        shaker.Update(0.5f);
        float total = 0.0f;
        auto previous = shaker.Current();
        for (int i = 0; i < 120; ++i) {
            shaker.Update(1.0f / 60.0f);
            const auto now = shaker.Current();
            total +=
                glm::length(now.position - previous.position) + glm::length(now.rotation - previous.rotation);
            previous = now;
        }
        return total / 120.0f;
    };
    const float slow = jitter(1.0f);
    const float fast = jitter(20.0f);
    EXPECT_GT(slow, 0.0f);
    // Roughness differs by a factor of 20, but the offset is bounded noise, so the test asks for
    // only four times the change.
    EXPECT_GT(fast, slow * 4.0f);
}

TEST(CameraShake, ActiveShakesAddUpAndApplyInTheCameraFrame) {
    engine::CameraShake shaker(2);
    shaker.ShakeOnce(1.0f, 4.0f, 0.0f, 2.0f);
    shaker.ShakeOnce(1.0f, 9.0f, 0.0f, 0.5f);
    shaker.Update(0.1f);
    EXPECT_EQ(shaker.ActiveCount(), 2u);
    // Total time is now 0.6 s: past the second shake's 0.5 s life, within the first one's 2 s.
    shaker.Update(0.5f);
    EXPECT_EQ(shaker.ActiveCount(), 1u);

    // A local offset to the right moves a camera facing +X toward -Z; rotation is applied after the pose.
    glm::vec3 position(0.0f);
    glm::quat rotation = glm::quat(glm::radians(glm::vec3(0.0f, 90.0f, 0.0f)));
    engine::CameraShake::Offset offset;
    offset.position = {1.0f, 0.0f, 0.0f};
    offset.rotation = {0.0f, 10.0f, 0.0f};
    engine::CameraShake::Apply(offset, position, rotation);
    EXPECT_NEAR(position.x, 0.0f, 1e-5f);
    EXPECT_NEAR(position.z, -1.0f, 1e-5f);
    const glm::vec3 forward = rotation * glm::vec3(0, 0, 1);
    // Yaw is measured from +Z toward +X, so the camera's 90 degrees plus the offset's 10 give 100.
    EXPECT_NEAR(glm::degrees(std::atan2(forward.x, forward.z)), 100.0f, 1e-3f);
}

}  // namespace
