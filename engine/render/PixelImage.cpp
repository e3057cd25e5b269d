/*
 * Looks up and saves pixels stored as four consecutive bytes each, with no padding between rows.
 */
#include "engine/render/PixelImage.h"

#include <stb_image_write.h>

namespace engine {

glm::u8vec4 PixelImage::At(int x, int y) const {
    // x and y must lie inside the picture. At width 10, (3, 2) starts at byte 92.
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
}

bool PixelImage::WritePng(const std::string& path) const {
    // The encoder trusts the dimensions it is given, so they must match the buffer.
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<std::size_t>(width) * height * 4)
        return false;
    return stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4) != 0;
}

}  // namespace engine
