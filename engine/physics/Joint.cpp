/*
 * Hands a joint's changes to the scene's PhysicsSystem, which makes and removes the constraint and
 * sets _system, the pointer that tells whether the joint is registered.
 */
#include "engine/physics/Joint.h"

#include "engine/core/Reflect.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

void Joint::Describe(Fields<Joint>& f) {
    f.Field("_connectedBody", &Joint::_connectedBody);
    f.Field("_type", &Joint::_type);
    f.Field("_anchor", &Joint::_anchor);
    f.Field("_axis", &Joint::_axis);
    f.Field("_swingAxis", &Joint::_swingAxis);
    f.Field("_swingLimit1", &Joint::_swingLimit1);
    f.Field("_swingLimit2", &Joint::_swingLimit2);
    f.Field("_twistLimit", &Joint::_twistLimit);
}

Rigidbody* Joint::ConnectedBody() const {
    return _connectedBody.Get();
}

void Joint::SetConnectedBody(Rigidbody* body) {
    _connectedBody = body;
    // While unregistered, the joint just stores the body; AddJoint reads it from the field later.
    if (_system) _system->RefreshJoint(*this, true);
}

void Joint::OnEnable() {
    PhysicsSystem::Of(GetScene()).AddJoint(*this);
}

void Joint::OnDisable() {
    if (_system) _system->RemoveJoint(*this);
}

}  // namespace engine
