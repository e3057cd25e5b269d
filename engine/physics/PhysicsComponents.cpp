/*
 * Adds the physics component types to the Registry in one call, each under a string equal to its
 * class name, with the Collider base entered beside its four shapes.
 */
#include "engine/physics/PhysicsComponents.h"

#include "engine/core/Reflect.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

void RegisterPhysicsComponents() {
    Registry::Register<Rigidbody>("Rigidbody");
    Registry::Register<Collider>("Collider");
    Registry::Register<BoxCollider>("BoxCollider");
    Registry::Register<SphereCollider>("SphereCollider");
    Registry::Register<CapsuleCollider>("CapsuleCollider");
    Registry::Register<MeshCollider>("MeshCollider");
    Registry::Register<Joint>("Joint");
}

}  // namespace engine
