// Whole-game runs on the small test levels of tests/data/e2e (see build_e2e_levels.py there): the
// scooter's locomotion, the track elements and the passengers, read back from the trace, the analytics
// and the saved progress. One run per level, shared by the tests of its suite.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/GameRecords.h"
#include "tests/e2e/RunGame.h"
#include "tests/e2e/TestLevel.h"

using e2e::Events;
using e2e::FindEvent;
using e2e::FrameOf;
using e2e::Json;
using e2e::LevelRun;
using e2e::TempDir;

namespace {

constexpr double kDt = 0.0166667;
// Press the start button once the game scene is up (the boot scene's loading screen lasts a second).
const std::string kStart = "{\"frame\": 120, \"click\": \"StartButton\"}\n";

Json ReadJson(const std::string& path) {
    return Json::parse(e2e::ReadFile(path));
}

// The fields of the first component of `type` in a template or level file.
Json ComponentOf(const Json& file, const std::string& type) {
    for (const Json& object : file["objects"])
        for (const Json& component : object.value("components", Json::array()))
            if (component["type"] == type) return component;
    ADD_FAILURE() << "no " << type << " in the file";
    return Json::object();
}

const Json& ScooterTemplate() {
    static const Json file = ReadJson(std::string(SCOOTER_ASSETS) + "/templates/scooter/scooter.json");
    return file;
}

Json TestLevelFile(const std::string& name) {
    return ReadJson(std::string(SCOOTER_TEST_DATA) + "/e2e/templates/levels/" + name);
}

double TimeOf(const Json& line) {
    return line.at("time").get<double>();
}

// A drag across the screen at the height of the scooter: down at `x0`, moved in `steps` even steps of
// three frames to `x1`, released three frames later.
std::string Drag(int frame, int x0, int x1, int steps) {
    std::string lines =
        "{\"frame\": " + std::to_string(frame) + ", \"down\": [" + std::to_string(x0) + ", 700]}\n";
    for (int i = 1; i <= steps; ++i)
        lines += "{\"frame\": " + std::to_string(frame + 3 * i) + ", \"move\": [" +
                 std::to_string(x0 + (x1 - x0) * i / steps) + ", 700]}\n";
    return lines + "{\"frame\": " + std::to_string(frame + 3 * (steps + 1)) + ", \"up\": true}\n";
}

// Where the speed ramp that began at the "start" request has carried the scooter by the moment `frame`'s
// steering is read: each frame moves by the speed the ramp set the frame before, and the ramp climbs
// linearly from standing to the initial speed over the gain time.
double RampDistance(int startFrame, int frame, double initSpeed, double gainTime) {
    double z = 0, speed = 0, elapsed = 0;
    for (int f = startFrame; f < frame; ++f) {
        if (f > startFrame) z += speed * kDt;
        if (elapsed < gainTime) speed = initSpeed * elapsed / gainTime;
        elapsed += kDt;
    }
    return z;
}

// ---------------------------------------------------------------------------------------------------------
// Locomotion: a drag during the camera's glide, two people on the road, a short drag and a long one to the
// right after it, a jump pad, then the end of the road.

class Locomotion : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new TempDir;
        const std::string input =
            kStart + Drag(128, 270, 400, 3) + Drag(200, 270, 272, 1) + Drag(230, 270, 520, 5);
        run = new LevelRun(e2e::RideTestLevel(*dir, "templates/levels/e2e_locomotion.json", 1000, input));
    }
    static void TearDownTestSuite() {
        delete run;
        delete dir;
    }
    void SetUp() override { ASSERT_EQ(run->result.exitCode, 0) << run->result.output; }

    static TempDir* dir;
    static LevelRun* run;
};
TempDir* Locomotion::dir = nullptr;
LevelRun* Locomotion::run = nullptr;

