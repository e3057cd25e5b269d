#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace engine::test {

/// The lines of a text file, without their newlines.
inline std::vector<std::string> ReadLines(const std::filesystem::path& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

}  // namespace engine::test
