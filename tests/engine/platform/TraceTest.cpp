/*
 * Checks the JSON-lines trace: the exact text of each line, where its frame and time come from,
 * and how opening and writing fail. Most tests open a Trace on a file in a temporary folder, send
 * events and compare the lines read back. One drives the shared instance through the services that
 * report to it. The pipe tests use child processes or a time limit, because a broken pipe can kill
 * a process and opening a named pipe can block.
 */
#include "engine/platform/Trace.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/PrefsStore.h"
#include "tests/engine/platform/InChild.h"
#include "tests/engine/platform/ReadLines.h"
#include "tests/engine/platform/TempDir.h"
#include "tests/helpers/FreshContext.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using test::InChild;
using test::ReadLines;
using test::TempDir;

TEST(Trace, WritesStampedLinesInOrderWithTheirFields) {
    TempDir dir;
    Trace trace;
    ASSERT_EQ(trace.Open(dir / "trace.jsonl"), "");
    TraceStamp now{12, 0.2};
    // The clock holds a reference to `now`, so assigning to it below changes the stamp of the
    // events that follow.
    trace.SetClock([&now] { return now; });
    trace.Event("state", {{"new", "ActionPhase"}, {"old", "Start"}});
    now = {13, 0.25};
    trace.Event("nitro");
    // "frame" and "event" belong to the stamp. Fields with those names are dropped, leaving only
    // "value" in the line, so a caller cannot overwrite them.
    trace.Event("gate", {{"value", 5}, {"frame", 999}, {"event", "forged"}});
    // A bare value instead of a field list is written under the key "value".
    trace.Event("zoom", 2.5);
    // nlohmann::json keeps object keys sorted, so "a" comes out before "b" although "b" was given
    // first.
    const nlohmann::json sorted = {{"b", 1}, {"a", 2}};
    trace.Event("plain json", sorted);
    // The trace is still open here, so every event must reach the file as it is written, without
    // waiting for Close.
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
    // A single line shows that reopening emptied the file instead of appending. The stamp is zero
    // because no clock is set and the fresh context has begun no frame.
    EXPECT_EQ(ReadLines(dir / "t.jsonl"),
              (std::vector<std::string>{R"({"frame":0,"time":0.0,"event":"second run"})"}));
}

TEST(Trace, WithoutAClockStampsFromTheEngineTime) {
    TempDir dir;
    test::FreshContext fresh;
    // Two steps of 0.0625 make 0.125. Both are exact in binary, so the time can be compared as
    // text without rounding.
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
    // Open does not create missing parent folders. It returns a message naming the path, where
    // success returns an empty string.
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
        // The services live only in this block, so they are gone before the trace closes. Opening
        // the store and initializing analytics add no lines: exactly three are expected, one per
        // request.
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
    // The instance outlives this test. Without clearing the clock, later events would still be
    // stamped with frame 3 and time 0.05.
    trace.SetClock({});
    EXPECT_EQ(ReadLines(dir / "trace.jsonl"),
              (std::vector<std::string>{
                  R"({"frame":3,"time":0.05,"event":"save","key":"Coins","value":30})",
                  R"({"frame":3,"time":0.05,"event":"analytics","status":"fail","progression":"level_2"})",
                  R"({"frame":3,"time":0.05,"event":"haptic","kind":"medium"})",
              }));
}

// Each case runs in a child: a write into a pipe nobody reads raises SIGPIPE, which would end the whole
// test program rather than fail one test.
TEST(Trace, ReaderThatGoesAwayEndsTracingWithOneWarningNotTheProcess) {
    // The child answers with a string: empty when every step held, otherwise a note on the step
    // that failed.
    const std::string answer = InChild([]() -> std::string {
        std::vector<std::string> warnings;
        Log::SetSink([&warnings](LogLevel level, const std::string& line) {
            if (level == LogLevel::Warning) warnings.push_back(line);
        });
        int fds[2];
        if (pipe(fds) != 0) return "no pipe";
        // On Linux, opening this path gives the trace its own descriptor for the pipe's write end,
        // so closing fds[1] below does not close the trace's end.
        const std::string path = "/proc/self/fd/" + std::to_string(fds[1]);
        Trace trace;
        if (std::string error = trace.Open(path); !error.empty()) return error;
        trace.Event("read");
        char buffer[256];
        // Reading one line first proves the pipe worked, so the failure later comes from the
        // reader leaving.
        if (read(fds[0], buffer, sizeof buffer) <= 0) return "the first line did not arrive";
        close(fds[0]);
        close(fds[1]);
        // The first failed write must end tracing, and the other two must then be ignored. That is
        // why three events may leave only one warning.
        for (int i = 0; i < 3; ++i)
            trace.Event("unread");
        if (trace.IsOpen()) return "still tracing into a pipe nobody reads";
        if (warnings.size() != 1) return std::to_string(warnings.size()) + " warnings";
        if (warnings[0].find("tracing stopped") == std::string::npos ||
            warnings[0].find(path) == std::string::npos)
            return "warning: " + warnings[0];
        return {};
    });
    EXPECT_EQ(answer, "");
}

TEST(Trace, NamedPipeIsOpenedOnceForItsReader) {
    TempDir dir;
    const fs::path fifo = dir / "trace.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    // The child traces while the parent reads. Two processes are needed because each end of a
    // named pipe normally waits for the other to open.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Trace trace;
        // _exit skips destructors, so the child's copy of `dir` does not delete the folder the
        // parent still uses. Code 3 marks a failed open and shows up in the status below.
        if (!trace.Open(fifo).empty()) _exit(3);
        trace.SetClock([] { return TraceStamp{1, 0.5}; });
        trace.Event("first");
        trace.Event("second");
        trace.Close();
        _exit(0);
    }
    // Like `cat`: read until the writer closes, then go away.
    const int fd = open(fifo.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    std::string text;
    char buffer[256];
    // read returns 0 once no writer has the pipe open. If the tracer closed and reopened it, this
    // loop could end early and miss lines.
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    close(fd);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // WNOHANG makes waitpid return 0 while the child is still running, so the loop can watch the
    // deadline instead of blocking on a stuck child.
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            // Waits for the killed child so that no zombie remains. The status then reports a
            // signal, so the exit check below fails too.
            waitpid(child, &status, 0);
            ADD_FAILURE() << "the tracer hung after its reader went away";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Tells a normal exit with code 0 from death by a signal such as SIGPIPE.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_EQ(
        text,
        "{\"frame\":1,\"time\":0.5,\"event\":\"first\"}\n{\"frame\":1,\"time\":0.5,\"event\":\"second\"}\n");
}

TEST(Trace, NamedPipeWithoutAReaderIsAnErrorAfterABoundedWait) {
    TempDir dir;
    const fs::path fifo = dir / "trace.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    Trace trace;
    const auto start = std::chrono::steady_clock::now();
    // Nobody opens the read end, and a plain blocking open for writing would wait forever. The 200
    // ms argument bounds that wait.
    const std::string error = trace.Open(fifo, std::chrono::milliseconds(200));
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_NE(error.find("cannot open trace file " + fifo.string()), std::string::npos) << error;
    EXPECT_NE(error.find("nobody reads"), std::string::npos) << error;
    EXPECT_FALSE(trace.IsOpen());
    // The lower bound shows that Open kept waiting for a late reader instead of giving up at once.
    // The upper one is loose, to tolerate a slow machine.
    EXPECT_GE(waited, std::chrono::milliseconds(200));
    EXPECT_LT(waited, std::chrono::seconds(5));
}

}  // namespace
}  // namespace engine
