/*
 * Connects a collider to its scene's PhysicsSystem: enabling adds it, disabling removes it, and
 * the setters ask for a refresh after storing a value. While _system is null they only store it.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Reflect.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

void Collider::Describe(Fields<Collider>& f) {
    f.Field("_isTrigger", &Collider::_isTrigger);
    f.Field("_center", &Collider::_center);
}

void Collider::SetIsTrigger(bool isTrigger) {
    // Setting the flag it already has costs no refresh.
    if (_isTrigger == isTrigger) return;
    _isTrigger = isTrigger;
    if (_system) _system->RefreshCollider(*this);
}

void Collider::SetCenter(Vec3 center) {
    _center = center;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    if (_system) _system->RefreshCollider(*this);
}

void Collider::OnEnable() {
    PhysicsSystem::Of(GetScene()).AddCollider(*this);
}

void Collider::OnDisable() {
    if (_system) _system->RemoveCollider(*this);
}

}  // namespace engine
