#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/physics/LayerMatrix.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

/// A rigid-body world over Bullet, addressed through generation-checked handles.
///
/// Bodies move; colliders give them (or the static world) a shape, a layer and a trigger flag. Contacts are
/// never reported from inside Bullet's step: Step() compares the set of touching collider pairs with the one
/// of the step before and queues one event per begin and per end, read with Events() afterwards. A collider
/// that is destroyed, disabled, turned into or out of a trigger, or moved to another body leaves its pairs
/// silently, so no event ever names a collider that is gone; once it is back, a pair that still touches
/// begins again.
///
/// Calls with a dead handle throw std::invalid_argument; so do definitions that make no sense (a dynamic body
/// without mass, a layer outside 0..31, a mesh without triangles).
class PhysicsWorld {
public:
    /// An empty world with gravity (0, -9.81, 0) and a layer matrix in which every layer meets every other.
    PhysicsWorld();
    /// Frees every body, collider and joint.
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // --- World ---

    /// Advances the simulation by dt seconds in one step and computes the contact events of that step.
    void Step(float dt);
    /// Begins and ends found by the last Step, in a stable order; valid until the next Step.
    const std::vector<ContactEvent>& Events() const;
    /// Gravity acting on bodies that use it.
    void SetGravity(const glm::vec3& gravity);
    /// Current gravity.
    glm::vec3 Gravity() const;
    /// Replaces the layer matrix; pairs it now keeps apart end (with their exit events) at the next step.
    void SetLayerMatrix(const LayerMatrix& matrix);
    /// The layer matrix in use.
    const LayerMatrix& Layers() const;
    /// Speeds (m/s, rad/s) under which a resting body may fall asleep; Bullet wants it below both for two
    /// seconds.
    void SetSleepThresholds(float linear, float angular);
    /// A dynamic body whose centre of mass falls below this height is put to sleep where it is: nothing is
    /// left to meet down there, and a body falling for ever would cost a step's work every step. Moving it,
    /// pushing it or waking it lets it go on. Off (minus infinity) until set.
    void SetFallLimit(float height);
    float FallLimit() const;
    /// Casts a ray and returns the nearest hit among colliders whose layer is in layerMask.
    std::optional<RayHit> RayCast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                  uint32_t layerMask = ~0u, bool hitTriggers = true) const;

    // --- Bodies ---

    /// Creates a body without colliders (it has a default inertia until colliders are attached).
    BodyId CreateBody(const BodyDef& def);
    /// Destroys a body: its joints go with it, joints connected to it hold on to the world, its colliders
    /// stay where they are as static colliders.
    void DestroyBody(BodyId body);
    /// Whether the handle names a live body.
    bool IsValid(BodyId body) const;
    /// Takes a body out of the simulation (with its colliders and joints, silently) or puts it back.
    void SetBodyEnabled(BodyId body, bool enabled);
    /// Whether the body takes part in the simulation.
    bool IsBodyEnabled(BodyId body) const;
    /// Switches between static, kinematic and dynamic; a body turning dynamic starts at rest.
    void SetBodyType(BodyId body, BodyType type);
    /// Static, kinematic or dynamic.
    BodyType GetBodyType(BodyId body) const;
    /// Whether the body is in Bullet's world now. An enabled body stays out while it can touch nothing and
    /// hold nothing up (not dynamic, no enabled collider, no joint to a dynamic body); moving it then costs
    /// nothing.
    bool IsBodySimulated(BodyId body) const;
    /// Sets the mass (kg, positive); kept while the body is not dynamic.
    void SetMass(BodyId body, float mass);
    /// The mass given at creation or by SetMass.
    float GetMass(BodyId body) const;
    /// Lets gravity act on the body or not.
    void SetUseGravity(BodyId body, bool useGravity);
    /// Whether gravity acts on the body.
    bool GetUseGravity(BodyId body) const;
    /// Linear drag (see BodyDef::drag).
    void SetDrag(BodyId body, float drag);
    /// Linear drag.
    float GetDrag(BodyId body) const;
    /// Angular drag (see BodyDef::angularDrag).
    void SetAngularDrag(BodyId body, float angularDrag);
    /// Angular drag.
    float GetAngularDrag(BodyId body) const;
    /// World pose of the body's frame.
    PhysicsPose GetBodyPose(BodyId body) const;
    /// Teleports the body's frame; a kinematic body gains no velocity from it, a dynamic one keeps its own.
    void SetBodyPose(BodyId body, const PhysicsPose& pose);
    /// Where a kinematic body must be at the next step; it moves there with the velocity that takes.
    void MoveKinematic(BodyId body, const PhysicsPose& pose);
    /// World position of the centre of mass.
    glm::vec3 CenterOfMass(BodyId body) const;
    /// Linear velocity of the centre of mass, m/s.
    glm::vec3 GetVelocity(BodyId body) const;
    /// Sets the linear velocity (dynamic bodies; wakes them).
    void SetVelocity(BodyId body, const glm::vec3& velocity);
    /// Angular velocity, rad/s, world axes.
    glm::vec3 GetAngularVelocity(BodyId body) const;
    /// Sets the angular velocity (dynamic bodies; wakes them).
    void SetAngularVelocity(BodyId body, const glm::vec3& angularVelocity);
    /// Pushes the centre of mass of a dynamic body (ignored for others); wakes it.
    void AddForce(BodyId body, const glm::vec3& force, ForceMode mode = ForceMode::Force);
    /// Turns a dynamic body about its centre of mass (ignored for others); wakes it.
    void AddTorque(BodyId body, const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    /// Explosion push: strength falls linearly from `force` at the centre to zero at `radius` (radius 0: no
    /// falloff), measured to the centre of mass; the direction runs from the centre, lowered by
    /// upwardsModifier, to the centre of mass. Bodies beyond the radius are untouched.
    void AddExplosionForce(BodyId body, float force, const glm::vec3& centre, float radius,
                           float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);
    /// Whether Bullet has put the body to sleep.
    bool IsSleeping(BodyId body) const;
    /// Wakes a sleeping body.
    void WakeUp(BodyId body);
    /// The user pointer given at creation.
    void* BodyUserData(BodyId body) const;
    /// Replaces the user pointer.
    void SetBodyUserData(BodyId body, void* userData);

    // --- Colliders ---

    /// Creates a collider on a body (def.pose in the body's frame) or, with an empty body, static in the
    /// world.
    ColliderId CreateCollider(const ColliderDef& def, BodyId body = {});
    /// Destroys a collider; its pairs end silently.
    void DestroyCollider(ColliderId collider);
    /// Whether the handle names a live collider.
    bool IsValid(ColliderId collider) const;
    /// Moves a collider to another body, or to the static world with an empty body; its pairs end silently.
    void SetColliderBody(ColliderId collider, BodyId body, const PhysicsPose& pose);
    /// The body the collider moves with, empty when static.
    BodyId ColliderBody(ColliderId collider) const;
    /// Puts the collider in or out of the simulation; leaving ends its pairs silently.
    void SetColliderEnabled(ColliderId collider, bool enabled);
    /// Whether the collider takes part.
    bool IsColliderEnabled(ColliderId collider) const;
    /// Makes the collider a trigger or a solid; its pairs end silently and begin again as the new kind.
    void SetColliderTrigger(ColliderId collider, bool isTrigger);
    /// Whether the collider is a trigger.
    bool IsColliderTrigger(ColliderId collider) const;
    /// Moves the collider to another layer; pairs the matrix now forbids end at the next step.
    void SetColliderLayer(ColliderId collider, int layer);
    /// The collider's layer.
    int ColliderLayer(ColliderId collider) const;
    /// Replaces the geometry (size, centre, scale, …); pairs carry on if the new shape still touches.
    void SetColliderShape(ColliderId collider, const ColliderShape& shape);
    /// The geometry.
    const ColliderShape& GetColliderShape(ColliderId collider) const;
    /// Moves the collider's frame (in its body's frame, or in the world when static).
    void SetColliderPose(ColliderId collider, const PhysicsPose& pose);
    /// The collider's frame as given (body frame or world).
    PhysicsPose GetColliderPose(ColliderId collider) const;
    /// The collider's frame in the world.
    PhysicsPose ColliderWorldPose(ColliderId collider) const;
    /// The user pointer given at creation.
    void* ColliderUserData(ColliderId collider) const;
    /// Replaces the user pointer.
    void SetColliderUserData(ColliderId collider, void* userData);

    // --- Joints ---

    /// Creates a joint; the pose the two ends have now is the one the joint keeps.
    JointId CreateJoint(const JointDef& def);
    /// Destroys the joint and its constraint.
    void DestroyJoint(JointId joint);
    /// Whether the handle names a live joint.
    bool IsValid(JointId joint) const;
    /// Connects the joint to another body (empty: the world) as the two are placed now.
    void SetJointConnectedBody(JointId joint, BodyId connected);
    /// The connected body, empty when the joint holds to the world.
    BodyId JointConnectedBody(JointId joint) const;
    /// The body that owns the joint.
    BodyId JointBody(JointId joint) const;
    /// World position of the joint's anchor as seen from its own body.
    glm::vec3 JointAnchorWorld(JointId joint) const;
    /// World position of the joint's anchor as seen from the connected body (or the world); equals
    /// JointAnchorWorld while the joint holds.
    glm::vec3 JointConnectedAnchorWorld(JointId joint) const;

    // --- Statistics ---

    /// Number of live bodies.
    size_t BodyCount() const;
    /// Number of live colliders.
    size_t ColliderCount() const;
    /// Number of touching collider pairs after the last step.
    size_t ContactPairCount() const;

    struct Impl;

private:
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine
