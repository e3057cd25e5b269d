#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

/// An append-only text file written one whole line per system call, so every line is in the file
/// (and complete) as soon as Append returns, even if the process is killed right after. A pipe whose
/// reader has gone makes Append fail, never ends the process.
class LineFile {
public:
    /// How an existing file is treated on opening.
    enum class Mode { Append, Truncate };

    /// A closed file; Append does nothing.
    LineFile() = default;
    /// Closes the file.
    ~LineFile();
    LineFile(const LineFile&) = delete;
    LineFile& operator=(const LineFile&) = delete;

    /// Opens `path`, creating it; a named pipe is waited on for a reader for at most `readerWait`.
    /// Returns an empty string or one line saying why not.
    std::string Open(const std::filesystem::path& path, Mode mode = Mode::Append,
                     std::chrono::milliseconds readerWait = std::chrono::seconds(10));
    /// Closes the file.
    void Close();
    /// True while a file is open.
    bool IsOpen() const { return _fd >= 0; }
    /// Writes `line` and a newline; false (and the file closed, see Error) if the write failed.
    bool Append(std::string_view line);
    /// Why the last Open or Append failed (empty if none did).
    const std::string& Error() const { return _error; }

private:
    int _fd = -1;
    std::string _error;
};

}  // namespace engine
