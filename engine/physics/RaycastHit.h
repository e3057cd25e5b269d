#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

/// The nearest collider a ray cast met.
struct RaycastHit {
    Ref<Collider> collider;    ///< The collider hit (reads empty once it is destroyed).
    Ref<Rigidbody> rigidbody;  ///< Its rigid body; empty when the collider is static.
    Vec3 point{0.0f};          ///< Hit point, world space.
    Vec3 normal{0.0f};         ///< Surface normal at the hit, facing the ray's origin.
    float distance = 0.0f;     ///< From the ray's origin to the hit point.
};

}  // namespace engine
