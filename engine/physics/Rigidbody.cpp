/*
 * Keeps a body's settings in the component and passes them on to the physics world while a body
 * handle is held. Settings are stored before the handle is tested, so a change made without a body
 * stays in the fields; velocities, forces and wake-ups have no field here and are dropped then.
 * Enabling adds the component to the physics system of its scene, disabling removes it. Apart from
 * OnDisable, methods reach _system on the strength of _body alone, so a held body requires a
 * non-null system.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Node.h"
#include "engine/core/Reflect.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

void Rigidbody::Describe(Fields<Rigidbody>& f) {
    f.Field("_mass", &Rigidbody::_mass);
    f.Field("_isKinematic", &Rigidbody::_isKinematic);
    f.Field("_useGravity", &Rigidbody::_useGravity);
    f.Field("_drag", &Rigidbody::_drag);
    f.Field("_angularDrag", &Rigidbody::_angularDrag);
}

void Rigidbody::SetMass(float mass) {
    _mass = mass;
    if (_body) _system->World().SetMass(_body, mass);
}

void Rigidbody::SetIsKinematic(bool isKinematic) {
    // Setting the present value again stops here, so the system hears of real changes alone and a
    // repeated call causes no second switch.
    if (_isKinematic == isKinematic) return;
    _isKinematic = isKinematic;
    if (_body) _system->SetKinematic(*this, isKinematic);
}

void Rigidbody::SetUseGravity(bool useGravity) {
    _useGravity = useGravity;
    if (_body) _system->World().SetUseGravity(_body, useGravity);
}

void Rigidbody::SetDrag(float drag) {
    _drag = drag;
    if (_body) _system->World().SetDrag(_body, drag);
}

void Rigidbody::SetAngularDrag(float angularDrag) {
    _angularDrag = angularDrag;
    if (_body) _system->World().SetAngularDrag(_body, angularDrag);
}

Vec3 Rigidbody::Velocity() const {
    return _body ? _system->World().GetVelocity(_body) : Vec3(0.0f);
}

void Rigidbody::SetVelocity(Vec3 velocity) {
    if (_body) _system->World().SetVelocity(_body, velocity);
}

Vec3 Rigidbody::AngularVelocity() const {
    return _body ? _system->World().GetAngularVelocity(_body) : Vec3(0.0f);
}

void Rigidbody::SetAngularVelocity(Vec3 angularVelocity) {
    if (_body) _system->World().SetAngularVelocity(_body, angularVelocity);
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    if (_body) _system->World().AddForce(_body, force, mode);
}

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
    if (_body) _system->World().AddTorque(_body, torque, mode);
}

void Rigidbody::AddExplosionForce(float force, Vec3 position, float radius, float upwardsModifier,
                                  ForceMode mode) {
    if (!_body) return;
    // The explosion must see the body where the game last put it.
    _system->PullPose(*this);
    _system->World().AddExplosionForce(_body, force, position, radius, upwardsModifier, mode);
}

Vec3 Rigidbody::WorldCenterOfMass() const {
    return _body ? _system->World().CenterOfMass(_body) : GetNode().Position();
}

bool Rigidbody::IsSleeping() const {
    // The && short-circuits: without a body the answer is false and _system stays untouched.
    return _body && _system->World().IsSleeping(_body);
}

void Rigidbody::WakeUp() {
    if (_body) _system->World().WakeUp(_body);
}

void Rigidbody::OnEnable() {
    PhysicsSystem::Of(GetScene()).AddBody(*this);
}

void Rigidbody::OnDisable() {
    // Tests the pointer it is about to use, so a component without a system can be disabled
    // without effect.
    if (_system) _system->RemoveBody(*this);
}

}  // namespace engine
