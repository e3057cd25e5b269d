/*
 * Bends a three-bone arm toward hand goals set from an IK listener and measures where the hand
 * ends up. MakeArm builds the rig and hands its nodes to the animator as the left arm's chain; a
 * HandHolder on the same object then sets the goal whenever the animator calls OnAnimatorIK. Tests
 * change the holder's public fields between frames and compare world positions after Run. Goals
 * are in world space, so moving a rig or spawning a copy elsewhere means moving its goal too.
 */
#include <gtest/gtest.h>

#include "engine/anim/AnimatorIKListener.h"
#include "tests/engine/anim/AnimTestSupport.h"

using namespace engine;

namespace {

// Holds one hand on a goal it is given, and notes the layers it was asked for.
class HandHolder : public Component, public AnimatorIKListener {
public:
    // The goal and both weights are set again on each call, so a field changed between frames
    // takes effect in the next one. The Animator is looked up on the listener's own object and
    // used without a check, so it has to be there; this also makes a spawned holder drive its own
    // copy.
    void OnAnimatorIK(int layer) override {
        layers.push_back(layer);
        Animator* a = Owner().GetComponent<Animator>();
        a->SetIKPosition(goal, position);
        a->SetIKPositionWeight(goal, positionWeight);
        a->SetIKRotation(goal, rotation);
        a->SetIKRotationWeight(goal, rotationWeight);
    }
    AvatarGoal goal = AvatarGoal::LeftHand;
    Vec3 position{0};
    float positionWeight = 1;
    Quat rotation{1, 0, 0, 0};
    float rotationWeight = 0;
    std::vector<int> layers;
};

// An arm along +X from a shoulder at (0.2, 1.4, 0): upper arm 0.3, forearm 0.25. The clip swings the
// shoulder and bends the elbow a little, so the arm has an animated pose to come back to.
const char* kArmController = R"({
  "clips": [{"name": "swing", "loop": true, "tracks": [
    {"path": "Shoulder", "rotation": [[[0, -10], [1, 10], [2, -10]], null, null]},
    {"path": "Shoulder/Elbow", "rotation": [null, [[0, 20], [1, 35], [2, 20]], null]}]}],
  "layers": [{"name": "Base", "states": [{"name": "Swing", "clip": "swing"}]},
             {"name": "Upper", "weight": 0, "ikPass": %s, "states": [{"name": "Empty"}]}]
})";

// The base layer does not mention an IK pass and is still asked for one, while the second layer's
// is switched by the format's %s. That layer has weight 0 and a state without a clip, so it adds
// nothing to the pose.
class HandIK : public test::AnimScene {
protected:
    struct Rig {
        Animator* animator;
        Node* shoulder;
        Node* elbow;
        Node* hand;
    };
    Rig MakeArm(const char* name, bool secondLayerIK = false) {
        char json[2048];
        std::snprintf(json, sizeof json, kArmController, secondLayerIK ? "true" : "false");
        SceneObject& o = scene.CreateObject(name);
        Rig rig;
        rig.shoulder = &scene.CreateObject("Shoulder", &o.GetNode()).GetNode();
        rig.shoulder->SetLocalPosition({0.2f, 1.4f, 0});
        rig.elbow = &scene.CreateObject("Elbow", rig.shoulder).GetNode();
        rig.elbow->SetLocalPosition({0.3f, 0, 0});
        rig.hand = &scene.CreateObject("Hand", rig.elbow).GetNode();
        rig.hand->SetLocalPosition({0.25f, 0, 0});
        // The bones exist before the animator is added, and their names match the clip's paths
        // "Shoulder" and "Shoulder/Elbow". The right arm is left without a chain, which one test
        // relies on.
        rig.animator = &o.AddComponent<Animator>();
        rig.animator->SetController(test::ControllerFromJson(json));
        rig.animator->SetIKChain(AvatarGoal::LeftHand, {rig.shoulder, rig.elbow, rig.hand});
        return rig;
    }
    // Bending must turn the bones, not stretch them. The distances are taken in world space, so a
    // shifted joint is caught even when the hand itself lands on the goal.
    static void ExpectLengthsKept(const Rig& r) {
        EXPECT_NEAR(glm::distance(r.shoulder->Position(), r.elbow->Position()), 0.3f, 1e-4f);
        EXPECT_NEAR(glm::distance(r.elbow->Position(), r.hand->Position()), 0.25f, 1e-4f);
    }
};

}  // namespace

TEST_F(HandIK, HandLandsOnAReachableGoalAtFullWeight) {
    Rig rig = MakeArm("person");
    rig.animator->Owner().GetNode().SetLocalPosition({1, 0, 2});  // the rig's own pose does not matter
    HandHolder& holder = rig.animator->Owner().AddComponent<HandHolder>();
    const Vec3 shoulder = Vec3(1, 0, 2) + Vec3(0.2f, 1.4f, 0);
    // Bones of 0.3 and 0.25 reach from 0.05 to 0.55 away from the shoulder. These offsets lie
    // between those limits, from about 0.087 for the last to about 0.50 for the fourth, so both a
    // sharply bent and a nearly straight elbow are covered.
    const Vec3 offsets[] = {{0.4f, -0.1f, 0.1f}, {0.1f, -0.3f, 0.2f}, {0, 0.2f, 0.35f},
                            {0.5f, 0, 0.05f},    {-0.2f, 0.1f, 0.1f}, {0.05f, -0.05f, 0.05f}};
    for (const Vec3& offset : offsets) {
        holder.position = shoulder + offset;
        Run(1);
        EXPECT_LT(glm::distance(rig.hand->Position(), holder.position), 0.01f)
            << offset.x << ", " << offset.y << ", " << offset.z;
        ExpectLengthsKept(rig);
    }
    // Out of reach: the arm points straight at the goal.
    holder.position = shoulder + Vec3(0, -2, 0);
    Run(1);
    EXPECT_LT(glm::distance(rig.hand->Position(), shoulder + Vec3(0, -0.55f, 0)), 0.01f);
    ExpectLengthsKept(rig);
}

