#pragma once

#include "engine/core/Math.h"

namespace engine {

class Collider;
class Rigidbody;

/// A collision as one of its two colliders sees it, handed to OnCollisionEnter and OnCollisionExit. The
/// pointers are valid during the call only.
struct Collision {
    Collider* collider = nullptr;      ///< The other collider.
    Rigidbody* rigidbody = nullptr;    ///< The other collider's rigid body; nullptr when it is static.
    Collider* thisCollider = nullptr;  ///< The receiving side's own collider.
    Vec3 point{0.0f};                  ///< Enter: deepest contact point, world space.
    Vec3 normal{0.0f};  ///< Enter: contact normal, pointing from the other collider toward this one.
    Vec3 relativeVelocity{0.0f};  ///< Enter: this side's velocity minus the other's at the point.
    float impulse = 0.0f;         ///< Enter: normal impulse of the step that began the contact.
};

}  // namespace engine
