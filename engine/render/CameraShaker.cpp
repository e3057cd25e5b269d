/*
 * Wraps a CameraShake as a component: influences are copied into it on creation and on each edit,
 * while calls to start or advance shakes pass straight through.
 */
#include "engine/render/CameraShaker.h"

#include "engine/core/Object.h"

namespace engine {

namespace {
// A handle, not a pointer, so a destroyed shaker reads as gone.
Ref<CameraShaker> g_instance;
}  // namespace

void CameraShaker::Describe(Fields<CameraShaker>& f) {
    f.Field("_positionInfluence", &CameraShaker::_positionInfluence);
    f.Field("_rotationInfluence", &CameraShaker::_rotationInfluence);
}

CameraShaker* CameraShaker::Instance() {
    return g_instance.Get();
}

void CameraShaker::OnCreate() {
    g_instance = Ref<CameraShaker>(this);
    OnEdit();
}

void CameraShaker::OnDestroy() {
    // Clears the handle only if it still names this shaker: with A created before B, destroying A
    // leaves B in place, but destroying B leaves none, not A.
    if (g_instance.Get() == this) g_instance = Ref<CameraShaker>();
}

void CameraShaker::OnEdit() {
    _shake.positionInfluence = _positionInfluence;
    _shake.rotationInfluence = _rotationInfluence;
}

void CameraShaker::ShakeOnce(float magnitude, float roughness, float fadeInTime, float fadeOutTime) {
    _shake.ShakeOnce(magnitude, roughness, fadeInTime, fadeOutTime);
}

void CameraShaker::Advance(float dt) {
    _shake.Update(dt);
}

}  // namespace engine
