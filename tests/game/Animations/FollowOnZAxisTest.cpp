/*
 * Checks that a follower keeps its starting offset from a target in height and depth, easing
 * towards it frame by frame, while its own x stays put. The fixture builds the pair, and each test
 * moves the target and then runs frames to let the component react.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/Animations/FollowOnZAxis.h"
#include "tests/game/GameTestKit.h"

namespace game::test {
namespace {

using Custom::Scripts::Animations::FollowOnZAxis;
using engine::Vec3;

class FollowOnZAxisTest : public GameTest {
protected:
    // A target at the origin and a follower at (3, 1, -2) from it.
    void SetUp() override {
        GameTest::SetUp();
        target = &scene->CreateObject("Target");
        follower = &scene->CreateUnborn("Follower");
        follower->GetNode().SetPosition({3, 1, -2});
        // Set before Birth, so the component comes to life with its target and start position in
        // place.
        FieldOf<engine::Ref<engine::Node>>(follower->AddComponent<FollowOnZAxis>(), "_target") =
            target->GetNode();
        scene->Birth(*follower);
    }
    Vec3 Follower() const { return follower->GetNode().Position(); }

    engine::SceneObject* target = nullptr;
    engine::SceneObject* follower = nullptr;
};

TEST_F(FollowOnZAxisTest, SidewaysMotionOfTheTargetLeavesTheFollowerWhereItIs) {
    for (int i = 1; i <= 10; ++i) {
        target->GetNode().SetPosition({i * 0.7f * (i % 2 ? 1 : -1), 0, 0});
        Frames(1);
        EXPECT_EQ(Follower(), Vec3(3, 1, -2)) << "frame " << i;
    }
}

TEST_F(FollowOnZAxisTest, HeightAndForwardPositionCloseEightTenthsOfTheGapEachFrame) {
    target->GetNode().SetPosition({5, 2, 10});
    Frames(1);
    EXPECT_NEAR(Follower().x, 3, 1e-5f) << "its own x, not the target's plus the offset";
    EXPECT_NEAR(Follower().y, 1 + (2 + 1 - 1) * 0.8f, 1e-5f);
    // The goal is the target's z plus the offset, 10 - 2 = 8, so the gap is 10 and one frame
    // reaches -2 + 8 = 6.
    EXPECT_NEAR(Follower().z, -2 + (10 - 2 + 2) * 0.8f, 1e-5f);
}

TEST_F(FollowOnZAxisTest, ASteadilyMovingTargetIsTrailedAQuarterStepBehind) {
    const float d = 0.5f;
    for (int i = 1; i <= 40; ++i) {
        target->GetNode().SetPosition({0, 0, i * d});
        Frames(1);
    }
    const float targetZ = 40 * d;
    // Each frame leaves a fifth of the gap, so the lag settles where lag = 0.2 * (lag + d), which
    // is d / 4. With d = 0.5 the target ends at 20 and the follower at 17.875.
    EXPECT_NEAR(Follower().z, targetZ - 2 - 0.25f * d, 1e-4f);
    EXPECT_NEAR(Follower().y, 1, 1e-5f);
}

}  // namespace
}  // namespace game::test
