/*
 * Registers the image's look by name, adding its own fields to those of Graphic.
 */
#include "engine/ui/Image.h"

#include "engine/core/Reflect.h"
#include "engine/ui/Sprite.h"

namespace engine {

void Image::Describe(Fields<Image>& f) {
    // Colour and raycast flag are private to Graphic, so they are brought in through the base.
    f.Base<Graphic>();
    f.Field("_sprite", &Image::_sprite);
    f.Field("_shape", &Image::_shape);
    f.Field("_cornerRadius", &Image::_cornerRadius);
    f.Field("_outlineWidth", &Image::_outlineWidth);
    f.Field("_outlineColor", &Image::_outlineColor);
    f.Field("_shadowOffset", &Image::_shadowOffset);
    f.Field("_shadowBlur", &Image::_shadowBlur);
    f.Field("_shadowColor", &Image::_shadowColor);
    f.Field("_preserveAspect", &Image::_preserveAspect);
}

}  // namespace engine
