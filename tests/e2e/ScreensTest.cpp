#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/GameRecords.h"
#include "tests/e2e/RunGame.h"

using e2e::Events;
using e2e::FrameOf;
using e2e::FindEvent;
using e2e::Json;
using e2e::JsonLines;
using e2e::RunGame;
using e2e::SavedInt;
using e2e::SetSavedInt;
using e2e::TempDir;

namespace {

// The game scene is up from about frame 62 (the boot scene's second of loading screen).
constexpr int kGameUp = 100;

// A copy of the shipped assets under `dir` whose first level (the first tutorial of the game scene's level list)
// also holds the objects of a fixture under tests/data/screens/ (hung under the level's root).
std::string AssetsWithFirstLevelFixture(const TempDir& dir, const std::string& fixture) {
    const std::filesystem::path assets = dir.Path() / "assets";
    std::filesystem::copy(SCOOTER_ASSETS, assets, std::filesystem::copy_options::recursive);
    std::string first;
    const Json game = Json::parse(e2e::ReadFile((assets / "scenes/game.json").string()));
    for (const Json& object : game["objects"])
        for (const Json& c : object.value("components", Json::array()))
            if (c.value("type", "") == "LevelsContainer") first = c["_listTutors"].at(0)["template"];
    EXPECT_FALSE(first.empty()) << "the game scene lists no first level";
    const std::string levelPath = (assets / first).string();
    Json level = Json::parse(e2e::ReadFile(levelPath));
    const Json extra = Json::parse(e2e::ReadFile(std::string(SCOOTER_TEST_DATA) + "/screens/" + fixture));
    for (const Json& object : extra["objects"])
        level["objects"].push_back(object);
    e2e::WriteFile(levelPath, level.dump(1));
    return assets.string();
}

// A script that taps the start button, then taps `button` every few frames from `from` to `to`. A tap on a
// button that is not on screen does nothing, so the first tap that lands is the first moment it was there.
std::string TapScript(const std::string& button, int from, int to) {
    std::string script = "{\"frame\": 120, \"click\": \"StartButton\"}\n";
    for (int frame = from; frame <= to; frame += 5)
        script += "{\"frame\": " + std::to_string(frame) + ", \"click\": \"" + button + "\"}\n";
    return script;
}

struct GameRun {
    e2e::RunResult result;
    std::vector<Json> trace;
};

GameRun Play(const TempDir& dir, const std::vector<std::string>& extra, int frames) {
    std::vector<std::string> args = {
        "--headless", "--frames",   std::to_string(frames), "--fixed-dt", "0.0166667",        "--seed",
        "7",          "--data-dir", dir / "data",           "--trace",    dir / "trace.jsonl"};
    args.insert(args.end(), extra.begin(), extra.end());
    GameRun run;
    run.result = RunGame(args);
    run.trace = JsonLines(dir / "trace.jsonl");
    return run;
}

}  // namespace

TEST(Screens, WonLevelFliesEveryCoinHomeThenCollectBringsTheNextLevel) {
    TempDir dir;
    e2e::WriteFile(dir / "input.jsonl", TapScript("ContinueButton", 300, 1400));
    const GameRun run = Play(dir, {"--input", dir / "input.jsonl"}, 1500);
    ASSERT_EQ(run.result.exitCode, 0) << run.result.output;

    const Json finish = FindEvent(run.trace, "finish");
    ASSERT_FALSE(finish.is_null()) << "the finish line was not reached";
    const int riders = finish["riders"].get<int>();
    ASSERT_GT(riders, 0) << "nobody reached the multipliers, so the reward count is not exercised";
    const Json won = FindEvent(run.trace, "state", {{"new", "Finish"}});
    ASSERT_FALSE(won.is_null()) << "the reward count never ended";

    const Json burst = FindEvent(run.trace, "coins");
    ASSERT_FALSE(burst.is_null()) << "no coins were spawned";
    const int spawned = burst["spawned"].get<int>();
    EXPECT_GE(spawned, 10);
    EXPECT_LE(spawned, 14);
    const Json collect = FindEvent(run.trace, "collect");
    ASSERT_FALSE(collect.is_null()) << "the coin flight never ended";

    // Nothing else plays haptics while the coins fly: one light haptic per coin, none missing, none extra.
    int light = 0;
    for (const Json& h : Events(run.trace, "haptic", {{"kind", "light"}}))
        if (FrameOf(h) >= FrameOf(burst) && FrameOf(h) <= FrameOf(collect)) ++light;
    EXPECT_EQ(light, spawned);

    // The balance booked on entering Finish is the award the screen flew in; the counter shows it once the
    // last coin is home, not before.
    const int award = 10 * riders;
    EXPECT_EQ(collect["coins"], award);
    const std::vector<Json> counters = Events(run.trace, "counter");
    bool shownBeforeCollect = false, shownAtCollect = false;
    for (const Json& c : counters) {
        if (c["text"] != std::to_string(award)) continue;
        shownBeforeCollect = shownBeforeCollect || FrameOf(c) < FrameOf(collect);
        shownAtCollect = shownAtCollect || FrameOf(c) == FrameOf(collect);
    }
    EXPECT_FALSE(shownBeforeCollect);
    EXPECT_TRUE(shownAtCollect);

    // The collect button was tapped every few frames all along; only once it appeared did a tap land.
    const Json next = FindEvent(run.trace, "level", {{"number", 2}});
    ASSERT_FALSE(next.is_null()) << "the collect button did not bring the next level";
    EXPECT_GT(FrameOf(next), FrameOf(collect));
    EXPECT_LE(FrameOf(next), FrameOf(collect) + 6);
    const Json restart = Events(run.trace, "state", {{"new", "Start"}}).back();
    EXPECT_EQ(FrameOf(restart), FrameOf(next));
    const Json lastCounter = counters.back();
    EXPECT_GE(FrameOf(lastCounter), FrameOf(next));
    EXPECT_EQ(lastCounter["text"], std::to_string(award));
    EXPECT_EQ(SavedInt(dir / "data/progress.db", "Coins"), award);
    EXPECT_EQ(SavedInt(dir / "data/progress.db", "Level"), 1);
}

