/*
 * Checks how long debug lines live and what a drawn frame carries. DebugDraw is reached through
 * static calls, so tests and components share one line list and one on/off switch. The first tests
 * submit lines directly and move time on with Time::BeginFrame. The last runs whole Scene frames,
 * in which Marker components submit lines from two hooks, and reads the outcome from the render
 * system's last list.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/RenderSystem.h"
#include "tests/helpers/FreshContext.h"

using namespace engine;

namespace {

int g_guideCalls = 0;

// Submits one line from its guide hook and one from its every-frame call.
class Marker : public Component {
public:
    void OnUpdate() override { DebugDraw::Line({0, 0, 0}, {0, 1, 0}, {0, 0, 1, 1}); }
    void OnDrawGuides() override {
        ++g_guideCalls;
        DebugDraw::Line({1, 0, 0}, {1, 1, 0}, {1, 0, 0, 1});
    }
};

class DebugDrawTest : public ::testing::Test {
protected:
    // The counter is a global that outlives a single test, so it goes back to zero before each
    // one.
    void SetUp() override { g_guideCalls = 0; }
    test::FreshContext fresh;
};

TEST_F(DebugDrawTest, CallsWhileOffLeaveNothing) {
    DebugDraw::Line({0, 0, 0}, {1, 0, 0}, {1, 1, 1, 1});
    DebugDraw::Sphere({0, 0, 0}, 1, {1, 1, 1, 1});
    DebugDraw::SetEnabled(true);  // switching on later in the same frame does not bring them back
    EXPECT_TRUE(DebugDraw::Lines().empty());
}

TEST_F(DebugDrawTest, LinesAndSpheresCollectUntilTheNextFrame) {
    DebugDraw::SetEnabled(true);
    Time::BeginFrame(0.016f);
    DebugDraw::Line({0, 0, 0}, {1, 2, 3}, {0.5f, 0.25f, 1, 1});
    ASSERT_EQ(DebugDraw::Lines().size(), 1u);
    EXPECT_EQ(DebugDraw::Lines()[0].to, glm::vec3(1, 2, 3));
    EXPECT_EQ(DebugDraw::Lines()[0].color, glm::vec4(0.5f, 0.25f, 1, 1));

    DebugDraw::Sphere({2, 0, 0}, 0.5f, {1, 0, 0, 1});
    ASSERT_GT(DebugDraw::Lines().size(), 1u);
    // Index 0 still holds the line submitted before the sphere, so the radius check starts at 1.
    for (size_t i = 1; i < DebugDraw::Lines().size(); ++i)
        EXPECT_NEAR(glm::length(DebugDraw::Lines()[i].from - glm::vec3(2, 0, 0)), 0.5f, 1e-5f);

    Time::BeginFrame(0.016f);
    EXPECT_TRUE(DebugDraw::Lines().empty());
    DebugDraw::Line({0, 0, 0}, {1, 0, 0}, {1, 1, 1, 1});
    EXPECT_EQ(DebugDraw::Lines().size(), 1u);

    // Switching off empties the list at once, without waiting for the next frame.
    DebugDraw::SetEnabled(false);
    EXPECT_TRUE(DebugDraw::Lines().empty());
}

TEST_F(DebugDrawTest, DrawnFrameCarriesGuidesOfLiveComponentsOnlyWhileShown) {
    Scene scene;
    RenderSystem& render = scene.AddSystem<RenderSystem>(scene, nullptr);
    scene.CreateObject("live").AddComponent<Marker>();
    SceneObject& hidden = scene.CreateObject("hidden");
    hidden.AddComponent<Marker>();
    hidden.SetActive(false);
    // An inactive object and a disabled component are two separate ways to fall silent; with both
    // present, a guide count of 1 can only come from one marker.
    scene.CreateObject("disabled").AddComponent<Marker>().SetEnabled(false);

    scene.Frame(0.016f, true);
    EXPECT_EQ(g_guideCalls, 0);
    EXPECT_TRUE(render.LastList().Lines().empty());

    DebugDraw::SetEnabled(true);
    scene.Frame(0.016f, true);
    EXPECT_EQ(g_guideCalls, 1);
    ASSERT_EQ(render.LastList().Lines().size(), 2u);  // the live marker's update line and guide line
    // The colours tell the hooks apart: blue comes from OnUpdate and red from OnDrawGuides, so the
    // update line must be first.
    EXPECT_EQ(render.LastList().Lines()[0].color, glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(render.LastList().Lines()[1].color, glm::vec4(1, 0, 0, 1));

    scene.Frame(0.016f, false);  // not drawn: no guide calls, and this frame's lines go with it
    EXPECT_EQ(g_guideCalls, 1);
    // Two lines rather than three show that the update line of the undrawn frame was not carried
    // over.
    scene.Frame(0.016f, true);
    EXPECT_EQ(render.LastList().Lines().size(), 2u);
}

}  // namespace
