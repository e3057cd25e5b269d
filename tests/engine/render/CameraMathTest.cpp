#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

#include "engine/render/CameraMath.h"

namespace {

engine::CameraMath MakeCamera(const glm::vec3& position, const glm::vec3& euler, float fov) {
    engine::CameraMath cam;
    cam.position = position;
    cam.rotation = glm::quat(glm::radians(euler));
    cam.fieldOfView = fov;
    cam.screenSize = {540.0f, 960.0f};
    return cam;
}

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(CameraMath, ScreenToWorldAndBackReturnsTheSamePixelAndDepth) {
    const engine::CameraMath cameras[] = {
        MakeCamera({0, 0, 0}, {0, 0, 0}, 60.0f),
        MakeCamera({3, 7.5f, -8}, {28, 0, 0}, 60.0f),
        MakeCamera({-12, 4, 90}, {15, 135, 5}, 75.0f),
        MakeCamera({0, 30, 0}, {90, 0, 0}, 35.0f),
    };
    const glm::vec3 screens[] = {
        {0, 0, 1}, {540, 960, 1}, {270, 480, 5}, {12.5f, 900, 37.5f}, {400, 100, 150}, {270, 960, 0.5f},
    };
    for (const auto& cam : cameras) {
        for (const glm::vec3& screen : screens) {
            const glm::vec3 world = cam.ScreenToWorld(screen);
            // Float matrices keep a round trip within a fiftieth of a pixel even 150 units away.
            const glm::vec3 back = cam.WorldToScreen(world);
            EXPECT_NEAR(back.x, screen.x, 0.02f);
            EXPECT_NEAR(back.y, screen.y, 0.02f);
            EXPECT_NEAR(back.z, screen.z, 1e-4f * screen.z);
        }
    }
}

TEST(CameraMath, KnownPointsLandWhereTheLensPutsThem) {
    const engine::CameraMath cam = MakeCamera({0, 0, 0}, {0, 0, 0}, 60.0f);
    const float halfHeight = 10.0f * std::tan(glm::radians(30.0f));
    const float halfWidth = halfHeight * 540.0f / 960.0f;
    struct Case {
        glm::vec3 world;
        glm::vec3 screen;
    };
    const Case cases[] = {
        {{0, 0, 10}, {270, 480, 10}},                // straight ahead: the centre
        {{0, halfHeight, 10}, {270, 0, 10}},         // up is the top edge (y grows downward)
        {{0, -halfHeight, 10}, {270, 960, 10}},      // the bottom edge
        {{halfWidth, 0, 10}, {540, 480, 10}},        // +X is to the right
        {{-halfWidth, halfHeight, 10}, {0, 0, 10}},  // top left corner
        {{0, 0, 2.5f}, {270, 480, 2.5f}},            // depth is the distance along the forward axis
    };
    for (const Case& c : cases)
        ExpectNear(cam.WorldToScreen(c.world), c.screen, 1e-2f);

    // A camera yawed by 90 degrees looks along +X; its right is then -Z in the left-handed world.
    const engine::CameraMath yawed = MakeCamera({1, 2, 3}, {0, 90, 0}, 60.0f);
    ExpectNear(yawed.WorldToScreen({11, 2, 3}), {270, 480, 10}, 1e-2f);
    EXPECT_GT(yawed.WorldToScreen({11, 2, 2}).x, 270.0f);
    // A camera pitched down by 90 degrees sees the ground below it at the centre.
    const engine::CameraMath down = MakeCamera({0, 20, 0}, {90, 0, 0}, 60.0f);
    ExpectNear(down.WorldToScreen({0, 0, 0}), {270, 480, 20}, 1e-2f);
    EXPECT_LT(down.WorldToScreen({0, 0, 1}).y, 480.0f);  // +Z is up on the screen
}

TEST(CameraMath, ProjectionMapsNearAndFarToTheGlDepthRange) {
    engine::CameraMath cam = MakeCamera({0, 0, 0}, {0, 0, 0}, 60.0f);
    cam.nearPlane = 0.5f;
    cam.farPlane = 200.0f;
    const glm::vec4 nearClip = cam.ViewProjection() * glm::vec4(0, 0, 0.5f, 1);
    const glm::vec4 farClip = cam.ViewProjection() * glm::vec4(0, 0, 200.0f, 1);
    EXPECT_NEAR(nearClip.z / nearClip.w, -1.0f, 1e-4f);
    EXPECT_NEAR(farClip.z / farClip.w, 1.0f, 1e-3f);
    // A point behind the camera has a negative depth.
    EXPECT_LT(cam.WorldToScreen({0, 0, -3}).z, 0.0f);
}

TEST(CameraMath, ScreenRayPassesThroughThePixelAtEveryDepth) {
    const engine::CameraMath cam = MakeCamera({3, 7.5f, -8}, {28, 10, 0}, 60.0f);
    glm::vec3 origin;
    glm::vec3 direction;
    cam.ScreenRay({100, 700}, origin, direction);
    EXPECT_NEAR(glm::length(direction), 1.0f, 1e-5f);
    for (float t : {1.0f, 10.0f, 50.0f}) {
        const glm::vec3 s = cam.WorldToScreen(origin + direction * t);
        EXPECT_NEAR(s.x, 100.0f, 1e-2f);
        EXPECT_NEAR(s.y, 700.0f, 1e-2f);
    }
}

TEST(CameraMath, ANarrowerScreenThanTheFittedAspectKeepsTheWidthAndShowsMoreHeight) {
    // A point on the right edge of a 9:16 screen 10 units ahead stays on the right edge of every taller
    // screen; on 9:16 and wider screens the fitted lens is the plain one.
    struct Case {
        glm::vec2 screen;
        bool widened;
    };
    const Case cases[] = {
        {{540, 960}, false}, {{540, 1170}, true}, {{540, 1260}, true}, {{1080, 960}, false}};
    const float halfWidth = 10.0f * std::tan(glm::radians(30.0f)) * 9.0f / 16.0f;
    for (const Case& c : cases) {
        engine::CameraMath cam = MakeCamera({0, 0, 0}, {0, 0, 0}, 60.0f);
        cam.screenSize = c.screen;
        const engine::CameraMath plain = cam;
        cam.fitAspect = 9.0f / 16.0f;
        EXPECT_EQ(cam.ShownFieldOfView() > 60.0f + 1e-3f, c.widened) << c.screen.y;
        if (!c.widened) {
            EXPECT_FLOAT_EQ(cam.ShownFieldOfView(), 60.0f);
            continue;
        }
        const glm::vec3 edge = cam.WorldToScreen({halfWidth, 0, 10});
        EXPECT_NEAR(edge.x, c.screen.x, 0.05f) << c.screen.y;
        // The plain lens would have cut that point off.
        EXPECT_GT(plain.WorldToScreen({halfWidth, 0, 10}).x, c.screen.x + 10.0f) << c.screen.y;
        // Screen to world agrees with the widened projection.
        const glm::vec3 back = cam.ScreenToWorld({c.screen.x, c.screen.y * 0.5f, 10.0f});
        EXPECT_NEAR(back.x, halfWidth, 1e-3f) << c.screen.y;
    }
}

}  // namespace
