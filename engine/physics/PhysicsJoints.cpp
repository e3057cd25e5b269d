/*
 * Turns joint definitions into Bullet constraints. Each record holds the joint's frame twice, once
 * relative to its body and once relative to the connected body or the world. Creating or
 * reconnecting a joint links it into the bodies' joint lists, re-anchors it to their present
 * poses, updates their presence, and only then connects it, because connecting reads whether both
 * ends are in the world.
 */
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <glm/gtc/constants.hpp>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldImpl.h"

// Joints: a point or cone-twist constraint between a body and a connected body (or the world), made only
// while both ends are in the simulation.

namespace engine {

namespace {

float Radians(float degrees) {
    return degrees * glm::pi<float>() / 180.0f;
}

btTransform JointFrame(const JointDef& def) {
    glm::vec3 x = glm::length(def.twistAxis) > 1e-6f ? glm::normalize(def.twistAxis) : glm::vec3(0, 1, 0);
    // Drops the part of the swing axis that lies along the twist axis, so the frame stays
    // orthonormal. The default axes, twist (0,1,0) and swing (1,0,0), give z = (1,0,0) and y =
    // (0,0,1).
    glm::vec3 z = def.swingAxis - x * glm::dot(x, def.swingAxis);
    if (glm::length(z) < 1e-6f) {
        // A swing axis parallel to the twist axis leaves nothing to normalize, so z is taken
        // perpendicular to x and a helper axis, switched to X when x is nearly vertical. Twist
        // (0,1,0) gives z = (0,0,-1).
        z = glm::cross(x, std::abs(x.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0));
    }
    z = glm::normalize(z);
    const glm::vec3 y = glm::cross(z, x);
    // Bullet's cone-twist frame twists about x and swings about z (first limit) and y (second).
    btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
    return btTransform(basis, ToBt(def.anchor));
}

}  // namespace

void PhysicsWorld::Impl::RemoveConstraint(JointRec& j) {
    if (!j.constraint) return;
    // The world keeps a raw pointer, so it must let go before the constraint is freed.
    world->removeConstraint(j.constraint.get());
    j.constraint.reset();
}

void PhysicsWorld::Impl::Connect(JointRec& j) {
    RemoveConstraint(j);
    BodyRec& a = *j.body;
    if (!a.inWorld || (j.connected && !j.connected->inWorld)) return;
    // Bullet measures constraint frames from the rigid body's centre-of-mass frame, while the
    // record keeps them in the body's own frame.
    const btTransform frameA = a.principalInv * j.frameA;
    btRigidBody& other = j.connected ? *j.connected->rb : btTypedConstraint::getFixedBody();
    const btTransform frameB = j.connected ? j.connected->principalInv * j.frameB : j.frameB;
    if (j.def.type == JointType::Point) {
        j.constraint =
            std::make_unique<btPoint2PointConstraint>(*a.rb, other, frameA.getOrigin(), frameB.getOrigin());
    } else {
        auto cone = std::make_unique<btConeTwistConstraint>(*a.rb, other, frameA, frameB);
        cone->setLimit(Radians(j.def.swingLimit1), Radians(j.def.swingLimit2), Radians(j.def.twistLimit));
        j.constraint = std::move(cone);
    }
    // The flag turns off collisions between the two linked bodies; a joint to the world leaves
    // them on.
    world->addConstraint(j.constraint.get(), j.connected != nullptr);
}

// Recomputes only frameB so that both frames coincide at the current poses. With unrotated bodies
// at heights 5 and 2 and an anchor 1 above the first, frameB sits 4 above the second.
void PhysicsWorld::Impl::Reanchor(JointRec& j) {
    const btTransform anchorWorld = BodyFrame(*j.body) * j.frameA;
    j.frameB = j.connected ? BodyFrame(*j.connected).inverse() * anchorWorld : anchorWorld;
}

JointId PhysicsWorld::CreateJoint(const JointDef& def) {
    BodyRec& body = _impl->BodyOf(def.body);
    BodyRec* connected = def.connectedBody ? &_impl->BodyOf(def.connectedBody) : nullptr;
    // Checked before the record is created, so the throw leaves no half-linked joint.
    if (connected == &body) throw std::invalid_argument("physics: a joint cannot connect a body to itself");
    JointRec& j = *_impl->joints.Create();
    j.def = def;
    j.body = &body;
    j.connected = connected;
    j.frameA = JointFrame(def);
    body.joints.push_back(&j);
    if (connected) connected->joints.push_back(&j);
    _impl->Reanchor(j);
    _impl->UpdatePresence(body);
    if (connected) _impl->UpdatePresence(*connected);
    _impl->Connect(j);
    return j.id;
}

void PhysicsWorld::DestroyJoint(JointId id) {
    JointRec& j = _impl->JointOf(id);
    _impl->RemoveConstraint(j);
    // Both pointers are copied out because the record is gone after Destroy, yet the bodies still
    // need updating.
    BodyRec& body = *j.body;
    BodyRec* connected = j.connected;
    std::erase(body.joints, &j);
    if (connected) std::erase(connected->joints, &j);
    _impl->joints.Destroy(&j);
    _impl->UpdatePresence(body);
    if (connected) _impl->UpdatePresence(*connected);
}

bool PhysicsWorld::IsValid(JointId id) const {
    return _impl->joints.Find(id) != nullptr;
}

void PhysicsWorld::SetJointConnectedBody(JointId id, BodyId connectedId) {
    JointRec& j = _impl->JointOf(id);
    BodyRec* connected = connectedId ? &_impl->BodyOf(connectedId) : nullptr;
    if (connected == j.body) throw std::invalid_argument("physics: a joint cannot connect a body to itself");
    _impl->RemoveConstraint(j);
    BodyRec* previous = j.connected;
    if (previous) std::erase(previous->joints, &j);
    j.connected = connected;
    if (connected) connected->joints.push_back(&j);
    _impl->Reanchor(j);
    if (previous) _impl->UpdatePresence(*previous);
    if (connected) _impl->UpdatePresence(*connected);
    _impl->UpdatePresence(*j.body);
    _impl->Connect(j);
}

BodyId PhysicsWorld::JointConnectedBody(JointId id) const {
    const JointRec& j = _impl->JointOf(id);
    return j.connected ? j.connected->id : BodyId{};
}

BodyId PhysicsWorld::JointBody(JointId id) const {
    return _impl->JointOf(id).body->id;
}

glm::vec3 PhysicsWorld::JointAnchorWorld(JointId id) const {
    const JointRec& j = _impl->JointOf(id);
    return ToGlm((Impl::BodyFrame(*j.body) * j.frameA).getOrigin());
}

glm::vec3 PhysicsWorld::JointConnectedAnchorWorld(JointId id) const {
    const JointRec& j = _impl->JointOf(id);
    // Without a connected body, frameB is already in world space.
    return ToGlm(j.connected ? (Impl::BodyFrame(*j.connected) * j.frameB).getOrigin() : j.frameB.getOrigin());
}

}  // namespace engine