TEST_F(Locomotion, ActionPhaseCompletesWhenTheCameraGlideEndsAndOnlyThenSteers) {
    const Json action = FindEvent(run->trace, "state", {{"new", "ActionPhase"}});
    const Json settled = FindEvent(run->trace, "transition", {{"state", "ActionPhase"}});
    ASSERT_FALSE(action.is_null()) << "the start button was not pressed";
    ASSERT_FALSE(settled.is_null()) << "the camera never settled on the run";

    double glide = -1;
    const Json camera = ComponentOf(TestLevelFile("e2e_locomotion.json"), "CameraSettings");
    for (const Json& framing : camera["_cameraPositions"])
        if (framing["UIState"] == "ActionPhase") glide = framing["TransitionTime"].get<double>();
    ASSERT_GT(glide, 0.1);
    EXPECT_NEAR(TimeOf(settled) - TimeOf(action), glide, 1.5 * kDt);

    // The drag made while the camera glided moved nothing; the two after it did.
    const std::vector<Json> steers = Events(run->trace, "steer");
    ASSERT_EQ(steers.size(), 2u);
    EXPECT_GT(FrameOf(steers[0]), FrameOf(settled));
}

TEST_F(Locomotion, PushOffStartsTheSpeedRampAndTheScooterRollsAtTheRampedSpeed) {
    const Json action = FindEvent(run->trace, "state", {{"new", "ActionPhase"}});
    const std::vector<Json> starts = Events(run->trace, "speed", {{"request", "start"}});
    ASSERT_EQ(starts.size(), 1u);
    // The push-off is the driver's clip kicking off, not the button press itself.
    EXPECT_GT(FrameOf(starts[0]), FrameOf(action));

    const Json speed = ComponentOf(ScooterTemplate(), "SpeedController");
    const double initSpeed = speed["_initSpeed"].get<double>();
    const double gainTime = speed["_speedGainTime"].get<double>();
    const std::vector<Json> steers = Events(run->trace, "steer");
    ASSERT_EQ(steers.size(), 2u);
    for (const Json& steer : steers) {
        const double expected = RampDistance(FrameOf(starts[0]), FrameOf(steer), initSpeed, gainTime);
        // Two frames of travel: the leaning frames of a drag move a little less far forward.
        EXPECT_NEAR(steer["z"].get<double>(), expected, 2 * initSpeed * kDt) << steer;
    }
    // Past the ramp the scooter holds the initial speed (short of it by under one frame's share).
    const double rate = (steers[1]["z"].get<double>() - steers[0]["z"].get<double>()) /
                        (TimeOf(steers[1]) - TimeOf(steers[0]));
    EXPECT_GT(rate, initSpeed * (1 - 2 * kDt / gainTime));
    EXPECT_LE(rate, initSpeed * 1.001);
}

TEST_F(Locomotion, DragMovesTheScooterSidewaysAndStopsExactlyAtTheSideLimit) {
    const std::vector<Json> steers = Events(run->trace, "steer");
    ASSERT_EQ(steers.size(), 2u);
    const float limit = ComponentOf(ScooterTemplate(), "ScooterMovement")["_sideLimits"]["To"].get<float>();
    const float shortDrag = steers[0]["x"].get<float>();
    EXPECT_GT(shortDrag, 0.0f);
    EXPECT_LT(shortDrag, limit);
    // Dragged far past the edge: held on the limit itself, not beyond or short of it.
    EXPECT_EQ(steers[1]["x"].get<float>(), limit);
}

