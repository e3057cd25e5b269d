#pragma once

#include <compare>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

/// Id of something a PhysicsWorld owns; the generation makes a stale id read as dead once its slot is reused.
template <typename Tag>
struct PhysicsHandle {
    uint32_t index = 0;       ///< Slot in the world's table.
    uint32_t generation = 0;  ///< Zero only for the empty handle.

    /// True unless this is the empty handle (whether the target still lives is PhysicsWorld::IsValid's call).
    explicit operator bool() const { return generation != 0; }
    /// Handles compare by slot, then generation, so they can key sorted containers.
    friend auto operator<=>(const PhysicsHandle&, const PhysicsHandle&) = default;
};

struct BodyTag;
struct ColliderTag;
struct JointTag;
/// A rigid body of a PhysicsWorld.
using BodyId = PhysicsHandle<BodyTag>;
/// A collider (shape with layer, trigger flag and user pointer) of a PhysicsWorld.
using ColliderId = PhysicsHandle<ColliderTag>;
/// A joint between a body and a connected body or the world.
using JointId = PhysicsHandle<JointTag>;

/// Position and rotation of a frame; scale never enters physics poses.
struct PhysicsPose {
    glm::vec3 position{0.0f};                    ///< World (or parent-frame) position.
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  ///< Rotation (w first).
};

/// How a body moves: not at all, where it is put, or under forces.
enum class BodyType : uint8_t { Static, Kinematic, Dynamic };

/// How a pushed value is read by AddForce / AddTorque.
enum class ForceMode : uint8_t {
    Force,          ///< Newtons, integrated over the next step (divided by the mass).
    Impulse,        ///< Newton-seconds, applied at once (divided by the mass).
    Acceleration,   ///< m/s², integrated over the next step, whatever the mass.
    VelocityChange  ///< m/s, applied at once, whatever the mass.
};

/// Everything needed to create a body; the defaults make a 1 kg dynamic body at the origin.
struct BodyDef {
    BodyType type = BodyType::Dynamic;  ///< Static, kinematic or dynamic.
    PhysicsPose pose;           ///< World pose of the body's own frame (its node), not of its centre of mass.
    float mass = 1.0f;          ///< Kilograms; must be positive (kept for when the body turns dynamic).
    bool useGravity = true;     ///< False: world gravity never acts on it.
    float drag = 0.0f;          ///< Linear drag: velocity shrinks by 1 / (1 + drag · dt) each step.
    float angularDrag = 0.05f;  ///< Angular drag, the same law for the angular velocity.
    glm::vec3 velocity{0.0f};   ///< Initial linear velocity of the centre of mass, m/s.
    glm::vec3 angularVelocity{0.0f};  ///< Initial angular velocity, rad/s, world axes.
    bool enabled = true;              ///< False: created outside the simulation (see SetBodyEnabled).
    void* userData = nullptr;         ///< Opaque pointer handed back by queries.
};

/// Kinds of collider shape.
enum class ShapeType : uint8_t { Box, Sphere, Capsule, Mesh, ConvexHull };

/// Triangle soup for mesh colliders and point cloud for convex hulls, in the collider's own frame.
struct PhysicsMesh {
    std::vector<glm::vec3> vertices;  ///< Vertex positions.
    std::vector<uint32_t> indices;    ///< Three per triangle (mesh colliders only).
};

/// The geometry of a collider in its own frame, before the frame's pose.
struct ColliderShape {
    ShapeType type = ShapeType::Box;  ///< Which of the fields below apply.
    glm::vec3 center{0.0f};           ///< Offset of the shape in the collider's frame (scaled with it).
    glm::vec3 size{1.0f};             ///< Box: full edge lengths.
    float radius = 0.5f;              ///< Sphere and capsule radius.
    float height = 2.0f;              ///< Capsule: total length along Y, caps included.
    std::shared_ptr<const PhysicsMesh> mesh;  ///< Mesh and convex hull data.
    glm::vec3 scale{1.0f};                    ///< World scale of the collider's frame; signs are ignored.
};

/// Everything needed to create a collider.
struct ColliderDef {
    ColliderShape shape;  ///< Geometry.
    PhysicsPose
        pose;       ///< Pose of the collider's frame: in the body's frame when attached, else in the world.
    int layer = 0;  ///< Layer 0..31, matched against the world's LayerMatrix.
    bool isTrigger = false;    ///< Reports overlaps but never pushes or is pushed.
    bool enabled = true;       ///< False: kept but outside the simulation.
    float friction = 0.6f;     ///< Coulomb friction (a body takes the value of its first solid collider).
    float restitution = 0.0f;  ///< Bounciness (same rule as friction).
    void* userData = nullptr;  ///< Opaque pointer handed back by events and ray hits.
};

/// Kinds of joint.
enum class JointType : uint8_t {
    Point,     ///< Ball and socket without limits.
    ConeTwist  ///< Ball and socket with a swing cone and a twist range.
};

/// Everything needed to create a joint; the anchor and axes are in the body's own frame.
struct JointDef {
    JointType type = JointType::ConeTwist;  ///< Point or cone-twist.
    BodyId body;                            ///< The body that owns the joint.
    BodyId connectedBody;    ///< The other body; empty: the joint holds the anchor fixed in the world.
    glm::vec3 anchor{0.0f};  ///< Pivot in the body's frame.
    glm::vec3 twistAxis{0.0f, 1.0f, 0.0f};  ///< Twist axis in the body's frame (cone-twist).
    glm::vec3 swingAxis{1.0f, 0.0f, 0.0f};  ///< Axis the first swing limit turns about (cone-twist).
    float swingLimit1 = 45.0f;              ///< Degrees either way about swingAxis.
    float swingLimit2 = 45.0f;              ///< Degrees either way about the third axis.
    float twistLimit = 20.0f;               ///< Degrees either way about twistAxis.
};

/// What happened to a pair of colliders during the last step.
enum class ContactKind : uint8_t { TriggerEnter, TriggerExit, CollisionEnter, CollisionExit };

/// One begin or end of a touch between two colliders, read after a step.
struct ContactEvent {
    ContactKind kind = ContactKind::TriggerEnter;  ///< Begin or end, trigger or solid.
    ColliderId a;                                  ///< One collider of the pair.
    ColliderId b;                                  ///< The other.
    BodyId bodyA;                                  ///< Body of a, empty when a is static.
    BodyId bodyB;                                  ///< Body of b, empty when b is static.
    void* userA = nullptr;                         ///< User pointer of a.
    void* userB = nullptr;                         ///< User pointer of b.
    glm::vec3 point{0.0f};                         ///< CollisionEnter: deepest contact point, world.
    glm::vec3 normal{0.0f};            ///< CollisionEnter: contact normal, pointing from b toward a.
    glm::vec3 relativeVelocity{0.0f};  ///< CollisionEnter: velocity of a minus that of b at the point.
    float impulse = 0.0f;              ///< CollisionEnter: total normal impulse of the step.
};

/// The nearest thing a ray met.
struct RayHit {
    ColliderId collider;       ///< The collider hit.
    BodyId body;               ///< Its body, empty when static.
    void* userData = nullptr;  ///< The collider's user pointer.
    glm::vec3 point{0.0f};     ///< Hit point, world.
    glm::vec3 normal{0.0f};    ///< Surface normal at the hit, facing the ray's origin.
    float distance = 0.0f;     ///< From the ray's origin to the hit point.
};

}  // namespace engine
