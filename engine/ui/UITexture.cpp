/*
 * Loads images as premultiplied RGBA, builds their smaller mipmap levels on the CPU and uploads
 * the whole chain as a GL texture. LoadUIPixels() and HalfSize() touch memory only, while
 * UITexture needs a current context to be created and destroyed. Averaging in HalfSize() is right
 * only for premultiplied texels, so pixels from elsewhere must be premultiplied before they reach
 * it.
 */
#include "engine/ui/UITexture.h"

#include <algorithm>
#include <stdexcept>

#include <stb_image.h>

#include "engine/render/GLApi.h"

namespace engine {

UIPixels LoadUIPixels(const std::string& path) {
    int width = 0;
    int height = 0;
    int channels = 0;
    // The final 4 makes stb_image return four channels whatever the file holds, so the size
    // computation below is valid for grey or RGB images too.
    stbi_uc* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!data) {
        const char* reason = stbi_failure_reason();
        throw std::runtime_error("cannot read image " + path + ": " + (reason ? reason : "unknown error"));
    }
    UIPixels pixels;
    pixels.size = {width, height};
    pixels.rgba.assign(data, data + static_cast<size_t>(width) * height * 4);
    stbi_image_free(data);
    // Premultiplied texels filter without dark fringes where opaque and transparent texels meet.
    for (size_t i = 0; i < pixels.rgba.size(); i += 4) {
        const unsigned alpha = pixels.rgba[i + 3];
        for (size_t c = 0; c < 3; ++c) {
            // Adding 127 rounds to nearest: colour 200 at alpha 128 gives (25600 + 127) / 255 =
            // 100. Alpha 255 leaves colours unchanged and alpha 0 turns them to 0.
            pixels.rgba[i + c] = static_cast<std::uint8_t>((pixels.rgba[i + c] * alpha + 127) / 255);
        }
    }
    return pixels;
}

UIPixels HalfSize(const UIPixels& from) {
    UIPixels to;
    to.size = {std::max(from.size.x / 2, 1), std::max(from.size.y / 2, 1)};
    to.rgba.resize(static_cast<size_t>(to.size.x) * to.size.y * 4);
    // Clamping matters when a side is 1: in a 1x4 image, column 1 reads column 0 again, so each
    // texel counts twice and the sum still has four terms.
    auto at = [&from](int x, int y, int c) {
        x = std::min(x, from.size.x - 1);
        y = std::min(y, from.size.y - 1);
        return static_cast<unsigned>(from.rgba[(static_cast<size_t>(y) * from.size.x + x) * 4 + c]);
    };
    for (int y = 0; y < to.size.y; ++y)
        for (int x = 0; x < to.size.x; ++x)
            for (int c = 0; c < 4; ++c) {
                const unsigned sum = at(2 * x, 2 * y, c) + at(2 * x + 1, 2 * y, c) + at(2 * x, 2 * y + 1, c) +
                                     at(2 * x + 1, 2 * y + 1, c);
                // Adding 2 rounds to nearest: 10, 11, 11, 11 sum to 43 and give 11. With an odd
                // side the last row or column is not sampled, so width 5 becomes 2 from columns 0
                // to 3.
                to.rgba[(static_cast<size_t>(y) * to.size.x + x) * 4 + c] = static_cast<std::uint8_t>((sum + 2) / 4);
            }
    return to;
}

UITexture::UITexture(const UIPixels& pixels) : _size(pixels.size) {
    glGenTextures(1, &_id);
    glBindTexture(GL_TEXTURE_2D, _id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, _size.x, _size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.rgba.data());
    // The smaller levels are averaged here, texels being premultiplied: a software GL draws each level of
    // glGenerateMipmap as a pass of its own, which cost more at start-up than the averaging.
    int level = 0;
    // Halves until both sides are 1: an 8x2 image gets levels of 4x1, 2x1 and 1x1.
    for (UIPixels smaller = pixels; smaller.size.x > 1 || smaller.size.y > 1;) {
        smaller = HalfSize(smaller);
        glTexImage2D(GL_TEXTURE_2D, ++level, GL_RGBA8, smaller.size.x, smaller.size.y, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, smaller.rgba.data());
    }
    // The mipmapped filter needs every level up to the maximum, so the maximum is set to the last
    // one uploaded, which is 0 for a 1x1 image.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, level);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

UITexture::~UITexture() {
    if (_id != 0) glDeleteTextures(1, &_id);
}

}  // namespace engine