TEST_F(Locomotion, JumpPadGivesOneJumpAndOneLandingThatShakesTheCamera) {
    const std::vector<Json> jumps = Events(run->trace, "jump");
    const std::vector<Json> lands = Events(run->trace, "land");
    ASSERT_EQ(jumps.size(), 1u);
    ASSERT_EQ(lands.size(), 1u);
    EXPECT_GT(FrameOf(jumps[0]), FrameOf(Events(run->trace, "steer").back()));
    EXPECT_GT(FrameOf(lands[0]), FrameOf(jumps[0]));
    EXPECT_GE(lands[0]["shakes"].get<int>(), 1) << "the landing did not shake the camera";
    // The driver and every rider on a main slot play their landing in the same frame. Nobody leaves the
    // scooter on this road, so the main riders are those picked up onto main slots before the landing.
    int mainRiders = 0;
    for (const Json& pickup : Events(run->trace, "pickup"))
        if (FrameOf(pickup) < FrameOf(lands[0]) && pickup["placed"] == "main") ++mainRiders;
    ASSERT_EQ(mainRiders, 2) << "both people on the road ride on main slots when the scooter lands";
    const std::vector<Json> told = Events(run->trace, "riders land");
    ASSERT_EQ(told.size(), 1u) << "the riders were not told of the landing";
    EXPECT_EQ(FrameOf(told[0]), FrameOf(lands[0]));
    EXPECT_EQ(told[0]["told"].get<int>(), 1 + mainRiders);
}

TEST_F(Locomotion, TheEndOfTheRoadGivesOneFallAndNoLanding) {
    const std::vector<Json> falls = Events(run->trace, "fall");
    ASSERT_EQ(falls.size(), 1u) << "riding over the whole road, only the gap after it drops the scooter";
    const std::vector<Json> lands = Events(run->trace, "land");
    ASSERT_FALSE(lands.empty());
    EXPECT_GT(FrameOf(falls[0]), FrameOf(lands.back()));
    EXPECT_TRUE(FindEvent(run->trace, "state", {{"new", "Lose"}}).is_null());
}

// ---------------------------------------------------------------------------------------------------------
// Track and passengers: two riders on the road, a drag to the left edge, a gate pair (+5 left, -3 right), a
// nitro pad and a cone on the left, the finish and its platforms.

constexpr int kCoinsPerRider = 7;

class TrackRun : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new TempDir;
        run = new LevelRun(e2e::RideTestLevel(*dir, "templates/levels/e2e_track.json", 1000,
                                              kStart + Drag(280, 270, 70, 4), kCoinsPerRider));
    }
    static void TearDownTestSuite() {
        delete run;
        delete dir;
    }
    void SetUp() override { ASSERT_EQ(run->result.exitCode, 0) << run->result.output; }

    static TempDir* dir;
    static LevelRun* run;
};
TempDir* TrackRun::dir = nullptr;
LevelRun* TrackRun::run = nullptr;

// Riders aboard (standing and hanging) after everything traced up to and including `frame`.
std::optional<int> RidersAt(const std::vector<Json>& trace, int frame) {
    std::optional<int> riders;
    for (const Json& line : Events(trace, "riders"))
        if (FrameOf(line) <= frame) riders = line["standing"].get<int>() + line["hanging"].get<int>();
    return riders;
}

TEST_F(TrackRun, GatePairIsEnteredThroughOneEntranceOnly) {
    const std::vector<Json> gates = Events(run->trace, "gate");
    ASSERT_EQ(gates.size(), 1u);
    EXPECT_EQ(gates[0]["entrance"], "Left");
    EXPECT_EQ(gates[0]["operation"], "Plus");
    EXPECT_EQ(gates[0]["value"], 5);
    EXPECT_EQ(gates[0]["before"], 2);
    EXPECT_EQ(gates[0]["after"], 7);
}

TEST_F(TrackRun, NitroPadSpeedsUpOnceAndIsGone) {
    const std::vector<Json> nitros = Events(run->trace, "nitro");
    ASSERT_EQ(nitros.size(), 1u) << "the pad is taken away on the first contact";
    const std::vector<Json> gains = Events(run->trace, "speed", {{"request", "gain"}});
    ASSERT_EQ(gains.size(), 1u);
    EXPECT_EQ(FrameOf(gains[0]), FrameOf(nitros[0]));
}

