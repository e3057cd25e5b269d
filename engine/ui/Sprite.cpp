/*
 * Decodes an image file into four-channel pixels and multiplies colour by alpha, throwing with the
 * path and reason if decoding fails.
 */
#include "engine/ui/Sprite.h"

#include <stdexcept>

#include <stb_image.h>

namespace engine {

UIPixels LoadUIPixels(const std::string& path) {
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!data) {
        const char* reason = stbi_failure_reason();
        throw std::runtime_error("cannot read image " + path + ": " + (reason ? reason : "unknown error"));
    }
    UIPixels pixels;
    pixels.size = {width, height};
    // Widening to size_t before multiplying keeps a large image from overflowing int.
    pixels.rgba.assign(data, data + static_cast<size_t>(width) * height * 4);
    stbi_image_free(data);
    // Premultiplied texels filter without dark fringes where opaque and transparent texels meet.
    for (size_t i = 0; i < pixels.rgba.size(); i += 4) {
        const unsigned alpha = pixels.rgba[i + 3];
        for (size_t c = 0; c < 3; ++c) {
            // Adding 127 rounds to nearest: 200 at alpha 200 gives 40127 / 255 = 157, where plain
            // division gives 156.
            pixels.rgba[i + c] = static_cast<std::uint8_t>((pixels.rgba[i + c] * alpha + 127) / 255);
        }
    }
    return pixels;
}

std::shared_ptr<Sprite> Sprite::Load(const std::string& path) {
    return std::make_shared<Sprite>(path, LoadUIPixels(path));
}

}  // namespace engine
