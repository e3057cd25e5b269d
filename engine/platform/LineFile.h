#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

/// An append-only text file written one whole line per system call, so every line is in the file
/// (and complete) as soon as Append returns, even if the process is killed right after.
class LineFile {
public:
    /// A closed file; Append does nothing.
    LineFile() = default;
    /// Closes the file.
    ~LineFile();
    LineFile(const LineFile&) = delete;
    LineFile& operator=(const LineFile&) = delete;

    /// Opens `path` for appending, creating it; returns an empty string or one line saying why not.
    std::string Open(const std::filesystem::path& path);
    /// Closes the file.
    void Close();
    /// True while a file is open.
    bool IsOpen() const { return _fd >= 0; }
    /// Writes `line` and a newline; false (and the file closed) if the write failed.
    bool Append(std::string_view line);

private:
    int _fd = -1;
};

}  // namespace engine
