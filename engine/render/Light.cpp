/*
 * Exposes the light's settings as editor fields and copies them into the plain struct the renderer
 * takes.
 */
#include "engine/render/Light.h"

#include "engine/core/Node.h"
#include "engine/render/RenderTraits.h"

namespace engine {

void Light::Describe(Fields<Light>& f) {
    f.Field("_color", &Light::_color);
    f.Field("_intensity", &Light::_intensity);
    f.Field("_shadows", &Light::_shadows);
    f.Field("_shadowDistance", &Light::_shadowDistance);
    f.Field("_shadowStrength", &Light::_shadowStrength);
}

DirectionalLight Light::ToDirectional() const {
    DirectionalLight light;
    // Read from the node on each call, so turning the node turns the light; the struct is a
    // snapshot and does not follow later changes.
    light.direction = GetNode().Forward();
    light.color = ToVec3(_color);
    light.intensity = _intensity;
    light.shadows = _shadows;
    light.shadowDistance = _shadowDistance;
    light.shadowStrength = _shadowStrength;
    return light;
}

}  // namespace engine
