#include "engine/platform/DataDir.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace engine {

std::filesystem::path DefaultDataDir() {
    // Relative XDG paths are to be ignored, so a stray "XDG_DATA_HOME=data" never scatters saves.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') return std::filesystem::path(xdg) / "hop-on";
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') {
        const passwd* pw = getpwuid(getuid());
        home = pw != nullptr ? pw->pw_dir : nullptr;
    }
    if (home == nullptr || home[0] == '\0') return {};
    return std::filesystem::path(home) / ".local" / "share" / "hop-on";
}

std::string PrepareDataDir(const std::filesystem::path& dir) {
    if (dir.empty()) return "no data folder: set --data-dir, XDG_DATA_HOME or HOME";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return "cannot create data folder " + dir.string() + ": " + ec.message();
    if (!std::filesystem::is_directory(dir, ec)) return "data folder " + dir.string() + " is not a folder";

    // Permission bits do not tell the whole story (root, read-only mounts), so try the real thing.
    const std::filesystem::path probe = dir / (".write-test-" + std::to_string(getpid()));
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return "cannot write in data folder " + dir.string() + ": " + std::strerror(errno);
    }
    ::close(fd);
    std::filesystem::remove(probe, ec);
    return {};
}

void PersistDataDir() {
#if defined(__EMSCRIPTEN__)
    // The page mounts the data folder on the browser's database and copies it there (see index.html).
    EM_ASM({
        if (Module.persistData) Module.persistData();
    });
#endif
}

}  // namespace engine
