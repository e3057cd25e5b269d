#pragma once

// Runs the scooter binary with a bound on its wall time, collecting what it printed and how it ended, for
// runs that might hang or die of a signal.

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace e2e {

struct BoundedResult {
    int exitCode = -1;      // -1 when the process died of a signal or was stopped
    int signal = 0;         // the signal that ended it, if any
    bool timedOut = false;  // still running at the bound, then killed
    std::string output;     // standard output and standard error, interleaved
};

/// Waits for child `pid` until `deadline`, then kills it; records how it ended in `r` (any record with
/// `exitCode`, `signal` and `timedOut`).
template <typename Result>
void WaitUntil(pid_t pid, std::chrono::steady_clock::time_point deadline, Result& r) {
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            r.timedOut = true;
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!r.timedOut && WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
    if (!r.timedOut && WIFSIGNALED(status)) r.signal = WTERMSIG(status);
}

/// Starts `scooter` with `args` and kills it if it runs past `limit`. `inChild` (if set) runs in the
/// child before the game starts, e.g. to change user, and may only make system calls. The offscreen video
/// driver keeps it off any display.
inline BoundedResult RunBounded(const std::vector<std::string>& args, std::chrono::seconds limit,
                                const std::function<void()>& inChild = {}) {
    BoundedResult r;
    char name[] = "/tmp/scooter-e2e-out-XXXXXX";
    const int out = mkstemp(name);
    if (out < 0) return r;
    unlink(name);
    // Everything the child needs is built before the fork: runs start from several threads at once, and a
    // child of a threaded process may not allocate.
    std::vector<char*> argv{const_cast<char*>(SCOOTER_BIN)};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::string offscreen = "SDL_VIDEODRIVER=offscreen";
    std::vector<char*> env{offscreen.data()};
    for (char** e = environ; *e != nullptr; ++e)
        if (std::string_view(*e).substr(0, 16) != "SDL_VIDEODRIVER=") env.push_back(*e);
    env.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        if (inChild) inChild();
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        execve(argv[0], argv.data(), env.data());
        _exit(127);
    }
    WaitUntil(pid, std::chrono::steady_clock::now() + limit, r);
    char buffer[4096];
    for (ssize_t n; (n = pread(out, buffer, sizeof buffer, static_cast<off_t>(r.output.size()))) > 0;)
        r.output.append(buffer, static_cast<size_t>(n));
    close(out);
    return r;
}

/// How a bounded run ended, for failure messages.
inline std::string Describe(const BoundedResult& r) {
    if (r.timedOut) return "timed out; output:\n" + r.output;
    if (r.signal != 0) return "killed by signal " + std::to_string(r.signal) + "; output:\n" + r.output;
    return "exit " + std::to_string(r.exitCode) + "; output:\n" + r.output;
}

}  // namespace e2e
