#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

/// RGBA8 pixels in memory, rows top to bottom, colour premultiplied by alpha.
struct UIPixels {
    glm::ivec2 size{0};              ///< Width and height.
    std::vector<std::uint8_t> rgba;  ///< size.x * size.y * 4 bytes.
};

/// Reads a PNG (or any format stb_image knows) and premultiplies it; throws std::runtime_error naming the
/// file when it cannot be read.
UIPixels LoadUIPixels(const std::string& path);

/// The next smaller mipmap level: each texel the average of a 2x2 block (sizes halve, rounding down, to at
/// least 1; a side of 1 stays 1).
UIPixels HalfSize(const UIPixels& from);

/// A GL texture the UI draws from (sprites, the white texel behind plain shapes). Needs a current context.
class UITexture {
public:
    /// Uploads premultiplied RGBA pixels.
    explicit UITexture(const UIPixels& pixels);
    ~UITexture();
    UITexture(const UITexture&) = delete;
    UITexture& operator=(const UITexture&) = delete;

    /// The GL texture name.
    unsigned Id() const { return _id; }
    /// Width and height in texels.
    glm::ivec2 Size() const { return _size; }

private:
    unsigned _id = 0;
    glm::ivec2 _size{0};
};

}  // namespace engine
