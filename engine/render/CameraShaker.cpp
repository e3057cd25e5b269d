/*
 * Wraps a CameraShake as a component and keeps one shaker per context reachable through Instance.
 * Shakes started by ShakeOnce progress only when Advance is called.
 */
#include "engine/render/CameraShaker.h"

#include "engine/core/Context.h"
#include "engine/core/Object.h"

namespace engine {

namespace {
// The current context's shaker: a handle, not a pointer, so a destroyed shaker reads as gone.
struct LiveShaker {
    Ref<CameraShaker> instance;
};
Ref<CameraShaker>& Live() {
    return Context::Current().Subsystem<LiveShaker>().instance;
}
}  // namespace

void CameraShaker::Describe(Fields<CameraShaker>& f) {
    f.Field("_positionInfluence", &CameraShaker::_positionInfluence);
    f.Field("_rotationInfluence", &CameraShaker::_rotationInfluence);
}

CameraShaker* CameraShaker::Instance() {
    return Live().Get();
}

void CameraShaker::OnCreate() {
    // Replaces any earlier instance, so the newest shaker wins.
    Live() = Ref<CameraShaker>(this);
    OnEdit();
}

void CameraShaker::OnDestroy() {
    // An older shaker being destroyed must not unregister the newer one that replaced it.
    if (Live().Get() == this) Live() = Ref<CameraShaker>();
}

// The shake works from its own copy of the influences, so changed fields take effect only once
// this runs.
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
