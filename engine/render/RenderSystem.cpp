/*
 * Advances particles and camera shake, then flattens the scene's live components into a draw list
 * for the renderer. LateFrame moves the simulation on, while Collect reads its results and leaves
 * the components' state to it. Draw ties the steps together: guides first, then Collect, then
 * rendering.
 */
#include "engine/render/RenderSystem.h"

#include "engine/core/Node.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraShaker.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"

namespace engine {

RenderSystem::RenderSystem(Scene& scene, Renderer* renderer) : _scene(scene), _renderer(renderer) {}

void RenderSystem::LateFrame(float dt) {
    for (ParticleEmitter* emitter : _scene.FindAll<ParticleEmitter>()) {
        if (emitter->IsLive()) emitter->Simulate(dt);
    }
    for (CameraShaker* shaker : _scene.FindAll<CameraShaker>()) {
        if (shaker->IsLive()) shaker->Advance(dt);
    }
}

void RenderSystem::Collect(DrawList& list) const {
    list.Clear();
    if (Camera* camera = Camera::Main(_scene); camera != nullptr && camera->IsLive()) {
        list.camera = camera->Math();
        // The shake moves the list's copy of the camera, so the component keeps its own pose and
        // offsets do not pile up over frames.
        if (auto* shaker = camera->Owner().GetComponent<CameraShaker>();
            shaker != nullptr && shaker->IsLive())
            CameraShake::Apply(shaker->Offset(), list.camera.position, list.camera.rotation);
    } else {
        list.camera = CameraMath{};
        list.camera.screenSize = Camera::ScreenSize();
    }
    list.light = DirectionalLight{};
    // The first live light found wins; with none, the default set above stays.
    for (Light* light : _scene.FindAll<Light>()) {
        if (!light->IsLive()) continue;
        list.light = light->ToDirectional();
        break;
    }
    list.environment = RenderEnvironment{};
    // The newest live settings win: a level spawned into a scene brings its own sky over the scene's.
    const std::vector<RenderSettings*> looks = _scene.FindAll<RenderSettings>();
    // Walking backwards finds the newest first because FindAll lists older settings earlier.
    for (auto it = looks.rbegin(); it != looks.rend(); ++it) {
        if (!(*it)->IsLive()) continue;
        list.environment = (*it)->ToEnvironment();
        break;
    }
    for (MeshRenderer* mesh : _scene.FindAll<MeshRenderer>()) {
        if (!mesh->IsLive()) continue;
        list.Submit(mesh->Mesh(), mesh->GetMaterial(), mesh->GetNode().LocalToWorld(), mesh->_castShadows);
    }
    for (ParticleEmitter* emitter : _scene.FindAll<ParticleEmitter>()) {
        if (!emitter->IsLive() || emitter->ParticleCount() == 0) continue;
        // Scratch space refilled for each emitter, mutable so that this const method can reuse its
        // memory.
        _quads.clear();
        emitter->AppendQuads(_quads);
        list.SubmitParticles(_quads, emitter->Settings().blend, emitter->Square());
    }
    for (const DebugLine& line : DebugDraw::Lines())
        list.Line(line.from, line.to, line.color);
}

void RenderSystem::Draw() {
    // Guides must run before Collect, which takes over DebugDraw's lines; any submitted later
    // would miss this list.
    if (DebugDraw::Enabled())
        for (Component* component : _scene.FindAll<Component>())
            if (component->IsLive()) component->OnDrawGuides();
    Collect(_list);
    // Headless, the list has still been built, so LastList stays current.
    if (_renderer == nullptr) return;
    // Replaces the size Collect left in the camera, so camera and renderer agree on the image's
    // dimensions.
    _list.camera.screenSize = Vec2(_imageSize);
    _renderer->Render(_list, _imageSize);
}

}  // namespace engine
