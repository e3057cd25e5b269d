#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace engine::test {

/// A fresh folder under the system temp folder, removed with everything in it at the end of the test.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "hop-on-test-XXXXXX").string();
        _path = ::mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    /// The folder.
    const std::filesystem::path& Path() const { return _path; }
    /// A path inside the folder.
    std::filesystem::path operator/(const std::string& name) const { return _path / name; }
    /// Writes `text` to the file `name` inside the folder, making the folders on its way.
    void Write(const std::string& name, const std::string& text) const {
        const std::filesystem::path path = _path / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

private:
    std::filesystem::path _path;
};

}  // namespace engine::test
