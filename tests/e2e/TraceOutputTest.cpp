// The trace goes wherever --trace points, pipes included: a reader that stops early ends the trace with
// one message, never the game (no SIGPIPE death, no hang reopening the pipe).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/BoundedRun.h"
#include "tests/e2e/RunGame.h"

namespace fs = std::filesystem;

namespace {

struct PipedRun {
    int exitCode = -1;
    int signal = 0;
    bool timedOut = false;
    std::string received;  // what the reader got before it went away
    std::string errors;    // the game's standard error
};

// Runs a level with its trace going to `traceTarget`; `openReader` gives the read end the test takes
// 200 bytes from before closing it, and `stdoutFd` (or -1) becomes the game's standard output.
PipedRun RunWithReader(const std::string& traceTarget, int stdoutFd, const std::function<int()>& openReader) {
    PipedRun r;
    char name[] = "/tmp/scooter-e2e-err-XXXXXX";
    const int err = mkstemp(name);
    unlink(name);
    e2e::TempDir dir;
    const std::string data = dir / "data";
    const pid_t pid = fork();
    if (pid == 0) {
        if (stdoutFd >= 0) dup2(stdoutFd, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        execl(SCOOTER_BIN, SCOOTER_BIN, "--headless", "--autoplay", "--levels", "1", "--fixed-dt",
              "0.0166667", "--seed", "7", "--data-dir", data.c_str(), "--trace", traceTarget.c_str(),
              nullptr);
        _exit(127);
    }
    if (stdoutFd >= 0) close(stdoutFd);
    const int reader = openReader();
    char buffer[200];
    size_t got = 0;
    while (reader >= 0 && got < sizeof buffer) {
        const ssize_t n = read(reader, buffer + got, sizeof buffer - got);
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    r.received.assign(buffer, got);
    if (reader >= 0) close(reader);

    e2e::WaitUntil(pid, std::chrono::steady_clock::now() + std::chrono::seconds(120), r);
    char text[4096];
    for (ssize_t n; (n = pread(err, text, sizeof text, static_cast<off_t>(r.errors.size()))) > 0;)
        r.errors.append(text, static_cast<size_t>(n));
    close(err);
    return r;
}

size_t CountLines(const std::string& text, const std::string& containing) {
    size_t count = 0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.find(containing) != std::string::npos) ++count;
    return count;
}

}  // namespace

TEST(TraceOutput, ReaderThatStopsEarlyEndsTheTraceNotTheGame) {
    struct Case {
        const char* name;
        bool namedPipe;  // else /dev/stdout into a pipe
    };
    for (const Case c : {Case{"/dev/stdout into a pipe", false}, Case{"a named pipe", true}}) {
        SCOPED_TRACE(c.name);
        e2e::TempDir dir;
        const std::string fifo = dir / "trace.fifo";
        PipedRun run;
        if (c.namedPipe) {
            ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
            run = RunWithReader(fifo, -1, [&fifo] { return open(fifo.c_str(), O_RDONLY); });
        } else {
            // Close-on-exec, so the game holds no read end of its own.
            int fds[2];
            ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
            run = RunWithReader("/dev/stdout", fds[1], [&fds] { return fds[0]; });
        }
        EXPECT_FALSE(run.timedOut) << run.errors;
        EXPECT_EQ(run.signal, 0) << run.errors;
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_TRUE(run.received.starts_with("{\"frame\":")) << run.received;
        EXPECT_EQ(CountLines(run.errors, "tracing stopped"), 1u) << run.errors;
        EXPECT_EQ(CountLines(run.errors, "Broken pipe"), 1u) << run.errors;
    }
}
