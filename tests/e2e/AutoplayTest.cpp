#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/GameRecords.h"
#include "tests/e2e/RunGame.h"

using e2e::Events;
using e2e::Json;
using e2e::JsonLines;
using e2e::RunGame;
using e2e::TempDir;

namespace {

struct AutoRun {
    e2e::RunResult result;
    std::string traceText;
    std::vector<Json> trace;
    std::string analyticsText;
};

// The shipped game headless under the built-in player, from `data` (kept between runs by the caller).
AutoRun Autoplay(const std::string& data, const std::string& trace, int frames, int seed,
                 const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args{"--headless", "--autoplay", "--frames", std::to_string(frames), "--fixed-dt",
                                  "0.0166667", "--seed", std::to_string(seed), "--data-dir", data, "--trace", trace};
    args.insert(args.end(), extra.begin(), extra.end());
    AutoRun run;
    run.result = RunGame(args);
    run.traceText = e2e::ReadFile(trace);
    run.trace = JsonLines(trace);
    run.analyticsText = e2e::ReadFile(data + "/analytics.jsonl");
    return run;
}

}  // namespace

TEST(Autoplay, TheSameSeedPlaysTheSameRunTwice) {
    TempDir a, b;
    const AutoRun first = Autoplay(a / "data", a / "trace.jsonl", 1500, 11);
    const AutoRun second = Autoplay(b / "data", b / "trace.jsonl", 1500, 11);
    ASSERT_EQ(first.result.exitCode, 0) << first.result.output;
    ASSERT_EQ(second.result.exitCode, 0) << second.result.output;
    ASSERT_FALSE(Events(first.trace, "pickup").empty()) << "the player picked nobody up: nothing was compared";
    EXPECT_EQ(first.traceText, second.traceText);
    EXPECT_EQ(first.analyticsText, second.analyticsText);
}

TEST(Autoplay, HapticsSwitchedOffInTheSavedProgressGiveNoHapticAtAll) {
    TempDir on, off;
    const AutoRun played = Autoplay(on / "data", on / "trace.jsonl", 1500, 3);
    ASSERT_EQ(played.result.exitCode, 0) << played.result.output;
    ASSERT_FALSE(Events(played.trace, "haptic").empty()) << "a run with haptics on must buzz, or this proves nothing";

    ASSERT_EQ(RunGame({"--headless", "--frames", "2", "--data-dir", off / "data"}).exitCode, 0);
    e2e::SetSavedInt(off / "data/progress.db", "HapticEnabled", 0);
    const AutoRun quiet = Autoplay(off / "data", off / "trace.jsonl", 1500, 3);
    ASSERT_EQ(quiet.result.exitCode, 0) << quiet.result.output;
    ASSERT_FALSE(Events(quiet.trace, "pickup").empty());
    EXPECT_EQ(Events(quiet.trace, "haptic"), std::vector<Json>{});
}
