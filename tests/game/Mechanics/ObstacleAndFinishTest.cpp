#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "tests/game/Mechanics/PassengerKit.h"

namespace game::test {
namespace {

class ObstacleAndFinishTest : public PassengerTest {
protected:
    // Riders in hit order (rear first) on a main layer at z 1, 2, 3.
    std::vector<Person*> ThreeRiders() {
        Build({.main = {3, 1, 2}});
        Fill(List("_mainStandPositions"));
        const Slots& main = List("_mainStandPositions");
        return {main[1]->StandingPerson().Get(), main[2]->StandingPerson().Get(),
                main[0]->StandingPerson().Get()};
    }
    // What each rider shows now: R ragdoll, S shaken, - untouched.
    static std::string Marks(const std::vector<Person*>& riders) {
        std::string out;
        for (Person* p : riders)
            out += p->IsInfinitelyRagdolled() ? 'R' : Fired(*p, "shake") ? 'S' : '-';
        return out;
    }
    Person& Hanging(size_t point = 0) {
        Person& p = Waiting();
        p.Grapple(Hang(point));
        Hang(point).AddHangingPerson(p);
        return p;
    }
};

TEST_F(ObstacleAndFinishTest, AHitRagdollsTheRearmostRiderAndShakesTheOthersOneFrameApart) {
    const std::vector<Person*> riders = ThreeRiders();
    Person& driver = *holder->MainPerson();
    holder->OnHitObstacle();
    // In the hit frame: the driver shakes, one hand off the handlebar; the rearmost rider goes limp.
    EXPECT_TRUE(Fired(driver, "shake"));
    EXPECT_EQ(driver.IkHandler()->Weight(engine::AvatarGoal::LeftHand), 0);
    EXPECT_EQ(driver.IkHandler()->Weight(engine::AvatarGoal::RightHand), 0.5f);
    EXPECT_EQ(Marks(riders), "R--");
    EXPECT_FALSE(AnimatorOf(*riders[0]).Enabled());
    Frames(1);
    EXPECT_EQ(Marks(riders), "RS-");
    Frames(1);
    EXPECT_EQ(Marks(riders), "RSS");
    // Still a rider, pinned to its slot.
    EXPECT_EQ(holder->CountAllStandingPeople(), 3);
    EXPECT_TRUE(riders[0]->GetStandPosition()->StandingPerson() == riders[0]);
}

TEST_F(ObstacleAndFinishTest, TheLayerIsReEvaluatedTheFrameAfterTheLastRider) {
    // The side rider is the rearmost; it goes limp but stays, so the layer keeps being the side one only
    // while it is counted, and the drop re-evaluation happens a frame after the last visit.
    Build({.main = {2, 3}, .left = {1}, .canExtendScooter = true});
    for (int i = 0; i < 3; ++i)
        holder->PickupPerson(Waiting());
    ASSERT_EQ(holder->CurrentStandUsage(), StandUsage::SideLayer);
    OpenTrace();
    holder->OnHitObstacle();
    Frames(2);
    // The three visits are done; the routine waits one more frame before re-evaluating.
    List("_leftStandPositions")[0]->StandingPerson()->FlyAway();
    EXPECT_EQ(holder->CurrentStandUsage(), StandUsage::SideLayer);
    Frames(1);
    EXPECT_EQ(holder->CurrentStandUsage(), StandUsage::Main);
}

TEST_F(ObstacleAndFinishTest, ASecondHitThrowsTheFirstRagdollAndMakesTheNextOne) {
    const std::vector<Person*> riders = ThreeRiders();
    holder->OnHitObstacle();
    Frames(5);
    holder->OnHitObstacle();
    // The old ragdoll leaves with the hanging riders in the hit frame; the next rearmost goes limp.
    EXPECT_TRUE(Dropped(*riders[0]));
    EXPECT_TRUE(riders[1]->IsInfinitelyRagdolled());
    EXPECT_FALSE(riders[2]->IsInfinitelyRagdolled());
    EXPECT_EQ(holder->CountAllStandingPeople(), 2);
}

TEST_F(ObstacleAndFinishTest, HitsInQuickSuccessionRunSideBySideAndThrowEachOthersRagdolls) {
    const std::vector<Person*> riders = ThreeRiders();
    holder->OnHitObstacle();
    holder->OnHitObstacle();
    // The second run threw the first run's ragdoll at once and made the middle rider its own.
    EXPECT_TRUE(Dropped(*riders[0]));
    EXPECT_TRUE(riders[1]->IsInfinitelyRagdolled());
    Frames(1);
    // The first run reaches the middle slot and finds the second run's ragdoll there: it throws it. The
    // second run reaches the front rider and shakes it.
    EXPECT_TRUE(Dropped(*riders[1]));
    EXPECT_EQ(Marks({riders[2]}), "S");
    Frames(3);
    EXPECT_EQ(holder->CountAllStandingPeople(), 1);
    EXPECT_FALSE(riders[2]->IsInfinitelyRagdolled());
}

TEST_F(ObstacleAndFinishTest, AHitThrowsEveryHangingRiderInTheHitFrame) {
    Build({.main = {1}, .hangs = {{0, 0, -1}, {0, 0, -2}}});
    Fill(List("_mainStandPositions"));
    Person& a = Hanging(0);
    Person& b = Hanging(1);
    Person& c = Hanging(1);
    holder->OnHitObstacle();
    EXPECT_TRUE(Dropped(a) && Dropped(b) && Dropped(c));
    EXPECT_EQ(holder->CountHangingPeople(), 0);
    EXPECT_TRUE(List("_mainStandPositions")[0]->StandingPerson()->IsInfinitelyRagdolled());
}

TEST_F(ObstacleAndFinishTest, AJumpThrowsRagdollsAndHangingRidersOnly) {
    Build({.main = {1, 2}, .hangs = {{0, 0, -1}}});
    Fill(List("_mainStandPositions"));
    Person& ragdoll = *List("_mainStandPositions")[0]->StandingPerson();
    Person& standing = *List("_mainStandPositions")[1]->StandingPerson();
    ragdoll.BecomeRagdoll();
    Person& a = Hanging();
    Person& b = Hanging();
    holder->SendPeopleFlying();
    EXPECT_TRUE(Dropped(ragdoll) && Dropped(a) && Dropped(b));
    EXPECT_FALSE(Dropped(standing));
    EXPECT_EQ(holder->CountAllStandingPeople(), 1);
    EXPECT_EQ(holder->CountHangingPeople(), 0);
}

TEST_F(ObstacleAndFinishTest, AFatalHitThrowsEveryoneIncludingTheDriver) {
    OpenTrace();
    Build({.main = {1, 2},
           .left = {1},
           .right = {1},
           .leftExtended = {1},
           .rightExtended = {1},
           .hangs = {{0, 0, -1}}});
    for (const char* list : {"_mainStandPositions", "_leftStandPositions", "_rightStandPositions",
                             "_leftExtendedPositions", "_rightExtendedPositions"})
        Fill(List(list));
    Hanging();
    Hanging();
    List("_mainStandPositions")[1]->StandingPerson()->BecomeRagdoll();
    holder->OnFatalHit();
    EXPECT_EQ(holder->CountAllStandingPeople(), 0);
    EXPECT_EQ(holder->CountHangingPeople(), 0);
    EXPECT_TRUE(Dropped(*holder->MainPerson()));
    EXPECT_FALSE(Field<Ref<StandPosition>>("_mainStandPosition")->HasStandingPerson());
    for (Person* p : scene->FindAll<Person>())
        if (p->IsOnScooter() || p == holder->MainPerson().Get()) {
            EXPECT_TRUE(Dropped(*p)) << p->Owner().Name();
        }
    // Six riders, two hanging ones and the driver.
    EXPECT_EQ(TraceEvents("fly").size(), 9u);
    EXPECT_EQ(TraceEvents("riders").back(),
              (nlohmann::json{{"standing", 0}, {"hanging", 0}, {"usage", "Main"}}));
}

TEST_F(ObstacleAndFinishTest, FinishHopsTakeTheRearmostRidersOneAtATime) {
    OpenTrace();
    Build({.main = {4, 2, 1, 3}});
    Fill(List("_mainStandPositions"));
    const Slots main = List("_mainStandPositions");
    std::vector<Person*> riders;
    for (const auto& slot : main)
        riders.push_back(slot->StandingPerson().Get());
    int emptied = 0;
    auto handle = holder->SubscribeOnAllStandsEmptied([&] { ++emptied; });
    std::vector<engine::Node*> stages;
    for (int i = 0; i < 3; ++i) {
        auto& stage = scene->CreateObject("Stage" + std::to_string(i));
        stage.GetNode().SetPosition({0, 0, 50.0f + i});
        stages.push_back(&stage.GetNode());
        holder->HopOnStage(stage.GetNode());
    }
    // z 1, 2, 3 left; the rider at z 4 stays.
    EXPECT_EQ(Seated(main), "x...");
    EXPECT_EQ(emptied, 0);
    // Slots at z 4, 2, 1, 3: rear first onto the stages in turn.
    EXPECT_EQ(riders[2]->GetNode().Parent(), stages[0]);
    EXPECT_EQ(riders[1]->GetNode().Parent(), stages[1]);
    EXPECT_EQ(riders[3]->GetNode().Parent(), stages[2]);
    EXPECT_TRUE(riders[0]->IsOnScooter());
    EXPECT_EQ(TraceEvents("hop").size(), 3u);
    EXPECT_EQ(calls, (CallLog{"haptic.light", "haptic.light", "haptic.light"}));
    handle.Dispose();
}

TEST_F(ObstacleAndFinishTest, TheStandPointTakesTheRiderWithABounceAndTheVictoryPose) {
    Build({.main = {1}});
    Person& p = Waiting();
    holder->PickupPerson(p);
    Frames(30);
    auto& stage = scene->CreateObject("Stage");
    stage.GetNode().SetPosition({1, 0, 40});
    holder->HopOnStage(stage.GetNode());
    EXPECT_EQ(p.GetNode().Parent(), &stage.GetNode());
    EXPECT_EQ(p.GetNode().LocalPosition(), Vec3(0));
    EXPECT_FALSE(p.IsOnScooter());
    EXPECT_TRUE(AnimatorOf(p).GetCurrentStateInfo(0).IsName("Victory"));
    Frames(12);  // 0.2 s: the peak of the bounce
    EXPECT_NEAR(p.Owner().GetNode().Child(0)->LocalScale().y, 1.5f, 0.02f);
}

TEST_F(ObstacleAndFinishTest, StandingRidersGoBeforeHangingOnesAndTheLastHopRaisesTheEventOnce) {
    Build({.main = {1}, .left = {2}, .hangs = {{0, 0, -1}}, .canExtendScooter = true});
    Fill(List("_mainStandPositions"));
    holder->PickupPerson(Waiting());
    ASSERT_EQ(holder->CurrentStandUsage(), StandUsage::SideLayer);
    Person& hanging = Hanging();
    Frames(40);  // the jump is over: the rider hangs as a ragdoll
    int emptied = 0;
    auto handle = holder->SubscribeOnAllStandsEmptied([&] { ++emptied; });
    auto& stage = scene->CreateObject("Stage");

    holder->HopOnStage(stage.GetNode());
    holder->HopOnStage(stage.GetNode());
    EXPECT_EQ(holder->CurrentStandUsage(), StandUsage::Main);
    EXPECT_EQ(emptied, 0);
    EXPECT_TRUE(hanging.IsHanging());

    holder->HopOnStage(stage.GetNode());
    EXPECT_EQ(emptied, 1);
    EXPECT_FALSE(hanging.IsHanging());
    EXPECT_EQ(hanging.GetNode().Parent(), &stage.GetNode());
    EXPECT_TRUE(AnimatorOf(hanging).Enabled());
    EXPECT_EQ(holder->CountHangingPeople(), 0);

    // Nobody left: no haptic, no event.
    calls.clear();
    holder->HopOnStage(stage.GetNode());
    EXPECT_EQ(emptied, 1);
    EXPECT_TRUE(calls.empty());
    handle.Dispose();
}

TEST_F(ObstacleAndFinishTest, DroppedHangingRidersGoInTheOrderOfTheLastGrapple) {
    Build({.main = {1}, .hangs = {{0, 0, -5}, {0, 0, -1}}, .canGrapple = true});
    Fill(List("_mainStandPositions"));
    // The pickup at z 0 sorts the nearer point (index 1) first.
    Person& nearRider = Waiting({0, 0, 0});
    holder->PickupPerson(nearRider);
    Person& farRider = Hanging(1);  // the point that was first, now second
    holder->DropNPeople(1);
    EXPECT_TRUE(Dropped(nearRider));
    EXPECT_FALSE(Dropped(farRider));
}

}  // namespace
}  // namespace game::test