TEST_F(TrackRun, CommonObstacleSlowsTheScooterAndRagdollsTheRearmostRider) {
    const std::vector<Json> hits = Events(run->trace, "obstacle");
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0]["type"], "Common");
    const std::vector<Json> drops = Events(run->trace, "speed", {{"request", "drop"}});
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(FrameOf(drops[0]), FrameOf(hits[0]));

    // The rearmost occupied slot, by the slots' places on the scooter; ties go to the earlier list.
    std::map<std::string, double> slotZ;
    for (const Json& object : ScooterTemplate()["objects"])
        slotZ[object["name"].get<std::string>()] =
            object.value("position", Json::array({0, 0, 0}))[2].get<double>();
    std::string rearmost;
    for (const Json& pickup : Events(run->trace, "pickup")) {
        if (FrameOf(pickup) > FrameOf(hits[0]) || !pickup.contains("slot")) continue;
        const std::string slot = pickup["slot"];
        if (rearmost.empty() || slotZ.at(slot) < slotZ.at(rearmost) - 0.01) rearmost = slot;
    }
    ASSERT_FALSE(rearmost.empty()) << "nobody aboard when the cone was hit";
    const std::vector<Json> ragdolls = Events(run->trace, "ragdoll");
    ASSERT_EQ(ragdolls.size(), 1u) << "one rider goes limp, the others only shake";
    EXPECT_EQ(ragdolls[0]["slot"], rearmost);
    EXPECT_EQ(FrameOf(ragdolls[0]), FrameOf(hits[0]));
    EXPECT_TRUE(FindEvent(run->trace, "state", {{"new", "Lose"}}).is_null());
}

TEST_F(TrackRun, RidersFillTheMainLayerFirstThenTheSideLayersAndTheScooterGrows) {
    const std::vector<Json> pickups = Events(run->trace, "pickup");
    const Json holder = ComponentOf(ScooterTemplate(), "PeopleHolder");
    const size_t mainSlots = holder["_mainStandPositions"].size();
    ASSERT_EQ(pickups.size(), 7u) << "two riders on the road and five from the gate";
    ASSERT_GT(pickups.size(), mainSlots);
    for (size_t i = 0; i < pickups.size(); ++i) {
        EXPECT_EQ(pickups[i]["placed"], i < mainSlots ? "main" : "side") << pickups[i];
        if (i < mainSlots) {
            EXPECT_EQ(pickups[i]["slot"], "Main" + std::to_string(i + 1));
        }
    }
    // The first side rider lengthens the scooter, and the camera backs off by the holder's zoom, once.
    const Json firstSide = pickups[mainSlots];
    const std::vector<Json> resizes = Events(run->trace, "resize");
    ASSERT_FALSE(resizes.empty());
    EXPECT_EQ(resizes[0]["usage"], "SideLayer");
    EXPECT_GT(resizes[0]["size"].get<int>(), 1) << "the deck keeps its length with side riders on it";
    EXPECT_EQ(FrameOf(resizes[0]), FrameOf(firstSide));
    const std::vector<Json> zooms = Events(run->trace, "zoom");
    ASSERT_EQ(zooms.size(), 1u);
    EXPECT_FLOAT_EQ(zooms[0]["distance"].get<float>(), holder["_zoomOnExtendScooter"].get<float>());
    EXPECT_EQ(FrameOf(zooms[0]), FrameOf(firstSide));
    EXPECT_EQ(RidersAt(run->trace, FrameOf(firstSide)), 7);
}

