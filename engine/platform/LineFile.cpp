#include "engine/platform/LineFile.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace engine {
namespace {

// Writes with SIGPIPE held back in this thread: a reader that went away is then an EPIPE error rather
// than the end of the game. The signal the write raised is taken off again, unless one was already due.
ssize_t WriteWithoutSigpipe(int fd, const char* data, size_t size) {
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    sigset_t old;
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &old);
    sigset_t due;
    sigpending(&due);
    const bool wasDue = sigismember(&due, SIGPIPE) == 1;
    const ssize_t written = ::write(fd, data, size);
    const int error = errno;
    if (written < 0 && error == EPIPE && !wasDue) {
        const timespec now{};
        while (sigtimedwait(&pipeSignal, nullptr, &now) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    errno = error;
    return written;
}

}  // namespace

LineFile::~LineFile() {
    Close();
}

std::string LineFile::Open(const std::filesystem::path& path, Mode mode,
                           std::chrono::milliseconds readerWait) {
    Close();
    _error.clear();
    const int flags =
        O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | (mode == Mode::Append ? O_APPEND : O_TRUNC);
    // Without O_NONBLOCK, opening a named pipe waits for a reader with no end; with it, the open fails
    // at once until one comes, so the wait has a bound.
    const auto deadline = std::chrono::steady_clock::now() + readerWait;
    while ((_fd = ::open(path.c_str(), flags, 0644)) < 0) {
        if (errno == EINTR) continue;
        if (errno != ENXIO || std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (_fd < 0) {
        _error = errno == ENXIO ? "a named pipe that nobody reads" : std::strerror(errno);
        return "cannot open " + path.string() + " for writing: " + _error;
    }
    // Writes block as usual: a slow reader slows the game rather than losing lines.
    ::fcntl(_fd, F_SETFL, ::fcntl(_fd, F_GETFL) & ~O_NONBLOCK);
    return {};
}

void LineFile::Close() {
    if (_fd >= 0) ::close(_fd);
    _fd = -1;
}

bool LineFile::Append(std::string_view line) {
    if (_fd < 0) return false;
    // One buffer, one write: with O_APPEND the line lands whole, and nothing sits in a user-space
    // buffer waiting for a flush that a killed process never does.
    std::string buffer;
    buffer.reserve(line.size() + 1);
    buffer.append(line);
    buffer.push_back('\n');
    std::string_view rest = buffer;
    while (!rest.empty()) {
        const ssize_t written = WriteWithoutSigpipe(_fd, rest.data(), rest.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            _error = written < 0 ? std::strerror(errno) : "nothing was written";
            Close();
            return false;
        }
        rest.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

}  // namespace engine
