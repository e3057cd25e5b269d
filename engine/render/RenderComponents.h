#pragma once

namespace engine {

/// Registers the renderer's component types (MeshRenderer, Camera, Light, ParticleEmitter, RenderSettings,
/// CameraShaker) under their names for scene data.
void RegisterRenderComponents();

}  // namespace engine
