/*
 * Tests the scooter inside a whole spawned level: how its body resizes, what obstacles, nitro pads
 * and gates do to it, and how a run ends. Most tests build a level, start the run, seat riders and
 * hand a contact to the router with Touch, then check the state, the riders, the recorded platform
 * calls and the trace. The call log and the trace are usually reset just before the contact, so
 * they hold only what it caused. Frames are run only where an effect needs time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/data/ProjectSettings.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/Player/LayerCollisionTracker.h"
#include "tests/game/Gameplay/ScooterKit.h"

namespace game::test {
namespace {

using Custom::Scripts::Player::LayerCollisionTracker;
using engine::Vec3;

constexpr float kDt = 1.0f / 8;  // exact in binary, so ramp values compare exactly

// Index of the first entry of `calls` equal to `what`, or -1.
int IndexOf(const CallLog& calls, const std::string& what) {
    // Serves as an order check as well: 0 means the call came first. A missing call gives -1, so
    // it fails "greater than 0" just as a first one does.
    auto it = std::find(calls.begin(), calls.end(), what);
    return it == calls.end() ? -1 : static_cast<int>(it - calls.begin());
}

// ---- Resizing ----

TEST_F(ScooterTest, ResizeEndsOnTheSizeOfTheLastMatchingRowAndAMissingOrBadRowKeepsTheRecordedSize) {
    // Deck recorded at z 2, wheels at z 0.25.
    const struct {
        const char* name;
        std::vector<StandUsageToSize> sizes;
        StandUsage usage;
        // Also the size the trace must report. For a row of 0 or -2 that is 1, the factor used,
        // and not the number in the table.
        int32_t size;  // the factor the body ends on
    } cases[] = {
        {"side layer", {{StandUsage::Main, 1}, {StandUsage::SideLayer, 2}}, StandUsage::SideLayer, 2},
        {"later row wins",
         {{StandUsage::SideLayer, 2}, {StandUsage::SideLayer, 4}},
         StandUsage::SideLayer,
         4},
        {"size 1 is the recorded size", {{StandUsage::Main, 1}}, StandUsage::Main, 1},
        {"no row: recorded size", {{StandUsage::Main, 1}}, StandUsage::ExtendedLayer, 1},
        {"size 0: recorded size", {{StandUsage::SideLayer, 0}}, StandUsage::SideLayer, 1},
        {"negative size: recorded size", {{StandUsage::SideLayer, -2}}, StandUsage::SideLayer, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The size table is set while the level is built, so each case needs a fresh scene.
        Restart();
        BuildLevel({}, {.sizes = c.sizes});
        OpenTrace();
        scooter->UpdateScooterSize(c.usage);
        // Enough frames for the default resize time of 0.1 to run out, so the checks see the final
        // scale.
        Frames(12);
        // For size 2 the deck ends at 2 * 2 = 4 and a wheel at 0.25 / 2 = 0.125. Their product
        // stays 0.5, so the wheels keep their visible length.
        EXPECT_EQ(Part("Visual/Deck").LocalScale(), Vec3(0.5f, 0.2f, 2.0f * c.size));
        for (const char* wheel : {"Visual/Deck/FrontWheel", "Visual/Deck/RearWheel"})
            EXPECT_EQ(Part(wheel).LocalScale(), Vec3(0.3f, 0.6f, 0.25f / c.size));
        EXPECT_EQ(TraceEvents("resize"),
                  (std::vector<nlohmann::json>{{{"usage", ToString(c.usage)}, {"size", c.size}}}));
    }
}

TEST_F(ScooterTest, StandLayerChangesOfThePassengersResizeTheBody) {
    // A single main slot, so that the second rider has to take a side slot and the stand layer
    // changes.
    BuildLevel({.main = {1}, .left = {1, 2}, .right = {1, 2}, .canExtendScooter = true});
    StartRun();
    OpenTrace();
    holder->AddNPeople(1);  // the main slot
    Frames(12);
    // The first rider leaves the usage at Main, so no resize is asked for.
    EXPECT_EQ(TraceEvents("resize"), std::vector<nlohmann::json>{});
    holder->AddNPeople(1);  // onto a side: the side layer's size
    Frames(12);
    EXPECT_EQ(Part("Visual/Deck").LocalScale().z, 4);
    holder->DropNPeople(1);  // the side rider goes first: back to the main size
    Frames(12);
    EXPECT_EQ(Part("Visual/Deck").LocalScale().z, 2);
    EXPECT_EQ(TraceEvents("resize"), (std::vector<nlohmann::json>{{{"usage", "SideLayer"}, {"size", 2}},
                                                                  {{"usage", "Main"}, {"size", 1}}}));
}

TEST_F(ScooterTest, ResizeRampsTheDeckFromItsRecordedScaleAndTheWheelsFromWhereTheyAre) {
    BuildLevel({}, {.resizeTime = 0.5f});
    engine::SceneObject& deck = Part("Visual/Deck").Owner();
    engine::Node& wheel = Part("Visual/Deck/FrontWheel");
    auto deckZ = [&] { return deck.GetNode().LocalScale().z; };
    auto wheelZ = [&] { return wheel.LocalScale().z; };
    Frames(1, kDt);  // the frame time the routine's first step adds

    scooter->UpdateScooterSize(StandUsage::SideLayer);  // deck 2 -> 4, wheels 0.25 -> 0.125
    // The call itself moves nothing yet; the first change shows after the next frame.
    EXPECT_EQ(deckZ(), 2);
    EXPECT_EQ(wheelZ(), 0.25f);
    Frames(1, kDt);  // t = 1/4
    // A step of 1/8 in a resize of 0.5 is a quarter of the way: 2 + (4 - 2) / 4 = 2.5.
    EXPECT_EQ(deckZ(), 2.5f);
    EXPECT_EQ(wheelZ(), 0.25f + (0.125f - 0.25f) * 0.25f);
    Frames(1, kDt);  // t = 1/2, of what the wheels still had to go
    EXPECT_EQ(deckZ(), 3);
    // The wheels blend from their present scale and not from their first one, so they run ahead of
    // a straight line: 0.21875 goes to 0.171875, where a straight ramp would be at 0.1875.
    const float wheelAtHalf = 0.21875f + (0.125f - 0.21875f) * 0.5f;
    EXPECT_EQ(wheelZ(), wheelAtHalf);

    // A new resize cuts in: the deck starts over from its recorded length, the wheels go on from here.
    scooter->UpdateScooterSize(StandUsage::ExtendedLayer);  // deck -> 6, wheels -> 0.25 / 3
    EXPECT_EQ(deckZ(), 2);
    EXPECT_EQ(wheelZ(), wheelAtHalf);
    Frames(1, kDt);
    EXPECT_EQ(deckZ(), 3);
    // Compared with a tolerance, since 0.25 / 3 has no exact binary value. The final check below
    // can be exact because the ramp ends on the destination itself.
    EXPECT_FLOAT_EQ(wheelZ(), wheelAtHalf + (0.25f / 3 - wheelAtHalf) * 0.25f);
    // With the frame above this makes four steps of 1/8, the full 0.5.
    Frames(3, kDt);
    EXPECT_EQ(deckZ(), 6);
    EXPECT_EQ(wheelZ(), 0.25f / 3);
    EXPECT_EQ(deck.GetNode().LocalScale().x, 0.5f) << "only the length changes";

    // Odd frame times still end on the exact destination.
    scooter->UpdateScooterSize(StandUsage::Main);
    // The first four frames already add up to 0.538, past the resize time of 0.5, so the ramp must
    // stop at its end and not overshoot.
    for (float dt : {0.037f, 0.19f, 0.011f, 0.3f, 0.07f})
        Frames(1, dt);
    EXPECT_EQ(deckZ(), 2);
    EXPECT_EQ(wheelZ(), 0.25f);
}

// ---- Obstacles and nitro ----

TEST_F(ScooterTest, FatalObstacleThrowsEveryoneOffBlowsTheScooterApartAndLoses) {
    BuildLevel();
    StartRun();
    Fill(LevelList("_mainStandPositions"));
    // Taken before the touch, because the crash throws the driver off the scooter.
    Person& driver = *holder->MainPerson();
    calls.clear();
    OpenTrace();
    Touch(ObstacleOf(ObstacleType::Fatal));

    EXPECT_EQ(IndexOf(calls, "haptic.heavy"), 0) << "a fatal wall thumps harder than a knock";
    // Strictly after the haptic, which holds position 0.
    EXPECT_GT(IndexOf(calls, "analytics.fail level_1"), 0);
    EXPECT_EQ(ui->GetCurrentState(), UIState::Lose);
    EXPECT_EQ(Riders(), 0);
    EXPECT_TRUE(Dropped(driver));
    EXPECT_FALSE(Part("Visual").Owner().ActiveSelf());
    EXPECT_TRUE(Part("Pieces").Owner().ActiveInHierarchy());
    std::vector<std::string> order;
    // Read from the raw file because the order across different event names matters here. State
    // changes other than the one to Lose are skipped.
    for (const std::string& line : engine::test::ReadLines(dir / "trace.jsonl")) {
        const auto j = nlohmann::json::parse(line);
        if (j["event"] == "obstacle" || j["event"] == "explode" ||
            (j["event"] == "state" && j["new"] == "Lose"))
            order.push_back(j["event"]);
    }
    // The hit is recorded first, then the explosion, and only then the lost state.
    EXPECT_EQ(order, (std::vector<std::string>{"obstacle", "explode", "state"}));
    EXPECT_EQ(TraceEvents("obstacle"), (std::vector<nlohmann::json>{{{"type", "Fatal"}}}));

    // Every piece flies away from the explosion point.
    const Vec3 center = Part("ExplosionPoint").Position();
    Frames(2);
    const auto pieces = Part("Pieces").Owner().GetComponentsInChildren<engine::Rigidbody>();
    ASSERT_EQ(pieces.size(), 4u);
    for (engine::Rigidbody* piece : pieces) {
        const Vec3 away = piece->GetNode().Position() - center;
        // A positive dot product means the piece moves outwards; the length check below rules out
        // one that barely moves.
        EXPECT_GT(glm::dot(piece->Velocity(), away), 0) << piece->Owner().Name();
        EXPECT_GT(glm::length(piece->Velocity()), 1) << piece->Owner().Name();
    }
}

TEST_F(ScooterTest, ExplosionForceIsDrawnPerPieceWithinTheRange) {
    // Equal pieces at equal distances: equal draws would give equal speeds.
    BuildLevel({}, {.forceFrom = 200, .forceTo = 2000});
    StartRun();
    Touch(ObstacleOf(ObstacleType::Fatal));
    Frames(1);
    std::vector<float> speeds;
    for (engine::Rigidbody* piece : Part("Pieces").Owner().GetComponentsInChildren<engine::Rigidbody>())
        speeds.push_back(glm::length(piece->Velocity()));
    std::sort(speeds.begin(), speeds.end());
    // After sorting, the ends are the slowest and the fastest piece. One force shared by all would
    // leave almost no gap; the check asks for more than 1% of the top speed, such as 0.1 at a
    // speed of 10.
    EXPECT_GT(speeds.back() - speeds.front(), 0.01f * speeds.back());
}

TEST_F(ScooterTest, CommonObstacleKnocksTheRearRiderAndDropsTheSpeedButTheRunGoesOn) {
    // The rearmost slot, z 1, is second in the list, so a hit that simply took the first or last
    // entry would fail.
    BuildLevel({.main = {3, 1, 2}});
    StartRun();
    Fill(LevelList("_mainStandPositions"));
    Frames(40);
    const float cruising = speed->CurrentSpeed();
    // The boost comes first so that the obstacle has speed above cruising to take away.
    Touch(Element<void>("Pad", "Nitro"));
    Frames(40);
    const float boosted = speed->CurrentSpeed();
    EXPECT_GT(boosted, cruising + 1);

    calls.clear();
    OpenTrace();
    Touch(ObstacleOf(ObstacleType::Common));
    // The whole log is compared, so this also proves that no failed level was reported.
    EXPECT_EQ(calls, (CallLog{"haptic.medium"}));
    EXPECT_TRUE(LevelList("_mainStandPositions")[1]->StandingPerson()->IsInfinitelyRagdolled())
        << "the rearmost rider (z 1) goes limp";
    Frames(40);
    EXPECT_LT(speed->CurrentSpeed(), boosted - 1);
    EXPECT_EQ(ui->GetCurrentState(), UIState::ActionPhase);
    EXPECT_TRUE(Part("Visual").Owner().ActiveSelf());
    EXPECT_EQ(TraceEvents("obstacle"), (std::vector<nlohmann::json>{{{"type", "Common"}}}));
}

TEST_F(ScooterTest, NitroPadSpeedsUpOnceAndIsGone) {
    BuildLevel();
    StartRun();
    Frames(40);
    OpenTrace();
    auto& pad = Element<void>("Pad", "Nitro");
    Touch(pad);
    // The pad's box is looked up only after a frame has passed since the touch.
    Frames(1);
    EXPECT_EQ(scene->Find("PadBox"), nullptr);
    EXPECT_EQ(TraceEvents("nitro").size(), 1u);
    EXPECT_EQ(TraceEvents("speed").size(), 1u);
}

// ---- Gates ----

TEST_F(ScooterTest, GateArithmeticOnStandingRiders) {
    const struct {
        Operation operation;
        int32_t value;
        int standing, hanging;
        // Division rounds down: 7 riders through Divide 2 leave 3, and 1 rider leaves 0. Multiply
        // counts standing riders only, so 2 standing and 1 hanging through Multiply 2 make 2 * 2 +
        // 1 = 5. Minus stops at 0, and zero or negative values, like an unknown operation, change
        // nothing.
        int after;  // riders, standing and hanging
    } cases[] = {
        {Operation::Plus, 5, 2, 0, 7},
        {Operation::Plus, 0, 2, 0, 2},
        {Operation::Plus, -3, 2, 0, 2},
        {Operation::Minus, 2, 3, 0, 1},
        {Operation::Minus, 0, 3, 0, 3},
        {Operation::Minus, 10, 3, 0, 0},
        {Operation::Multiply, 3, 2, 0, 6},
        {Operation::Multiply, 2, 2, 1, 5},  // the hanging rider is not multiplied
        {Operation::Multiply, 1, 2, 0, 2},
        {Operation::Multiply, 0, 2, 0, 2},
        {Operation::Multiply, -2, 2, 0, 2},
        {Operation::Multiply, 3, 0, 0, 0},
        {Operation::Divide, 2, 7, 0, 3},
        {Operation::Divide, 3, 7, 0, 2},
        {Operation::Divide, 2, 1, 0, 0},
        {Operation::Divide, 1, 7, 0, 7},
        {Operation::Divide, 0, 7, 0, 7},  // no division by zero: nobody goes
        {Operation::Divide, 2, 0, 0, 0},
        {static_cast<Operation>(9), 4, 2, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(ToString(c.operation)) + " " + std::to_string(c.value) + " on " +
                     std::to_string(c.standing) + "+" + std::to_string(c.hanging));
        Restart();
        // Eight main slots hold the largest result in the table, 7, so no case is cut short by
        // lack of room.
        BuildLevel({.main = {1, 2, 3, 4, 5, 6, 7, 8}, .hangs = {{0, 2, 1}}, .canGrapple = true});
        StartRun();
        Slots& main = LevelList("_mainStandPositions");
        for (int i = 0; i < c.standing; ++i)
            Waiting().HopIn(*main[i]);
        for (int i = 0; i < c.hanging; ++i) {
            Person& p = Waiting();
            // Hanging takes both calls: the person grapples the point, and the point records the
            // person.
            p.Grapple(Hang(0));
            Hang(0).AddHangingPerson(p);
        }
        // Stops here if the seating went wrong, since the result after the gate would then mean
        // nothing.
        ASSERT_EQ(Riders(), c.standing + c.hanging);
        calls.clear();
        OpenTrace();
        auto& gate = Gate(c.operation, c.value);
        Touch(gate);
        EXPECT_EQ(Riders(), c.after);
        EXPECT_EQ(IndexOf(calls, "haptic.light"), 0) << "the haptic plays whatever the gate does";
        // The gate disappears once used, even when it changed nothing.
        EXPECT_FALSE(gate.Owner().Parent()->ActiveSelf());
        EXPECT_EQ(TraceEvents("gate"),
                  (std::vector<nlohmann::json>{{{"operation", ToString(c.operation)},
                                                {"value", c.value},
                                                {"before", c.standing + c.hanging},
                                                {"after", c.after},
                                                {"entrance", gate.Owner().Parent()->Name()}}}));
    }
}

// ---- State reactions, people and the reward count ----

TEST_F(ScooterTest, SteeringIsOnFromTheSettledActionPhaseUntilItIsLeft) {
    BuildLevel();
    ui->ChangeState(UIState::ActionPhase);
    EXPECT_FALSE(movement->IsControlEnabled()) << "the camera is still gliding in";
    ui->CompleteTransitionTo(UIState::ActionPhase);
    EXPECT_TRUE(movement->IsControlEnabled());
    // Completing a transition to some other state must not switch steering off; only leaving the
    // action phase, as the Lose change below does, may do that.
    ui->CompleteTransitionTo(UIState::Start);
    EXPECT_TRUE(movement->IsControlEnabled());
    ui->ChangeState(UIState::Lose);
    EXPECT_FALSE(movement->IsControlEnabled());
}

TEST_F(ScooterTest, ALandingIsPlayedByTheDriverAndTheMainSlotRidersOnly) {
    BuildLevel({.main = {1, 2, 3}, .left = {1}, .right = {2}});
    StartRun();
    Slots& main = LevelList("_mainStandPositions");
    Fill(LevelList("_leftStandPositions"));
    Fill(LevelList("_rightStandPositions"));
    Waiting().HopIn(*main[0]);
    Waiting().HopIn(*main[2]);  // the middle main slot stays free
    // A road a little below the falling scooter and a probe that reaches one unit down.
    const int groundLayer = engine::ProjectSettings::Current().LayerIndex("Ground");
    auto& road = scene->CreateObject("Road");
    road.SetTag("Ground");
    road.SetLayer(groundLayer);
    // The box is 1 high, so with its centre 2.5 below the scooter its top is 2 below. The probe
    // reaches 1, so the scooter must first fall about 1 before a landing is noticed. The length of
    // 200 keeps road under it while it drives on.
    road.GetNode().SetPosition(movement->GetNode().Position() + Vec3(0, -2.5f, 50));
    road.AddComponent<engine::BoxCollider>().SetSize({20, 1, 200});
    auto& probe = scene->CreateObject("Probe", &movement->GetNode()).AddComponent<LayerCollisionTracker>();
    FieldOf<float>(probe, "_checkDistance") = 1;
    // A bit mask and not a layer number: layer 3 would give 8.
    FieldOf<int32_t>(probe, "_layerToCheck") = 1 << groundLayer;
    FieldOf<std::vector<Ref<LayerCollisionTracker>>>(*movement, "_layerCollisionTrackers") = {probe};
    OpenTrace();

    // Stops at the first landing, so the triggers are checked right when it happens; 60 frames is
    // the limit if it never comes.
    for (int frame = 0; frame < 60 && TraceEvents("land").empty(); ++frame)
        Frames(1);
    ASSERT_EQ(TraceEvents("land").size(), 1u) << "the scooter never reached the road";
    EXPECT_TRUE(Fired(*holder->MainPerson(), "land"));
    for (const char* list : {"_mainStandPositions", "_leftStandPositions", "_rightStandPositions"})
        for (const Ref<StandPosition>& slot : LevelList(list))
            if (slot->HasStandingPerson()) {
                // Side riders must not have received the trigger, so the expected value is true
                // for the main list only.
                EXPECT_EQ(Fired(*slot->StandingPerson(), "land"), std::string(list) == "_mainStandPositions")
                    << slot->Owner().Name();
            }
    EXPECT_EQ(TraceEvents("riders land"), (std::vector<nlohmann::json>{{{"told", 3}}}))
        << "the driver and the two main riders";
}

TEST_F(ScooterTest, ATouchedPersonBoardsWithALightHaptic) {
    BuildLevel();
    StartRun();
    Person& p = Waiting();
    // Set before the touch, so the person's own collider reaches the router with the tag of a
    // boardable person.
    p.Owner().SetTag("PersonHitbox");
    calls.clear();
    Touch(*p.Owner().GetComponent<engine::SphereCollider>());
    EXPECT_EQ(IndexOf(calls, "haptic.light"), 0);
    // No frame has run since the touch: boarding and the rider count change within the contact
    // itself.
    EXPECT_TRUE(p.IsOnScooter());
    EXPECT_EQ(holder->CountAllStandingPeople(), 1);
}

TEST_F(ScooterTest, LosingEveryRiderDuringTheRunEndsNothing) {
    BuildLevel({.main = {1}});
    StartRun();
    Fill(LevelList("_mainStandPositions"));
    Multiplier& early = Platform("Early", 300);
    // The only rider leaves on this platform. During the reward count such a departure would
    // finish the level; in the action phase the run must go on.
    Touch(*early.Owner().GetComponentInChildren<engine::BoxCollider>());
    EXPECT_TRUE(Played(early)) << "a platform may play before the reward count";
    EXPECT_EQ(Riders(), 0);
    EXPECT_EQ(ui->GetCurrentState(), UIState::ActionPhase);
}

TEST_F(ScooterTest, FinishWithRidersCountsRewardsPlatformByPlatformUntilTheLastDepartureFinishes) {
    BuildLevel({.main = {1, 2, 3}});
    StartRun();
    Fill(LevelList("_mainStandPositions"));
    // Ten units before the finish line and off-centre, so that the return to x 0 can be seen.
    movement->GetNode().SetPosition({2, 0, 190});
    std::vector<Multiplier*> platforms;
    // One platform more than there are riders; the fourth is for the touch after the last
    // departure. They stand at z 210, 215, 220 and 225.
    for (int i = 0; i < 4; ++i)
        platforms.push_back(&Platform("X" + std::to_string(i + 2), 210 + 5.0f * i));
    calls.clear();
    OpenTrace();

    Touch(Element<void>("FinishLine", "Finish"));
    EXPECT_EQ(ui->GetCurrentState(), UIState::RewardCount);
    EXPECT_FALSE(movement->IsControlEnabled());
    EXPECT_EQ(TraceEvents("finish"), (std::vector<nlohmann::json>{{{"riders", 3}}}));
    Frames(30);
    EXPECT_NEAR(movement->GetNode().Position().x, 0, 1e-3f) << "re-centred for the reward count";

    for (int i = 0; i < 3; ++i) {
        // Checked before each touch, so finishing one rider too early would show here. The count
        // then goes 2, 1, 0.
        EXPECT_EQ(ui->GetCurrentState(), UIState::RewardCount) << i;
        Touch(*platforms[i]->Owner().GetComponentInChildren<engine::BoxCollider>());
        EXPECT_TRUE(Played(*platforms[i])) << i;
        EXPECT_EQ(Riders(), 2 - i);
    }
    EXPECT_EQ(ui->GetCurrentState(), UIState::Finish);
    EXPECT_GE(IndexOf(calls, "analytics.complete level_1"), 0);
    // Three riders at the 10 coins each that BuildLevel sets.
    EXPECT_EQ(Game::Scripts::Core::PlayerDataManager::Instance->Coins(), 30);

    // A platform after the last departure plays nothing and takes nobody.
    Touch(*platforms[3]->Owner().GetComponentInChildren<engine::BoxCollider>());
    EXPECT_FALSE(platforms[3]->Owner().GetComponent<engine::ClipPlayer>()->IsPlaying());
    EXPECT_EQ(ui->GetCurrentState(), UIState::Finish);
    // The fourth touch is still traced, although its platform did not play.
    EXPECT_EQ(TraceEvents("multiplier").size(), 4u);
}

TEST_F(ScooterTest, ARagdollStillOnItsSlotAtTheFinishLineIsThrownOffAndNeitherCountedNorPaid) {
    BuildLevel({.main = {1, 2, 3}});
    StartRun();
    Fill(LevelList("_mainStandPositions"));
    Touch(ObstacleOf(ObstacleType::Common));
    Frames(10);  // the hit has gone through every rider
    // Slot 0 is at z 1, the rearmost, so this is the rider the obstacle knocked limp.
    Person& limp = *LevelList("_mainStandPositions")[0]->StandingPerson();
    ASSERT_TRUE(limp.IsInfinitelyRagdolled());
    ASSERT_EQ(Riders(), 3) << "a ragdoll on its slot still counts during the run";
    movement->GetNode().SetPosition({0, 0, 190});
    std::vector<Multiplier*> platforms;
    for (int i = 0; i < 3; ++i)
        platforms.push_back(&Platform("X" + std::to_string(i + 2), 210 + 5.0f * i));
    OpenTrace();

    Touch(Element<void>("FinishLine", "Finish"));
    EXPECT_TRUE(Dropped(limp));
    // Three riders were aboard, but the limp one is thrown off before the count, which leaves 2.
    EXPECT_EQ(game->CurrentLevel()->Multipliers(), 2);
    EXPECT_EQ(TraceEvents("finish"), (std::vector<nlohmann::json>{{{"riders", 2}}}));
    // All three platforms are touched, but only two riders are left to hop, so the last touch
    // comes after the finish.
    for (Multiplier* platform : platforms)
        Touch(*platform->Owner().GetComponentInChildren<engine::BoxCollider>());
    EXPECT_EQ(ui->GetCurrentState(), UIState::Finish);
    EXPECT_EQ(TraceEvents("hop").size(), 2u) << "the thrown ragdoll never reaches a platform";
    EXPECT_EQ(Game::Scripts::Core::PlayerDataManager::Instance->Coins(), 20)
        << "10 coins for each of 2 riders";
}

TEST_F(ScooterTest, FinishWithoutRidersGoesStraightToFinish) {
    BuildLevel();
    StartRun();
    // With nobody to count, the same contact leads past the reward count, with no platform needed.
    Touch(Element<void>("FinishLine", "Finish"));
    EXPECT_EQ(ui->GetCurrentState(), UIState::Finish);
}

TEST_F(ScooterTest, InstanceAndFollowedNodeAreTheLevelsScooter) {
    BuildLevel();
    // The instance must be the spawned copy, not the template the level was made from.
    EXPECT_EQ(Scooter::Instance.Get(), scooter);
    EXPECT_EQ(scooter->FollowCameraComponent().Get(), &scooter->GetNode());
    EXPECT_EQ(scooter->PeopleHolder().Get(), holder);
}

}  // namespace
}  // namespace game::test
