#pragma once

namespace engine {

/// Registers the physics component types (Rigidbody, Collider and its four shapes, Joint) under their names.
void RegisterPhysicsComponents();

}  // namespace engine
