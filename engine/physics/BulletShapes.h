#pragma once

#include <cmath>
#include <memory>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/PhysicsTypes.h"

// Bullet-facing helpers of PhysicsWorld: conversions and the building of collision shapes. Nothing outside
// engine/physics includes this header.
namespace engine::physics_detail {

/// glm vector to Bullet.
inline btVector3 ToBt(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
/// Bullet vector to glm.
inline glm::vec3 ToGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
/// glm quaternion to Bullet (Bullet takes x, y, z, w).
inline btQuaternion ToBt(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
/// Bullet quaternion to glm (glm takes w, x, y, z).
inline glm::quat ToGlm(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}
/// Pose to Bullet transform. The rotation is normalised, and an all-zero one (what `{}` gives a glm
/// quaternion) reads as no rotation.
inline btTransform ToBt(const PhysicsPose& p) {
    const float n = glm::dot(p.rotation, p.rotation);
    const glm::quat q = n > 1e-12f ? p.rotation / std::sqrt(n) : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    return btTransform(ToBt(q), ToBt(p.position));
}
/// Bullet transform to pose.
inline PhysicsPose ToPose(const btTransform& t) {
    return {ToGlm(t.getOrigin()), ToGlm(t.getRotation())};
}

/// A Bullet shape built from a ColliderShape, with what it needs to stay valid.
struct BuiltShape {
    std::unique_ptr<btCollisionShape> shape;                 ///< The leaf shape, already scaled.
    std::unique_ptr<btTriangleIndexVertexArray> meshSource;  ///< Triangle source of a mesh shape.
    std::shared_ptr<const PhysicsMesh> mesh;          ///< Keeps the arrays meshSource points into alive.
    btTransform offset = btTransform::getIdentity();  ///< Scaled centre offset in the collider's frame.
    float volume = 0.0f;                              ///< Approximate volume, to share a body's mass.
};

/// Builds the Bullet shape of a collider; throws std::invalid_argument on unusable mesh data.
BuiltShape BuildShape(const ColliderShape& shape);

}  // namespace engine::physics_detail
