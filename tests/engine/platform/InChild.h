#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace engine::test {

/// Runs `check` in a forked child and returns its answer: empty, or what went wrong, plus how the child
/// ended if that was not a plain exit 0 (a signal that would have ended the whole test program).
inline std::string InChild(const std::function<std::string()>& check) {
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        const std::string answer = check();
        if (!answer.empty() && write(fds[1], answer.data(), answer.size()) < 0) _exit(4);
        _exit(0);
    }
    close(fds[1]);
    std::string answer;
    char buffer[512];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status)) answer += " (child killed by signal " + std::to_string(WTERMSIG(status)) + ")";
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
        answer += " (child exit " + std::to_string(WEXITSTATUS(status)) + ")";
    return answer;
}

}  // namespace engine::test
