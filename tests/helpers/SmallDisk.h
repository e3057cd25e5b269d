#pragma once

// A small file system that a test can fill to the last byte, for runs on a full disk.

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace test_helpers {

/// Mounts a 512 KB file system at `dir` (created if needed) in a mount namespace of the calling process
/// alone, so nothing outlives the process. Without root, a user namespace of its own may mount. Empty
/// when mounted, else why not. Unsharing needs a process with one thread.
inline std::string MountSmallDisk(const std::filesystem::path& dir) {
    if (unshare(CLONE_NEWNS) != 0) {
        const uid_t uid = getuid();
        const gid_t gid = getgid();
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return std::string("unshare: ") + std::strerror(errno);
        std::ofstream("/proc/self/setgroups") << "deny";
        std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
        std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
    }
    if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("private mounts: ") + std::strerror(errno);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=512k") != 0)
        return std::string("mount: ") + std::strerror(errno);
    return {};
}

/// Fills the disk that holds `dir` to its last byte with the file `dir/filler`; removing it frees the disk.
inline std::filesystem::path FillDisk(const std::filesystem::path& dir) {
    const std::filesystem::path filler = dir / "filler";
    std::FILE* file = std::fopen(filler.c_str(), "wb");
    if (file == nullptr) return filler;
    const std::string block(4096, 'x');
    while (std::fwrite(block.data(), 1, block.size(), file) == block.size()) {
    }
    // Whatever fits of a last partial block.
    while (std::fputc('x', file) != EOF && std::fflush(file) == 0) {
    }
    std::fclose(file);
    return filler;
}

}  // namespace test_helpers
