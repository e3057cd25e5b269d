// The SPEED upgrade in play: the levels bought, as saved, make the scooter ride faster by the step the game
// scene gives, up to its limit, and the game stays winnable at the fastest pace.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/e2e/GameRecords.h"
#include "tests/e2e/RunGame.h"

using e2e::Events;
using e2e::FrameOf;
using e2e::Json;
using e2e::JsonLines;
using e2e::RunGame;
using e2e::TempDir;

namespace {

// The shipped game scene's SpeedUpgrade fields.
Json PaceData() {
    const Json game = Json::parse(e2e::ReadFile(std::string(SCOOTER_ASSETS) + "/scenes/game.json"));
    for (const Json& object : game["objects"])
        for (const Json& c : object.value("components", Json::array()))
            if (c.value("type", "") == "SpeedUpgrade") return c;
    return nullptr;
}

// The built-in player through `levels` levels with `upgrades` SPEED levels saved; the trace.
std::vector<Json> Ride(int upgrades, int levels) {
    TempDir dir;
    EXPECT_EQ(RunGame({"--headless", "--frames", "2", "--data-dir", dir / "data"}).exitCode, 0);
    e2e::SetSavedInt(dir / "data/progress.db", "UpgradeElement", upgrades);
    const e2e::RunResult run = RunGame({"--headless", "--autoplay", "--levels", std::to_string(levels),
                                        "--frames", "60000", "--fixed-dt", "0.0166667", "--seed", "7",
                                        "--data-dir", dir / "data", "--trace", dir / "trace.jsonl"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return JsonLines(dir / "trace.jsonl");
}

// Frames from the push-off to the finish line of the first level.
int RideFrames(const std::vector<Json>& trace) {
    const std::vector<Json> starts = Events(trace, "speed", {{"request", "start"}});
    const std::vector<Json> finishes = Events(trace, "finish");
    if (starts.empty() || finishes.empty()) return -1;
    return FrameOf(finishes.front()) - FrameOf(starts.front());
}

}  // namespace

TEST(SpeedUpgrade, EachLevelBoughtShortensTheRideByThePaceStepUpToTheLimit) {
    const Json pace = PaceData();
    ASSERT_FALSE(pace.is_null()) << "the game scene has no SpeedUpgrade";
    const float step = pace.value("_paceStep", 0.0f);
    const int limit = pace.value("_maxLevels", 0);
    ASSERT_GT(step, 0);
    ASSERT_GE(limit, 2);

    const int plain = RideFrames(Ride(0, 1));
    ASSERT_GT(plain, 0) << "the first level was not ridden to its finish";
    // Beyond the limit (a damaged save) rides as the limit does; a negative count as none.
    const int owned[] = {1, 2, limit, limit + 4, -2};
    for (int n : owned) {
        SCOPED_TRACE(n);
        const int frames = RideFrames(Ride(n, 1));
        ASSERT_GT(frames, 0);
        const float expected = 1 + step * static_cast<float>(std::clamp(n, 0, limit));
        // The ramps at the start and after each pad scale too, so the ride is the pace's share of the plain
        // one to within a frame or two of rounding per hundred.
        EXPECT_NEAR(static_cast<float>(plain) / static_cast<float>(frames), expected, 0.02f);
    }
}

TEST(SpeedUpgrade, EveryLevelIsStillWonAtTheFastestPace) {
    const Json pace = PaceData();
    ASSERT_FALSE(pace.is_null());
    const std::vector<Json> trace = Ride(pace.value("_maxLevels", 0), 15);
    EXPECT_EQ(Events(trace, "state", {{"new", "Lose"}}), std::vector<Json>{});
    EXPECT_EQ(Events(trace, "finish").size(), 15u);
    EXPECT_EQ(Events(trace, "state", {{"new", "Finish"}}).size(), 15u);
}
