/*
 * Enters the renderer's component types in the shared registry with a single call.
 */
#include "engine/render/RenderComponents.h"

#include "engine/core/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraShaker.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTraits.h"

namespace engine {

void RegisterRenderComponents() {
    // The string, not the class name, is what scene data refers to, so changing one cuts off data
    // that uses the old name.
    Registry::Register<MeshRenderer>("MeshRenderer");
    Registry::Register<Camera>("Camera");
    Registry::Register<Light>("Light");
    Registry::Register<ParticleEmitter>("ParticleEmitter");
    Registry::Register<RenderSettings>("RenderSettings");
    Registry::Register<CameraShaker>("CameraShaker");
}

}  // namespace engine
