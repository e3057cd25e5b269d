#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

template <class T>
class Fields;
class PhysicsSystem;
class Rigidbody;

/// The base of every collider component: a shape on the object's node, on the object's layer, moving with the
/// nearest live Rigidbody on the object or above it (static when there is none). The world scale of the node
/// scales the shape. Disabling the component takes the shape out of the simulation; the touches it had end
/// without exit calls, so nothing is ever called on an object that is gone.
class Collider : public Component {
public:
    /// Editor-set fields of every collider: _isTrigger, _center.
    static void Describe(Fields<Collider>& f);

    /// True when it only reports overlaps (OnTriggerEnter / OnTriggerExit) and never pushes.
    bool IsTrigger() const { return _isTrigger; }
    /// Makes it a trigger or a solid.
    void SetIsTrigger(bool isTrigger);
    /// Offset of the shape in the node's frame.
    Vec3 Center() const { return _center; }
    /// Moves the shape within the node's frame.
    void SetCenter(Vec3 center);
    /// The rigid body the collider moves with, or nullptr when static or not live.
    Rigidbody* AttachedRigidbody() const { return _attached; }
    /// The collider in the physics world; empty while the component is not live.
    ColliderId Id() const { return _id; }

    /// Joins the physics.
    void OnEnable() override;
    /// Leaves the physics, silently ending its touches.
    void OnDisable() override;

protected:
    /// Shape kind and sizes in the node's frame, before scaling; the centre is filled in by the base.
    virtual ColliderShape LocalShape() const = 0;
    /// Subclasses call this after changing a size.
    void ShapeChanged();

private:
    friend class PhysicsSystem;

    bool _isTrigger = false;
    Vec3 _center{0.0f};

    PhysicsSystem* _system = nullptr;
    ColliderId _id;
    Rigidbody* _attached = nullptr;
    uint64_t _syncedVersion = ~0ull;
    Vec3 _scale{1.0f};
    int _layer = 0;
    PhysicsPose _pose;  // in the attached body's frame, or in the world
};

}  // namespace engine
