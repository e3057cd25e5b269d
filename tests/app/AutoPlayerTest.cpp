/*
 * Checks how AutoPlayer picks a sideways target from what lies ahead and how it turns that target
 * into pointer drags. The fixture builds a level, and the tests place gates, walls or people on it
 * through small helpers. The gate, wall and person tests ask Choose for a plan directly, while the
 * drag test starts a run and passes the same pointer to Update again and again.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "app/AutoPlayer.h"
#include "engine/platform/Input.h"
#include "tests/game/Gameplay/ScooterKit.h"

namespace game::test {

class AutoPlayerTest : public ScooterTest {
protected:
    void SetUp() override {
        BuildLevel({.main = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}});
        FieldOf<Custom::Scripts::Utils::FloatRange>(*movement, "_sideLimits") = {-2.5f, 2.5f};
    }

    /// Puts a track element's root at (x, z) with its trigger `width` wide.
    static void Place(engine::BoxCollider& box, float x, float z, float width) {
        // The trigger box sits on a child object, so its parent is moved and the whole element
        // goes with it.
        box.Owner().Parent()->GetNode().SetPosition({x, 0, z});
        box.SetSize({width, 2, 1});
    }

    /// Seats `n` riders on the deck's main row.
    void Carry(int n) {
        Slots& main = LevelList("_mainStandPositions");
        Slots some(main.begin(), main.begin() + n);
        Fill(some);
        ASSERT_EQ(Riders(), n);
    }

    AutoPlayer::Plan Plan() {
        const auto plan = AutoPlayer::Choose(*scene);
        EXPECT_TRUE(plan.has_value());
        return plan.value_or(AutoPlayer::Plan{});
    }
};

struct GateCase {
    const char* name;
    int riders;
    Operation left;
    int leftValue;
    Operation right;
    int rightValue;
    bool expectLeft;
    // GoogleTest finds this by argument-dependent lookup and prints the case name instead of raw
    // bytes.
    friend void PrintTo(const GateCase& c, std::ostream* os) { *os << c.name; }
};

class AutoPlayerGates : public AutoPlayerTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(AutoPlayerGates, SteersIntoTheSideThatLeavesMoreRiders) {
    const GateCase& c = GetParam();
    Carry(c.riders);
    Place(Gate(c.left, c.leftValue), -1.5f, 20, 3);
    Place(Gate(c.right, c.rightValue), 1.5f, 20, 3);
    const AutoPlayer::Plan plan = Plan();
    EXPECT_EQ(plan.reason, "gate");
    if (c.expectLeft) {
        // The left gate is centred at -1.5 and 3 wide, so it covers -3 to 0; the target must lie
        // more than 0.3 inside both edges.
        EXPECT_LT(plan.targetX, -0.3f);
        EXPECT_GT(plan.targetX, -2.7f);
    } else {
        EXPECT_GT(plan.targetX, 0.3f);
        EXPECT_LT(plan.targetX, 2.7f);
    }
}

// Riders after the left gate against the right one: 0 riders become 5 or 0, 6 become 9 or 12, 4
// become 1 or 2, and 10 become 7 or 5. The larger result sets the expected side.
INSTANTIATE_TEST_SUITE_P(
    Cases, AutoPlayerGates,
    ::testing::Values(
        GateCase{"PlusBeatsTimesOnAnEmptyDeck", 0, Operation::Plus, 5, Operation::Multiply, 2, true},
        GateCase{"TimesBeatsPlusWithACrowd", 6, Operation::Plus, 3, Operation::Multiply, 2, false},
        GateCase{"HalvingCostsLessThanMinusWhenFew", 4, Operation::Minus, 3, Operation::Divide, 2, false},
        GateCase{"MinusCostsLessThanHalvingWhenMany", 10, Operation::Minus, 3, Operation::Divide, 2, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AutoPlayerTest, KeepsOffAFatalWallAheadButNotOneBehind) {
    engine::BoxCollider& wall = ObstacleOf(ObstacleType::Fatal);
    Place(wall, 0, 8, 2);
    const AutoPlayer::Plan plan = Plan();
    EXPECT_EQ(plan.reason, "hold");
    EXPECT_GT(std::abs(plan.targetX), 1.0f + 0.7f) << "the sensor must clear the wall";

    // A wall behind the scooter no longer matters.
    Place(wall, 0, -5, 2);
    EXPECT_FLOAT_EQ(Plan().targetX, 0.0f);
}

TEST_F(AutoPlayerTest, GoesForAWaitingPersonButNotThroughAFatalObstacle) {
    Waiting({-2.0f, 0, 12});
    EXPECT_NEAR(Plan().targetX, -2.0f, 0.8f);
    EXPECT_EQ(Plan().reason, "person");

    Place(ObstacleOf(ObstacleType::Fatal), -2.0f, 9, 1.5f);
    // The obstacle covers -2.75 to -1.25, and 0.7 more for clearance puts the limit at -0.55, well
    // away from the person at -2.
    EXPECT_GT(Plan().targetX, -2.0f + 0.75f + 0.7f);
}

TEST_F(AutoPlayerTest, DragsThePointerTowardTheTargetAndLiftsBeforeTheScreenEdge) {
    StartRun();
    Place(Gate(Operation::Plus, 5), 1.8f, 25, 1.4f);
    engine::Input::SetScreenSize({540, 960});
    engine::PointerState pointer;
    AutoPlayer player;
    player.Update(*scene, pointer);
    ASSERT_TRUE(pointer.pressed) << "the finger comes down first";
    const float startX = pointer.x;
    player.Update(*scene, pointer);
    EXPECT_GT(pointer.x, startX) << "a target on the right drags right";

    bool lifted = false;
    // Stops at the first lift or after 200 updates; on a 540-wide screen the pointer must stay
    // between 43.2 and 496.8 throughout.
    for (int i = 0; i < 200 && !lifted; ++i) {
        player.Update(*scene, pointer);
        lifted = !pointer.pressed;
        EXPECT_GE(pointer.x, 540 * 0.08f);
        EXPECT_LE(pointer.x, 540 * 0.92f);
    }
    EXPECT_GT(player.LastPlan().targetX, 1.0f);
}

}  // namespace game::test