TEST_F(HandIK, WeightZeroLeavesTheAnimatedPoseAndWeightsBlendTheGoal) {
    // Both rigs are built before the first frame and play the same clip in step, so this one shows
    // at any frame where the other's arm would be without IK.
    Rig free = MakeArm("free");  // no IK listener: the animated pose
    Rig held = MakeArm("held");
    HandHolder& holder = held.animator->Owner().AddComponent<HandHolder>();
    holder.position = {0.5f, 1.2f, 0.3f};
    Run(3);
    EXPECT_LT(glm::distance(held.hand->Position(), holder.position), 0.01f);

    holder.positionWeight = 0;
    Run(1);
    // After three frames at full weight the arm has to return to the animated pose in one frame,
    // so the bend of one frame must not carry over into the next.
    EXPECT_LT(glm::distance(held.hand->Position(), free.hand->Position()), 1e-4f);
    EXPECT_LT(AngleBetween(held.elbow->Rotation(), free.elbow->Rotation()), 0.01f);

    holder.positionWeight = 0.5f;
    Run(1);
    // The midpoint is taken after the frame has run, because the animated hand moves from frame to
    // frame. The weight blends the target point between animated hand and goal, not the joint
    // angles.
    const Vec3 halfway = (free.hand->Position() + holder.position) * 0.5f;
    EXPECT_LT(glm::distance(held.hand->Position(), halfway), 0.01f);

    // The hand's rotation follows a rotation goal by its own weight.
    holder.positionWeight = 1;
    holder.rotation = EulerToQuat({0, 90, 30});
    holder.rotationWeight = 1;
    Run(1);
    EXPECT_LT(AngleBetween(held.hand->Rotation(), holder.rotation), 0.01f);
    // Turning the hand to its own goal must not pull it off the position goal.
    EXPECT_LT(glm::distance(held.hand->Position(), holder.position), 0.01f);
}

TEST_F(HandIK, ListenersAreAskedPerLayerWithAnIKPassWhileLive) {
    Rig one = MakeArm("one", false);
    Rig both = MakeArm("both", true);
    HandHolder& a = one.animator->Owner().AddComponent<HandHolder>();
    HandHolder& b = both.animator->Owner().AddComponent<HandHolder>();
    b.goal = AvatarGoal::RightHand;  // no right arm set: nothing to bend, no harm
    Run(2);
    EXPECT_EQ(a.layers, (std::vector<int>{0, 0}));
    // Within a frame the layers are asked in ascending order, so two frames give the pair 0, 1
    // twice.
    EXPECT_EQ(b.layers, (std::vector<int>{0, 1, 0, 1}));

    // One rig has its listener disabled and the other its animator; either is enough to stop the
    // calls, and the counts stay at those of the first two frames.
    a.SetEnabled(false);
    both.animator->SetEnabled(false);
    Run(2);
    EXPECT_EQ(a.layers.size(), 2u);
    EXPECT_EQ(b.layers.size(), 4u);
    // Goal weights are kept while the animator is disabled, and even for a hand that has no chain.
    EXPECT_EQ(both.animator->GetIKPositionWeight(AvatarGoal::RightHand), 1);
}

TEST_F(HandIK, SpawnedCopiesBendTheirOwnArms) {
    Rig rig = MakeArm("template");
    HandHolder& holder = rig.animator->Owner().AddComponent<HandHolder>();
    holder.position = {0.4f, 1.1f, 0.2f};
    // The copy stands 3 further along x, so its goal is moved by the same amount and stays in
    // reach. Both arms are posed in the same frames, so a mix-up between them would show in one of
    // the hands.
    SceneObject& copy = scene.Spawn(rig.animator->Owner(), nullptr, Vec3(3, 0, 0));
    copy.GetComponent<HandHolder>()->position = {3.4f, 1.1f, 0.2f};
    Run(2);
    Node* copyHand = copy.GetNode().Find("Shoulder/Elbow/Hand");
    ASSERT_NE(copyHand, nullptr);
    // The copied chain has to point into the copy's own hierarchy; if it still held the template's
    // nodes, the copy's animator would bend the template's arm.
    EXPECT_EQ(copy.GetComponent<Animator>()->IKChain(AvatarGoal::LeftHand).end.Get(), copyHand);
    EXPECT_LT(glm::distance(copyHand->Position(), Vec3(3.4f, 1.1f, 0.2f)), 0.01f);
    EXPECT_LT(glm::distance(rig.hand->Position(), holder.position), 0.01f);
}
