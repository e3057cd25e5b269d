#include "engine/platform/LineFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

LineFile::~LineFile() {
    Close();
}

std::string LineFile::Open(const std::filesystem::path& path) {
    Close();
    _fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (_fd < 0) return "cannot open " + path.string() + " for writing: " + std::strerror(errno);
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
        const ssize_t written = ::write(_fd, rest.data(), rest.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            Close();
            return false;
        }
        rest.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

}  // namespace engine
