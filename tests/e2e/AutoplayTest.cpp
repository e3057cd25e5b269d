/*
 * Plays whole runs of the real game with its built-in player and judges them by what they leave
 * behind: the exit code, the trace records, the analytics lines and the values in progress.db. A
 * test picks a data folder and a trace path inside its own TempDir, passes them to Autoplay and
 * asserts on the AutoRun it gets back. The data folder is what carries state from run to run, so
 * separate folders give independent runs and the same folder twice gives a restart. Exit codes are
 * asserted before the records, because a run that failed may have left them short.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/GameRecords.h"
#include "tests/e2e/RunGame.h"
#include "tests/e2e/TestLevel.h"

using e2e::Events;
using e2e::Json;
using e2e::JsonLines;
using e2e::RunGame;
using e2e::TempDir;

namespace {

// One finished run. `traceText` and `trace` come from the same file: the raw text serves exact
// comparison, the parsed records serve searches by event.
struct AutoRun {
    e2e::RunResult result;
    std::string traceText;
    std::vector<Json> trace;
    std::string analyticsText;
};

// The shipped game headless under the built-in player, from `data` (kept between runs by the caller).
AutoRun Autoplay(const std::string& data, const std::string& trace, int frames, int seed,
                 const std::vector<std::string>& extra = {}) {
    // The fixed step of 0.0166667 is a sixtieth of a second, so frame counts translate to game
    // time whatever the machine's speed: 1500 frames are 25 seconds.
    std::vector<std::string> args{"--headless", "--autoplay", "--frames", std::to_string(frames),
                                  "--fixed-dt", "0.0166667",  "--seed",   std::to_string(seed),
                                  "--data-dir", data,         "--trace",  trace};
    args.insert(args.end(), extra.begin(), extra.end());
    AutoRun run;
    // RunGame has to return before the files are read, since the game writes them during the run.
    run.result = RunGame(args);
    run.traceText = e2e::ReadFile(trace);
    run.trace = JsonLines(trace);
    run.analyticsText = e2e::ReadFile(data + "/analytics.jsonl");
    return run;
}

}  // namespace

TEST(Autoplay, TheSameSeedPlaysTheSameRunTwice) {
    // Two folders, so that the second run does not start from the progress the first one saved.
    TempDir a, b;
    const AutoRun first = Autoplay(a / "data", a / "trace.jsonl", 1500, 11);
    const AutoRun second = Autoplay(b / "data", b / "trace.jsonl", 1500, 11);
    ASSERT_EQ(first.result.exitCode, 0) << first.result.output;
    ASSERT_EQ(second.result.exitCode, 0) << second.result.output;
    ASSERT_FALSE(Events(first.trace, "pickup").empty())
        << "the player picked nobody up: nothing was compared";
    // Compared as raw text, so a wall-clock time or a temporary path written to either file would
    // break this test.
    EXPECT_EQ(first.traceText, second.traceText);
    EXPECT_EQ(first.analyticsText, second.analyticsText);
}

TEST(Autoplay, HapticsSwitchedOffInTheSavedProgressGiveNoHapticAtAll) {
    TempDir on, off;
    const AutoRun played = Autoplay(on / "data", on / "trace.jsonl", 1500, 3);
    ASSERT_EQ(played.result.exitCode, 0) << played.result.output;
    ASSERT_FALSE(Events(played.trace, "haptic").empty())
        << "a run with haptics on must buzz, or this proves nothing";

    // A two-frame run without the player lets the game set up the folder first; the setting is
    // then edited in the progress.db it left.
    ASSERT_EQ(RunGame({"--headless", "--frames", "2", "--data-dir", off / "data"}).exitCode, 0);
    e2e::SetSavedInt(off / "data/progress.db", "HapticEnabled", 0);
    const AutoRun quiet = Autoplay(off / "data", off / "trace.jsonl", 1500, 3);
    ASSERT_EQ(quiet.result.exitCode, 0) << quiet.result.output;
    // The quiet run must still pick people up, or the missing haptics would only show that nothing
    // happened.
    ASSERT_FALSE(Events(quiet.trace, "pickup").empty());
    EXPECT_EQ(Events(quiet.trace, "haptic"), std::vector<Json>{});
}

TEST(Autoplay, WinsEveryLevelInARowBookingEachAwardAndAdvancing) {
    TempDir dir;
    // 60000 frames are 1000 seconds of game time, about 66 for each of the 15 levels.
    const AutoRun run = Autoplay(dir / "data", dir / "trace.jsonl", 60000, 7, {"--levels", "15"});
    ASSERT_EQ(run.result.exitCode, 0) << run.result.output;
    EXPECT_EQ(Events(run.trace, "state", {{"new", "Lose"}}), std::vector<Json>{});
    const std::vector<Json> levels = Events(run.trace, "level");
    const std::vector<Json> finishes = Events(run.trace, "finish");
    // The loop below pairs levels[i] with finishes[i], so both counts must be right before it
    // indexes them.
    ASSERT_EQ(levels.size(), 15u);
    ASSERT_EQ(finishes.size(), 15u) << "a level was not finished";
    EXPECT_EQ(Events(run.trace, "state", {{"new", "Finish"}}).size(), 15u);
    // Summed from the trace and then compared with the saved total: 7 riders at a factor of 2 add
    // 7 * 10 * 2 = 140.
    int expectedCoins = 0;
    for (size_t i = 0; i < levels.size(); ++i) {
        EXPECT_EQ(levels[i]["number"], static_cast<int>(i) + 1);
        EXPECT_GT(finishes[i]["riders"].get<int>(), 0) << levels[i]["template"];
        // The game scene's coins per rider, times the level's own factor (the bonus level pays more).
        expectedCoins += finishes[i]["riders"].get<int>() * 10 * e2e::AwardFactor(levels[i]["template"]);
    }
    // The saved value is the number of the last level won, so the next start would play level 16.
    EXPECT_EQ(e2e::SavedInt(dir / "data/progress.db", "Level"), 15);
    EXPECT_EQ(e2e::SavedInt(dir / "data/progress.db", "Coins"), expectedCoins);
    // Each attempt is one start and one complete event, numbered as the player sees them.
    const std::vector<Json> analytics = JsonLines(dir / "data/analytics.jsonl");
    // 15 levels with two events each make 30, which puts the start of level 15 at index 28 and its
    // completion at 29.
    ASSERT_EQ(analytics.size(), 30u);
    EXPECT_EQ(analytics[28]["progression"], "level_15");
    EXPECT_EQ(analytics[29]["status"], "complete");
}

TEST(Autoplay, ProgressSurvivesARestart) {
    TempDir dir;
    const AutoRun first = Autoplay(dir / "data", dir / "first.jsonl", 20000, 5, {"--levels", "2"});
    ASSERT_EQ(first.result.exitCode, 0) << first.result.output;
    const auto coins = e2e::SavedInt(dir / "data/progress.db", "Coins");
    ASSERT_EQ(e2e::SavedInt(dir / "data/progress.db", "Level"), 2);
    // Besides proving that something was earned, this makes the later `*coins` valid, as a missing
    // value counts as 0 and stops here.
    ASSERT_GT(coins.value_or(0), 0);

    // The same data folder makes this a restart, while the new seed and trace file keep it from
    // being a replay of the first run.
    const AutoRun second = Autoplay(dir / "data", dir / "second.jsonl", 20000, 6, {"--levels", "1"});
    ASSERT_EQ(second.result.exitCode, 0) << second.result.output;
    const Json level = e2e::FindEvent(second.trace, "level");
    ASSERT_FALSE(level.is_null());
    EXPECT_EQ(level["number"], 3) << "the restarted game must go on from the saved level";
    const Json finish = e2e::FindEvent(second.trace, "finish");
    ASSERT_FALSE(finish.is_null());
    // No award factor is applied here, so the sum relies on level 3 paying the plain 10 coins per
    // rider.
    EXPECT_EQ(e2e::SavedInt(dir / "data/progress.db", "Coins"), *coins + finish["riders"].get<int>() * 10);
    EXPECT_EQ(e2e::SavedInt(dir / "data/progress.db", "Level"), 3);
}

TEST(Autoplay, RetriesALostLevelOnlyOnceTheLosePanelHasFadedInAndKeepsTheProgress) {
    TempDir dir;
    // The test level's wall spans the road: the player cannot steer round it.
    const std::string assets = e2e::MakeTestAssets(dir, "templates/levels/e2e_fatal.json", 10);
    const AutoRun run = Autoplay(dir / "data", dir / "trace.jsonl", 700, 7, {"--assets", assets});
    ASSERT_EQ(run.result.exitCode, 0) << run.result.output;
    const std::vector<Json> losses = Events(run.trace, "state", {{"new", "Lose"}});
    const std::vector<Json> levels = Events(run.trace, "level");
    ASSERT_FALSE(losses.empty());
    ASSERT_GE(levels.size(), 2u) << "the lost level was not tried again";
    EXPECT_EQ(levels[1]["number"], levels[0]["number"]);
    // A key that was never written counts as 0, so the check holds whether or not the game saved
    // anything after the loss.
    EXPECT_EQ(e2e::SavedInt(dir / "data/progress.db", "Level").value_or(0), 0);
    EXPECT_EQ(e2e::SavedInt(dir / "data/progress.db", "Coins").value_or(0), 0);

    // The lose panel holds back while the scooter blows apart; a finger cannot tap it before it shows.
    const Json clip =
        Json::parse(e2e::ReadFile(std::string(SCOOTER_ASSETS) + "/animation/clips/ui/ShowLosePanel.json"));
    // The time comes from the animation clip itself: the last key of the alpha curve, whose first
    // element is its time in seconds. Changing the clip therefore moves the bound with it.
    float shownAt = 0.0f;
    for (const Json& track : clip["tracks"])
        if (track.value("property", "") == "CanvasGroup.alpha") shownAt = track["curves"][0].back()[0];
    // If no track matched, `shownAt` would still be 0 and the bound below would accept an instant
    // retry.
    ASSERT_GT(shownAt, 0.5f);
    const int retryFrame = e2e::FrameOf(levels[1]);
    // Seconds become frames at 60 per second, less one for rounding: a fade ending at 1.5 seconds
    // asks for at least 89 frames between loss and retry.
    EXPECT_GE(retryFrame - e2e::FrameOf(losses[0]), static_cast<int>(shownAt * 60.0f) - 1);
}
