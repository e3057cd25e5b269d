#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/GameRecords.h"
#include "tests/e2e/RunGame.h"

using e2e::FindEvent;
using e2e::Json;
using e2e::JsonLines;
using e2e::RunGame;
using e2e::SetSavedInt;
using e2e::TempDir;

namespace {

struct PlayRun {
    e2e::RunResult result;
    std::vector<Json> trace;
    std::vector<Json> analytics;
};

// Boots the shipped game headless, taps the start button once the game scene is up and rides for `frames`.
PlayRun PlayFromBoot(TempDir& dir, int frames) {
    const std::string input = dir / "input.jsonl";
    // The boot scene's loading screen lasts a second; the game scene is up well before frame 120.
    e2e::WriteFile(input, "{\"frame\": 120, \"click\": \"StartButton\"}\n");
    PlayRun run;
    run.result = RunGame({"--headless", "--frames", std::to_string(frames), "--fixed-dt", "0.0166667", "--seed", "7",
                          "--data-dir", dir / "data", "--input", input, "--trace", dir / "trace.jsonl"});
    run.trace = JsonLines(dir / "trace.jsonl");
    run.analytics = JsonLines(dir / "data/analytics.jsonl");
    return run;
}

}  // namespace

TEST(PlayLevel, ShippedDataPassesTheDataCheck) {
    const auto r = RunGame({"--check-data"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST(PlayLevel, StartButtonRidesTheFirstLevelToTheFinish) {
    TempDir dir;
    const PlayRun run = PlayFromBoot(dir, 1200);
    ASSERT_EQ(run.result.exitCode, 0) << run.result.output;

    const Json level = FindEvent(run.trace, "level", {{"number", 1}});
    ASSERT_FALSE(level.is_null()) << "no level spawned";
    const Json start = FindEvent(run.trace, "state", {{"new", "Start"}});
    const Json action = FindEvent(run.trace, "state", {{"new", "ActionPhase"}});
    ASSERT_FALSE(start.is_null());
    ASSERT_FALSE(action.is_null()) << "the start button was not pressed";
    EXPECT_GE(action["frame"].get<int>(), 120);
    EXPECT_FALSE(FindEvent(run.trace, "haptic", {{"kind", "medium"}}).is_null());
    EXPECT_FALSE(FindEvent(run.trace, "transition", {{"state", "ActionPhase"}}).is_null())
        << "the camera never settled on the run";

    ASSERT_FALSE(run.analytics.empty());
    EXPECT_EQ(run.analytics.front()["status"], "start");
    EXPECT_EQ(run.analytics.front()["progression"], "level_1");

    // The scooter crosses the line and the run ends in the reward count or the win screen, never a loss.
    EXPECT_FALSE(FindEvent(run.trace, "finish").is_null()) << "the finish line was not reached";
    const Json won = FindEvent(run.trace, "state", {{"new", "Finish"}});
    EXPECT_FALSE(won.is_null() && FindEvent(run.trace, "state", {{"new", "RewardCount"}}).is_null());
    EXPECT_TRUE(FindEvent(run.trace, "state", {{"new", "Lose"}}).is_null());
}

TEST(PlayLevel, SavedLevelNumberChoosesTheLevelAndItsAnalyticsName) {
    TempDir dir;
    ASSERT_EQ(RunGame({"--headless", "--frames", "2", "--data-dir", dir / "data"}).exitCode, 0);
    SetSavedInt(dir / "data/progress.db", "Level", 4);
    const PlayRun run = PlayFromBoot(dir, 200);
    ASSERT_EQ(run.result.exitCode, 0) << run.result.output;
    const Json level = FindEvent(run.trace, "level");
    ASSERT_FALSE(level.is_null());
    EXPECT_EQ(level["number"], 5);
    // One tutorial, then two regular levels in a cycle: the fifth level is the second regular one again.
    EXPECT_EQ(level["template"], "Level03");
    ASSERT_FALSE(run.analytics.empty());
    EXPECT_EQ(run.analytics.front()["progression"], "level_5");
}
