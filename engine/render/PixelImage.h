#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

namespace engine {

/// An RGBA8 picture read back from the screen, rows from the top (the UI image component is ui/Image.h).
struct PixelImage {
    /// Width in pixels.
    int width = 0;
    /// Height in pixels.
    int height = 0;
    /// width × height × 4 bytes, top row first.
    std::vector<std::uint8_t> pixels;

    /// The pixel at (x, y) from the top left, channels 0..255.
    glm::u8vec4 At(int x, int y) const;
    /// Writes a PNG file; false when the file cannot be written.
    bool WritePng(const std::string& path) const;
};

}  // namespace engine
