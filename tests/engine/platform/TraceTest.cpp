#include "engine/platform/Trace.h"

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/PrefsStore.h"
#include "tests/engine/platform/ReadLines.h"
#include "tests/engine/platform/TempDir.h"
#include "tests/helpers/FreshContext.h"

namespace engine {
namespace {

using test::ReadLines;
using test::TempDir;

TEST(Trace, WritesStampedLinesInOrderWithTheirFields) {
    TempDir dir;
    Trace trace;
    ASSERT_EQ(trace.Open(dir / "trace.jsonl"), "");
    TraceStamp now{12, 0.2};
    trace.SetClock([&now] { return now; });
    trace.Event("state", {{"new", "ActionPhase"}, {"old", "Start"}});
    now = {13, 0.25};
    trace.Event("nitro");
    trace.Event("gate", {{"value", 5}, {"frame", 999}, {"event", "forged"}});
    trace.Event("zoom", 2.5);
    const nlohmann::json sorted = {{"b", 1}, {"a", 2}};
    trace.Event("plain json", sorted);
    EXPECT_EQ(ReadLines(dir / "trace.jsonl"),
              (std::vector<std::string>{
                  R"({"frame":12,"time":0.2,"event":"state","new":"ActionPhase","old":"Start"})",
                  R"({"frame":13,"time":0.25,"event":"nitro"})",
                  R"({"frame":13,"time":0.25,"event":"gate","value":5})",
                  R"({"frame":13,"time":0.25,"event":"zoom","value":2.5})",
                  R"({"frame":13,"time":0.25,"event":"plain json","a":2,"b":1})",
              }));
}

TEST(Trace, ClosedSinkWritesNothingAndReopeningStartsAFreshFile) {
    test::FreshContext fresh;
    TempDir dir;
    Trace trace;
    EXPECT_FALSE(trace.IsOpen());
    trace.Event("ignored");  // must not crash or create anything
    ASSERT_EQ(trace.Open(dir / "t.jsonl"), "");
    trace.Event("first");
    trace.Close();
    trace.Event("after close");
    EXPECT_EQ(ReadLines(dir / "t.jsonl").size(), 1u);
    ASSERT_EQ(trace.Open(dir / "t.jsonl"), "");
    trace.Event("second run");
    EXPECT_EQ(ReadLines(dir / "t.jsonl"),
              (std::vector<std::string>{R"({"frame":0,"time":0.0,"event":"second run"})"}));
}

TEST(Trace, WithoutAClockStampsFromTheEngineTime) {
    TempDir dir;
    test::FreshContext fresh;
    Time::BeginFrame(0.0625f);
    Time::BeginFrame(0.0625f);
    Trace trace;
    ASSERT_EQ(trace.Open(dir / "t.jsonl"), "");
    trace.Event("tick");
    const std::string expected =
        R"({"frame":)" + std::to_string(Time::FrameCount()) + R"(,"time":0.125,"event":"tick"})";
    EXPECT_EQ(ReadLines(dir / "t.jsonl"), (std::vector<std::string>{expected}));
}

TEST(Trace, UnopenablePathIsOneError) {
    TempDir dir;
    Trace trace;
    const std::string error = trace.Open(dir / "missing-folder" / "t.jsonl");
    EXPECT_NE(error.find("missing-folder"), std::string::npos) << error;
    EXPECT_FALSE(trace.IsOpen());
}

// The services trace what the game asked of them, so whole-game runs can be checked from the trace.
TEST(Trace, ServicesReportSavesAnalyticsAndHaptics) {
    TempDir dir;
    Trace& trace = Trace::Instance();
    ASSERT_EQ(trace.Open(dir / "trace.jsonl"), "");
    trace.SetClock([] { return TraceStamp{3, 0.05}; });
    {
        PrefsStore prefs;
        ASSERT_TRUE(prefs.Open(dir / "data").ok);
        prefs.SetInt("Coins", 30);
        FileAnalytics analytics(dir / "data", [] { return 0.05; });
        analytics.Initialize();
        analytics.ProgressionEvent(ProgressionStatus::Fail, "level_2");
        GamepadHaptics haptics;
        haptics.Play(HapticKind::Medium);
    }
    trace.Close();
    trace.SetClock({});
    EXPECT_EQ(ReadLines(dir / "trace.jsonl"),
              (std::vector<std::string>{
                  R"({"frame":3,"time":0.05,"event":"save","key":"Coins","value":30})",
                  R"({"frame":3,"time":0.05,"event":"analytics","status":"fail","progression":"level_2"})",
                  R"({"frame":3,"time":0.05,"event":"haptic","kind":"medium"})",
              }));
}

}  // namespace
}  // namespace engine
