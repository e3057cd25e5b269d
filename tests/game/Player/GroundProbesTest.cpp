/*
 * Tests two ground sensors: a ray probe that keeps its present and previous readings, and a
 * contact tracker that turns collisions into enter and leave events by tag. The probe tests lay
 * slabs with their tops at y = 0, move or tilt the probe's node and call CheckLayer by hand, so
 * one call is one reading. The contact test first runs whole frames of physics, then calls the
 * tracker's collision handlers directly.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "game/Core/AllAtOnceDisposer.h"
#include "game/Player/LayerCollisionTracker.h"
#include "game/Player/MainGroundCollisionTracker.h"
#include "tests/game/GameTestKit.h"

namespace game::test {
namespace {

using Custom::Scripts::Player::LayerCollisionTracker;
using Custom::Scripts::Player::MainGroundCollisionTracker;
using engine::Vec3;
using Tag = std::optional<std::string>;

// A layer index, while the probe takes a bit mask: 1 << 4 is 16, which leaves out layer 5.
constexpr int kGroundLayer = 4;
constexpr int kOtherLayer = 5;

class GroundProbesTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::RegisterPhysicsComponents();
    }

    // A 10 x 10 box whose top is at y = 0, centred on (x, z).
    engine::SceneObject& Slab(const std::string& tag, float z, int layer = kGroundLayer, float x = 0) {
        auto& o = scene->CreateObject(tag + "Slab");
        o.SetTag(tag);
        o.SetLayer(layer);
        // Half the box's height of 1 below zero puts its top at y = 0. Along z it covers z - 5 to
        // z + 5, so slabs at 0, 20 and 40 leave gaps such as 5 to 15.
        o.GetNode().SetPosition({x, -0.5f, z});
        o.AddComponent<engine::BoxCollider>().SetSize({10, 1, 10});
        return o;
    }
    LayerCollisionTracker& Probe(float checkDistance = 1) {
        // The private fields are filled in while the object is still unborn, so whatever the probe
        // does at birth already finds them set.
        auto& o = scene->CreateUnborn("Probe");
        auto& probe = o.AddComponent<LayerCollisionTracker>();
        FieldOf<float>(probe, "_checkDistance") = checkDistance;
        FieldOf<int32_t>(probe, "_layerToCheck") = 1 << kGroundLayer;
        scene->Birth(o);
        return probe;
    }
};

TEST_F(GroundProbesTest, EachCheckKeepsTheReadingBeforeItAndAMissKeepsTheLastHit) {
    Slab("Ground", 0);
    Slab("JumpPad", 20);
    Slab("Untagged", 40);
    Slab("Ground", 60, kOtherLayer);  // not on the probe's layers
    LayerCollisionTracker& probe = Probe();
    engine::Node& node = probe.GetNode();

    struct Step {
        float z;
        bool current, previous;
        Tag currentTag, previousTag;
        Vec3 point;  // the last hit point, kept through misses
    };
    // The rows build on each other and must run in this order. A previous tag of nullopt means
    // there was no reading before, while an empty string means the reading before was a miss. At z
    // = 60 there is a slab under the probe, but on layer 5, so the row expects a miss.
    const Step steps[] = {
        {0, true, false, "Ground", std::nullopt, {0, 0, 0}}, {2, true, true, "Ground", "Ground", {0, 0, 2}},
        {10.5f, false, true, "", "Ground", {0, 0, 2}},       {20, true, false, "JumpPad", "", {0, 0, 20}},
        {30, false, true, "", "JumpPad", {0, 0, 20}},        {30.5f, false, false, "", "", {0, 0, 20}},
        {40, true, false, "Untagged", "", {0, 0, 40}},       {60, false, true, "", "Untagged", {0, 0, 40}},
    };
    for (const Step& s : steps) {
        node.SetPosition({0, 0.5f, s.z});
        probe.CheckLayer();
        const std::string where = "z " + std::to_string(s.z);
        EXPECT_EQ(probe.IsCurrentlyInLayer(), s.current) << where;
        EXPECT_EQ(probe.IsPreviouslyInLayer(), s.previous) << where;
        EXPECT_EQ(probe.CurrentTag(), s.currentTag) << where;
        EXPECT_EQ(probe.PreviousTag(), s.previousTag) << where;
        EXPECT_NEAR(probe.Point().z, s.point.z, 1e-4f) << where;
        EXPECT_NEAR(probe.Point().y, s.point.y, 1e-4f) << where;
        // Holds in the rows that miss too: distance and normal stay at the last hit's values, and
        // the hits are all taken from 0.5 above a flat top.
        EXPECT_NEAR(probe.Distance(), 0.5f, 1e-4f) << where;
        EXPECT_NEAR(probe.Normal().y, 1, 1e-4f) << where;
    }
}

TEST_F(GroundProbesTest, TheRayFollowsTheProbesTiltAndEndsAtTheCheckDistance) {
    Slab("Ground", 0);
    LayerCollisionTracker& probe = Probe(1);
    engine::Node& node = probe.GetNode();
    // At a tilt of 30 degrees the ray needs 0.8 / cos 30 = 0.924 units, just inside the check
    // distance of 1, and meets the ground at z = -0.8 * tan 30 = -0.462.
    node.SetPosition({0, 0.8f, 0});
    node.SetEulerAngles({30, 0, 0});  // nose down: the ray leans backwards
    probe.CheckLayer();
    ASSERT_TRUE(probe.IsCurrentlyInLayer());
    EXPECT_NEAR(probe.Distance(), 0.8f / std::cos(glm::radians(30.0f)), 1e-3f);
    EXPECT_NEAR(probe.Point().z, -0.8f * std::tan(glm::radians(30.0f)), 1e-3f);

    node.SetEulerAngles({60, 0, 0});  // 1.6 units to the ground along the ray
    probe.CheckLayer();
    EXPECT_FALSE(probe.IsCurrentlyInLayer());

    node.SetEulerAngles({0, 0, 180});  // upside down: the ray points at the sky
    // At 0.5 a ray straight down in world space would reach the slab, so a miss here proves that
    // the ray turns with the node.
    node.SetPosition({0, 0.5f, 0});
    probe.CheckLayer();
    EXPECT_FALSE(probe.IsCurrentlyInLayer());
}

// Collisions are read through the real physics once (a box dropped on a pad), and through direct calls
// for the exact tag matches.
TEST_F(GroundProbesTest, ContactReportsNameTheGroundAndTheJumpPadByExactTag) {
    std::vector<std::string> heard;
    Slab("JumpPad", 0);
    auto& box = scene->CreateObject("Scooter");
    // The unit box has its bottom at y = 0.5, half a unit above the pad, so the contact comes from
    // a real fall.
    box.GetNode().SetPosition({0, 1, 0});
    box.AddComponent<engine::BoxCollider>().SetSize(Vec3(1));
    auto& body = box.AddComponent<engine::Rigidbody>();
    auto& tracker = box.AddComponent<MainGroundCollisionTracker>();
    // The callbacks hold `heard` by reference, so the subscriptions must not outlive it.
    Custom::Scripts::Core::AllAtOnceDisposer trash;
    trash.Retain(tracker.SubscribeOnEnterGround([&] { heard.push_back("enter ground"); }));
    trash.Retain(tracker.SubscribeOnLeaveGround([&] { heard.push_back("leave ground"); }));
    trash.Retain(tracker.SubscribeOnEnterJumpPad([&] { heard.push_back("enter pad"); }));
    trash.Retain(tracker.SubscribeOnLeaveJumpPad([&] { heard.push_back("leave pad"); }));

    Frames(60);
    EXPECT_EQ(heard, std::vector<std::string>{"enter pad"});
    // Without this, gravity would pull the lifted box down again. Lifting it to y = 5 ends the
    // contact, and resting on the pad for many frames has added no second enter.
    body.SetIsKinematic(true);
    box.GetNode().SetPosition({0, 5, 0});
    Frames(5);
    EXPECT_EQ(heard, (std::vector<std::string>{"enter pad", "leave pad"}));

    heard.clear();
    // The last three tags differ only in case or by a trailing space and must raise nothing, so
    // five enter and exit pairs leave just four notes.
    for (const char* tag : {"Ground", "JumpPad", "ground", "Jumppad", "Ground "}) {
        auto& other = scene->CreateObject("Other");
        other.SetTag(tag);
        engine::Collision c;
        c.collider = &other.AddComponent<engine::BoxCollider>();
        tracker.OnCollisionEnter(c);
        tracker.OnCollisionExit(c);
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"enter ground", "leave ground", "enter pad", "leave pad"}));
    trash.Dispose();
}

}  // namespace
}  // namespace game::test
