/*
 * Names the settings for scene data and copies them into the plain value that
 * RenderSystem::Collect puts in the draw list.
 */
#include "engine/render/RenderSettings.h"

#include "engine/render/RenderTraits.h"

namespace engine {

void RenderSettings::Describe(Fields<RenderSettings>& f) {
    // A new setting needs a line here to be read from scene data and one in ToEnvironment to reach
    // the renderer.
    f.Field("_skyTop", &RenderSettings::_skyTop);
    f.Field("_skyBottom", &RenderSettings::_skyBottom);
    f.Field("_fog", &RenderSettings::_fog);
    f.Field("_fogColor", &RenderSettings::_fogColor);
    f.Field("_fogStart", &RenderSettings::_fogStart);
    f.Field("_fogEnd", &RenderSettings::_fogEnd);
    f.Field("_ambientSky", &RenderSettings::_ambientSky);
    f.Field("_ambientGround", &RenderSettings::_ambientGround);
}

RenderEnvironment RenderSettings::ToEnvironment() const {
    RenderEnvironment env;
    // ToVec3 drops alpha, so a colour's alpha has no effect here.
    env.skyTop = ToVec3(_skyTop);
    env.skyBottom = ToVec3(_skyBottom);
    env.fog = _fog;
    env.fogColor = ToVec3(_fogColor);
    env.fogStart = _fogStart;
    env.fogEnd = _fogEnd;
    env.ambientSky = ToVec3(_ambientSky);
    env.ambientGround = ToVec3(_ambientGround);
    return env;
}

}  // namespace engine
