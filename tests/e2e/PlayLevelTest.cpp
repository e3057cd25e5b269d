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
    run.result =
        RunGame({"--headless", "--frames", std::to_string(frames), "--fixed-dt", "0.0166667", "--seed", "7",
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
    // Four tutorials, then twelve regular levels in a cycle, with the bonus at every fifth number: the
    // trophy road's four stops and its bonus stop.
    struct Case {
        int saved;
        const char* level;
    };
    for (const Case& c : {Case{3, "Tutorial04"}, Case{4, "Bonus"}, Case{5, "Level01"}, Case{21, "Level02"},
                          Case{24, "Bonus"}}) {
        TempDir dir;
        ASSERT_EQ(RunGame({"--headless", "--frames", "2", "--data-dir", dir / "data"}).exitCode, 0);
        SetSavedInt(dir / "data/progress.db", "Level", c.saved);
        const PlayRun run = PlayFromBoot(dir, 200);
        ASSERT_EQ(run.result.exitCode, 0) << run.result.output;
        const Json level = FindEvent(run.trace, "level");
        ASSERT_FALSE(level.is_null());
        EXPECT_EQ(level["number"], c.saved + 1);
        EXPECT_EQ(level["template"], c.level) << "saved level " << c.saved;
        ASSERT_FALSE(run.analytics.empty());
        EXPECT_EQ(run.analytics.front()["progression"], "level_" + std::to_string(c.saved + 1));
    }
}

// The whole loop on the first tutorial, which is won riding straight: the riders that cross the line hop
// onto the multiplier row one by one, the last hop ends the count, the win books the award, and the win
// screen's button brings up the next level.
TEST(PlayLevel, RunEndsOnTheMultiplierRowBooksTheAwardAndContinueBringsTheNextLevel) {
    TempDir dir;
    const std::string input = dir / "input.jsonl";
    e2e::WriteFile(input,
                   "{\"frame\": 120, \"click\": \"StartButton\"}\n"
                   "{\"frame\": 1000, \"click\": \"ContinueButton\"}\n");
    const auto result =
        RunGame({"--headless", "--frames", "1100", "--fixed-dt", "0.0166667", "--seed", "7", "--data-dir",
                 dir / "data", "--input", input, "--trace", dir / "trace.jsonl"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<Json> trace = JsonLines(dir / "trace.jsonl");

    const Json finish = FindEvent(trace, "finish");
    ASSERT_FALSE(finish.is_null()) << "the finish line was not reached";
    const int riders = finish["riders"].get<int>();
    ASSERT_GE(riders, 1);
    const Json count = FindEvent(trace, "state", {{"new", "RewardCount"}});
    const Json won = FindEvent(trace, "state", {{"new", "Finish"}, {"old", "RewardCount"}});
    ASSERT_FALSE(count.is_null());
    ASSERT_FALSE(won.is_null()) << "the reward count never ended";
    // One platform per rider, and the last one ends the count in its own frame.
    EXPECT_EQ(static_cast<int>(e2e::Events(trace, "multiplier").size()), riders);
    EXPECT_EQ(static_cast<int>(e2e::Events(trace, "hop").size()), riders);
    Json lastHop;
    for (const Json& line : trace)
        if (line["event"] == "hop") lastHop = line;
    EXPECT_EQ(lastHop["frame"], won["frame"]);
    EXPECT_TRUE(FindEvent(trace, "state", {{"new", "Lose"}}).is_null());

    const std::string db = dir / "data/progress.db";
    EXPECT_EQ(e2e::SavedInt(db, "Coins"), 10 * riders) << "ten coins a rider";
    EXPECT_EQ(e2e::SavedInt(db, "Level"), 1);
    const std::vector<Json> analytics = JsonLines(dir / "data/analytics.jsonl");
    ASSERT_EQ(analytics.size(), 2u);
    EXPECT_EQ(analytics[1]["status"], "complete");
    EXPECT_EQ(analytics[1]["progression"], "level_1");

    const Json next = FindEvent(trace, "level", {{"number", 2}});
    ASSERT_FALSE(next.is_null()) << "the continue button did not bring the next level";
    EXPECT_EQ(next["template"], "Tutorial02");
    EXPECT_GE(next["frame"].get<int>(), 1000);
    const Json start = FindEvent(trace, "state", {{"new", "Start"}, {"old", "Finish"}});
    ASSERT_FALSE(start.is_null());
    EXPECT_EQ(start["frame"], next["frame"]);
}
