/*
 * Registers the colour and pointer flag by name; the runtime tint is left out.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Reflect.h"

namespace engine {

void Graphic::Describe(Fields<Graphic>& f) {
    f.Field("_color", &Graphic::_color);
    f.Field("_raycastTarget", &Graphic::_raycastTarget);
}

}  // namespace engine
