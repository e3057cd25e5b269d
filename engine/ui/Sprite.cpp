/*
 * Builds a shared sprite from a path and its loaded pixels.
 */
#include "engine/ui/Sprite.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::Load(const std::string& path) {
    return std::make_shared<Sprite>(path, LoadUIPixels(path));
}

}  // namespace engine