TEST(Screens, UpgradeButtonBuysOnlyWhatTheBalanceCovers) {
    struct Case {
        const char* name;
        int coins;
        int taps;  // taps on the upgrade button, a few frames apart
        int expectCoins;
        int expectUpgrades;
    };
    // Prices 100, 250, 500, ...: with 300 coins the second tap finds the button greyed out.
    const Case cases[] = {
        {"one bought, the next too dear", 300, 2, 200, 1},
        {"exactly the price", 100, 1, 0, 1},
        {"short of the first price", 99, 1, 99, 0},
        {"two in a row", 350, 2, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ASSERT_EQ(RunGame({"--headless", "--frames", "2", "--data-dir", dir / "data"}).exitCode, 0);
        SetSavedInt(dir / "data/progress.db", "Coins", c.coins);
        std::string script;
        for (int i = 0; i < c.taps; ++i)
            script += "{\"frame\": " + std::to_string(kGameUp + 10 * i) + ", \"click\": \"UpgradeButton\"}\n";
        e2e::WriteFile(dir / "input.jsonl", script);
        const GameRun run = Play(dir, {"--input", dir / "input.jsonl"}, kGameUp + 10 * c.taps + 10);
        ASSERT_EQ(run.result.exitCode, 0) << run.result.output;

        EXPECT_EQ(SavedInt(dir / "data/progress.db", "Coins").value_or(-1), c.expectCoins);
        EXPECT_EQ(SavedInt(dir / "data/progress.db", "UpgradeElement").value_or(0), c.expectUpgrades);
        EXPECT_EQ(static_cast<int>(Events(run.trace, "upgrade").size()), c.expectUpgrades);
        // Each purchase is heard with the button's click; a greyed-out button takes no tap and stays silent.
        EXPECT_EQ(static_cast<int>(Events(run.trace, "sound", {{"name", "upgrade"}}).size()),
                  c.expectUpgrades);
        EXPECT_EQ(static_cast<int>(Events(run.trace, "sound", {{"name", "button"}}).size()),
                  c.expectUpgrades);
        // The counter follows each purchase at once.
        EXPECT_EQ(Events(run.trace, "counter").back()["text"], std::to_string(c.expectCoins));
        // Buying is not starting: the run never begins.
        EXPECT_TRUE(FindEvent(run.trace, "state", {{"new", "ActionPhase"}}).is_null());
    }
}

TEST(Screens, LostRunsTryAgainButtonReplaysTheSameLevel) {
    TempDir dir;
    const std::string assets = AssetsWithFirstLevelFixture(dir, "fatal_wall.json");
    e2e::WriteFile(dir / "input.jsonl", TapScript("ContinueButton", 200, 800));
    const GameRun run = Play(dir, {"--assets", assets, "--input", dir / "input.jsonl"}, 900);
    ASSERT_EQ(run.result.exitCode, 0) << run.result.output;

    const Json lost = FindEvent(run.trace, "state", {{"new", "Lose"}});
    ASSERT_FALSE(lost.is_null()) << "the wall did not end the run";
    const std::vector<Json> levels = Events(run.trace, "level");
    ASSERT_EQ(levels.size(), 2u) << "the try-again button did not bring a level back";
    EXPECT_EQ(levels[1]["number"], 1);
    EXPECT_GT(FrameOf(levels[1]), FrameOf(lost));
    EXPECT_EQ(SavedInt(dir / "data/progress.db", "Level").value_or(0), 0);
}