TEST_F(TrackRun, FinishBooksTheRidersAndEachPlatformTakesOneUntilTheLastEndsTheLevel) {
    const std::vector<Json> finishes = Events(run->trace, "finish");
    ASSERT_EQ(finishes.size(), 1u);
    const int booked = finishes[0]["riders"];
    ASSERT_GT(booked, 0);
    // Standing plus hanging riders when the line is crossed, limp ones already sent off.
    EXPECT_EQ(RidersAt(run->trace, FrameOf(finishes[0])), booked);
    const Json count = FindEvent(run->trace, "state", {{"new", "RewardCount"}});
    ASSERT_FALSE(count.is_null());
    EXPECT_EQ(FrameOf(count), FrameOf(finishes[0]));

    const std::vector<Json> platforms = Events(run->trace, "multiplier");
    const std::vector<Json> hops = Events(run->trace, "hop");
    ASSERT_EQ(platforms.size(), static_cast<size_t>(booked));
    ASSERT_EQ(hops.size(), platforms.size());
    for (size_t i = 0; i < platforms.size(); ++i) {
        EXPECT_EQ(platforms[i]["value"], static_cast<int>(i + 1));
        EXPECT_EQ(FrameOf(hops[i]), FrameOf(platforms[i]));
        EXPECT_EQ(RidersAt(run->trace, FrameOf(platforms[i])), booked - static_cast<int>(i) - 1)
            << platforms[i];
    }
    const Json won = FindEvent(run->trace, "state", {{"new", "Finish"}});
    ASSERT_FALSE(won.is_null()) << "the last departure did not end the level";
    EXPECT_EQ(won["old"], "RewardCount");
    EXPECT_EQ(FrameOf(won), FrameOf(platforms.back()));

    ASSERT_EQ(run->analytics.size(), 2u);
    EXPECT_EQ(run->analytics[1]["status"], "complete");
    EXPECT_EQ(e2e::SavedInt(run->progress, "Coins"), booked * kCoinsPerRider);
    EXPECT_EQ(e2e::SavedInt(run->progress, "Level"), 1);
}

// ---------------------------------------------------------------------------------------------------------
// A wall across the road with one rider aboard.

TEST(FatalObstacle, ExplodesTheScooterThrowsEveryoneOffAndLoses) {
    TempDir dir;
    const LevelRun run = e2e::RideTestLevel(dir, "templates/levels/e2e_fatal.json", 450, kStart);
    ASSERT_EQ(run.result.exitCode, 0) << run.result.output;
    ASSERT_FALSE(FindEvent(run.trace, "pickup", {{"placed", "main"}}).is_null());

    const std::vector<Json> hits = Events(run.trace, "obstacle");
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0]["type"], "Fatal");
    const Json boom = FindEvent(run.trace, "explode");
    const Json lost = FindEvent(run.trace, "state", {{"new", "Lose"}});
    ASSERT_FALSE(boom.is_null());
    ASSERT_FALSE(lost.is_null());
    EXPECT_EQ(FrameOf(boom), FrameOf(hits[0]));
    EXPECT_EQ(FrameOf(lost), FrameOf(hits[0]));
    EXPECT_FALSE(FindEvent(run.trace, "fly", {{"type", "Player"}}).is_null()) << "the driver stayed on";
    EXPECT_FALSE(FindEvent(run.trace, "fly", {{"type", "Mob"}}).is_null()) << "the rider stayed on";
    EXPECT_EQ(RidersAt(run.trace, FrameOf(hits[0])), 0);
    EXPECT_TRUE(FindEvent(run.trace, "finish").is_null());
    EXPECT_TRUE(FindEvent(run.trace, "state", {{"new", "Finish"}}).is_null());

    ASSERT_EQ(run.analytics.size(), 2u);
    EXPECT_EQ(run.analytics[1]["status"], "fail");
    EXPECT_EQ(run.analytics[1]["progression"], "level_1");
    EXPECT_EQ(e2e::SavedInt(run.progress, "Coins").value_or(0), 0);
}

TEST(TestLevels, EveryTestLevelPassesTheDataCheck) {
    for (const char* level : {"e2e_locomotion.json", "e2e_track.json", "e2e_fatal.json"}) {
        SCOPED_TRACE(level);
        TempDir dir;
        const std::string assets = e2e::MakeTestAssets(dir, std::string("templates/levels/") + level, 10);
        const e2e::RunResult r = e2e::RunGame({"--check-data", "--assets", assets});
        EXPECT_EQ(r.exitCode, 0) << r.output;
    }
}

}  // namespace
