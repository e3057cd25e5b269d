#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

template <class T>
class Fields;
class Collider;
class PhysicsSystem;

/// Puts its object under physics. A dynamic body writes its pose to the node after every step; a kinematic
/// one follows its node at every step and pushes dynamic bodies out of its way. Colliders on the object and
/// on descendants without a rigid body of their own move with it. Forces and velocities act only while the
/// body is dynamic and live.
class Rigidbody : public Component {
public:
    /// Editor-set fields: _mass, _isKinematic, _useGravity, _drag, _angularDrag.
    static void Describe(Fields<Rigidbody>& f);

    /// Kilograms.
    float Mass() const { return _mass; }
    /// Sets the mass (positive).
    void SetMass(float mass);
    /// True while the body follows its node instead of forces.
    bool IsKinematic() const { return _isKinematic; }
    /// Switches between kinematic and dynamic; a body turning dynamic starts at rest where its node is.
    void SetIsKinematic(bool isKinematic);
    /// Whether gravity acts on the body.
    bool UseGravity() const { return _useGravity; }
    /// Lets gravity act on the body or not.
    void SetUseGravity(bool useGravity);
    /// Linear drag.
    float Drag() const { return _drag; }
    /// Sets the linear drag.
    void SetDrag(float drag);
    /// Angular drag.
    float AngularDrag() const { return _angularDrag; }
    /// Sets the angular drag.
    void SetAngularDrag(float angularDrag);

    /// Velocity of the centre of mass, m/s (zero while not live).
    Vec3 Velocity() const;
    /// Sets the velocity of a live dynamic body.
    void SetVelocity(Vec3 velocity);
    /// Angular velocity, rad/s, world axes.
    Vec3 AngularVelocity() const;
    /// Sets the angular velocity of a live dynamic body.
    void SetAngularVelocity(Vec3 angularVelocity);
    /// Pushes the centre of mass: a force over the next physics step, or at once as an impulse or velocity.
    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    /// Turns the body about its centre of mass.
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    /// The explosion push: falls linearly from `force` at `position` to zero at `radius`; the direction runs
    /// from `position`, lowered by upwardsModifier, to the centre of mass.
    void AddExplosionForce(float force, Vec3 position, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);
    /// World position of the centre of mass (the node's position while not live).
    Vec3 WorldCenterOfMass() const;
    /// Whether the physics has put the body to sleep.
    bool IsSleeping() const;
    /// Wakes a sleeping body.
    void WakeUp();
    /// The body in the physics world; empty while the component is not live.
    BodyId Body() const { return _body; }

    /// Joins the physics where the node is.
    void OnEnable() override;
    /// Leaves the physics; its colliders move to the next body up or become static.
    void OnDisable() override;

private:
    friend class PhysicsSystem;

    float _mass = 1.0f;
    bool _isKinematic = false;
    bool _useGravity = true;
    float _drag = 0.0f;
    float _angularDrag = 0.05f;

    PhysicsSystem* _system = nullptr;
    BodyId _body;
    uint64_t _syncedVersion = ~0ull;  // node version the body was last placed from or wrote
    bool _wasSimulated = false;
    int _depth = 0;
    std::vector<Collider*> _colliders;  // colliders moving with this body
};

}  // namespace engine
