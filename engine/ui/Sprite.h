#pragma once

#include <memory>
#include <string>

#include "engine/core/Reflect.h"
#include "engine/render/UIDrawList.h"

namespace engine {

/// Reads a PNG (or any format stb_image knows) and premultiplies it; throws std::runtime_error naming the
/// file when it cannot be read.
UIPixels LoadUIPixels(const std::string& path);

/// An image the UI draws, loaded from a PNG when the scene data is read (so a missing file is a data
/// error, not a blank button later). The renderer uploads it the first time it is drawn.
class Sprite {
public:
    /// The asset kind scene data loads sprites under.
    static constexpr const char* kAssetKind = "sprite";

    /// Reads a PNG; throws std::runtime_error naming the file when it cannot be read.
    static std::shared_ptr<Sprite> Load(const std::string& path);
    /// A sprite from pixels already in memory (premultiplied RGBA).
    Sprite(std::string path, UIPixels pixels) : _path(std::move(path)), _pixels(std::move(pixels)) {}

    /// Where it was loaded from.
    const std::string& Path() const { return _path; }
    /// Width and height in pixels.
    glm::ivec2 Size() const { return _pixels.size; }
    /// The premultiplied RGBA pixels.
    const UIPixels& Pixels() const { return _pixels; }

private:
    std::string _path;
    UIPixels _pixels;
};

/// Sprite fields in scene data: a path loaded through the loader's "sprite" assets, or null for none.
template <>
struct ValueTraits<std::shared_ptr<Sprite>>
    : AssetPathTraits<std::shared_ptr<Sprite>, ValueTraits<std::shared_ptr<Sprite>>> {
    static constexpr const char* kKind = Sprite::kAssetKind;
};

}  // namespace engine
