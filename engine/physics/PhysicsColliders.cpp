/*
 * Turns collider definitions into Bullet shapes and puts them where they belong. An enabled solid
 * collider on a body is merged into that body's shape by RebuildBody; a static collider, a trigger
 * or a mesh gets a collision object of its own through AddObject. Attach and Detach change which
 * body owns a collider, and Place then makes its current definition take effect. Setters that
 * change whether or how a collider touches things call Forget first, so that stale contact pairs
 * do not outlive the change.
 */
#include <algorithm>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldImpl.h"

// Colliders: part of their body's shape when solid, otherwise an object of their own (static colliders,
// triggers, meshes riding on a body).

namespace engine {

using physics_detail::BuildShape;
using physics_detail::BuiltShape;

void PhysicsWorld::Impl::AddObject(ColliderRec& c) {
    if (c.objectInWorld) return;
    // The object is made once and kept when it leaves the world. Shape, flags, material and pose
    // are written on every add, since they may have changed in between.
    if (!c.object) {
        c.object = std::make_unique<btCollisionObject>();
        c.object->setUserPointer(&c);
        c.object->setUserIndex(physics_detail::kColliderTag);
    }
    btCollisionObject& o = *c.object;
    o.setCollisionShape(c.built.shape.get());
    int flags = o.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    // A collider riding on a moving body is kinematic to Bullet: it is moved from outside and
    // takes no push itself.
    const bool moving = c.body && c.body->type != BodyType::Static;
    flags |= moving ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (c.def.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    // Static things sleep so Bullet neither refreshes their bounds every step nor lets them wake bodies.
    o.forceActivationState(moving ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    o.setFriction(c.def.friction);
    o.setRestitution(c.def.restitution);
    o.setWorldTransform(ShapeWorld(c));
    world->addCollisionObject(&o, static_cast<int>(LayerMatrix::Bit(c.def.layer)),
                              static_cast<int>(layers.MaskFor(c.def.layer)));
    c.objectInWorld = true;
    MarkStale(o);
}

void PhysicsWorld::Impl::RemoveObject(ColliderRec& c) {
    if (!c.objectInWorld) return;
    world->removeCollisionObject(c.object.get());
    c.objectInWorld = false;
}

// On a body, a collider can affect the centre of mass, inertia and material, so the whole body is
// rebuilt. Alone, it is removed first because AddObject does nothing for an object already in the
// world.
void PhysicsWorld::Impl::Place(ColliderRec& c) {
    if (c.body) {
        RebuildBody(*c.body);
    } else {
        RemoveObject(c);
        if (c.def.enabled) AddObject(c);
    }
}

void PhysicsWorld::Impl::Attach(ColliderRec& c, BodyRec* body) {
    c.body = body;
    if (body) body->colliders.push_back(&c);
}

void PhysicsWorld::Impl::Detach(ColliderRec& c) {
    if (!c.body) {
        RemoveObject(c);
        return;
    }
    // The body is rebuilt after the collider has left its list. Until that rebuild is done, the
    // body's follower list or shape may still refer to the collider, so the record must outlive
    // this call.
    BodyRec& b = *c.body;
    RemoveObject(c);
    std::erase(b.colliders, &c);
    c.body = nullptr;
    RebuildBody(b);
}

// Drops the collider's pairs without exit events. DiffPairs then treats a contact that still
// exists as new and reports an enter, and Emit is not asked to look up a collider that has been
// destroyed.
void PhysicsWorld::Impl::Forget(const ColliderRec& c) {
    const uint32_t index = c.id.index;
    std::erase_if(pairs, [index](const Pair& p) { return p.a == index || p.b == index; });
}

ColliderId PhysicsWorld::CreateCollider(const ColliderDef& def, BodyId body) {
    // The layer check, the body lookup and the shape come before Create, so if one of them throws,
    // no half-made record remains.
    LayerMatrix::CheckLayer(def.layer);
    BodyRec* owner = body ? &_impl->BodyOf(body) : nullptr;
    BuiltShape built = BuildShape(def.shape);
    ColliderRec& c = *_impl->colliders.Create();
    c.world = _impl.get();
    c.def = def;
    c.built = std::move(built);
    // ChildPairAllowed reads the layer of a child shape through this pointer, so each newly built
    // shape needs it.
    c.built.shape->setUserPointer(&c);
    _impl->Attach(c, owner);
    _impl->Place(c);
    return c.id;
}

void PhysicsWorld::DestroyCollider(ColliderId id) {
    ColliderRec& c = _impl->ColliderOf(id);
    _impl->Forget(c);
    _impl->Detach(c);
    _impl->colliders.Destroy(&c);
}

bool PhysicsWorld::IsValid(ColliderId id) const {
    return _impl->colliders.Find(id) != nullptr;
}

// The pose is relative to the new body, or in world space without one. Passing the current body
// again moves the collider to the end of its list, which can change whose material the body uses.
void PhysicsWorld::SetColliderBody(ColliderId id, BodyId body, const PhysicsPose& pose) {
    ColliderRec& c = _impl->ColliderOf(id);
    BodyRec* owner = body ? &_impl->BodyOf(body) : nullptr;
    _impl->Forget(c);
    _impl->Detach(c);
    c.def.pose = pose;
    _impl->Attach(c, owner);
    _impl->Place(c);
}

BodyId PhysicsWorld::ColliderBody(ColliderId id) const {
    const ColliderRec& c = _impl->ColliderOf(id);
    return c.body ? c.body->id : BodyId{};
}

void PhysicsWorld::SetColliderEnabled(ColliderId id, bool enabled) {
    ColliderRec& c = _impl->ColliderOf(id);
    if (c.def.enabled == enabled) return;
    _impl->Forget(c);
    c.def.enabled = enabled;
    _impl->Place(c);
}

bool PhysicsWorld::IsColliderEnabled(ColliderId id) const {
    return _impl->ColliderOf(id).def.enabled;
}

void PhysicsWorld::SetColliderTrigger(ColliderId id, bool isTrigger) {
    ColliderRec& c = _impl->ColliderOf(id);
    // Returning early spares a rebuild and keeps the running contacts.
    if (c.def.isTrigger == isTrigger) return;
    _impl->Forget(c);
    c.def.isTrigger = isTrigger;
    _impl->Place(c);
}

bool PhysicsWorld::IsColliderTrigger(ColliderId id) const {
    return _impl->ColliderOf(id).def.isTrigger;
}

void PhysicsWorld::SetColliderLayer(ColliderId id, int layer) {
    LayerMatrix::CheckLayer(layer);
    ColliderRec& c = _impl->ColliderOf(id);
    if (c.def.layer == layer) return;
    // Pairs are kept here: if the new layer rules a contact out, DiffPairs misses it after the
    // next step and reports its exit. Shape and mass are untouched, so renewing the group and mask
    // is enough.
    c.def.layer = layer;
    if (c.objectInWorld) {
        _impl->RemoveObject(c);
        _impl->AddObject(c);
    } else if (c.body) {
        _impl->RefreshBodyLayers(*c.body);
    }
}

int PhysicsWorld::ColliderLayer(ColliderId id) const {
    return _impl->ColliderOf(id).def.layer;
}

void PhysicsWorld::SetColliderShape(ColliderId id, const ColliderShape& shape) {
    ColliderRec& c = _impl->ColliderOf(id);
    // Built before anything is taken apart, so a failure leaves the old shape in use.
    BuiltShape built = BuildShape(shape);
    // The old shape stays alive until nothing in Bullet points at it any more.
    const bool wasIn = c.objectInWorld;
    _impl->RemoveObject(c);
    if (c.body && c.body->inWorld) _impl->RemoveBodyFromWorld(*c.body);
    c.def.shape = shape;
    c.built = std::move(built);
    c.built.shape->setUserPointer(&c);
    if (c.body) {
        _impl->RebuildBody(*c.body);
    } else if (wasIn) {
        _impl->AddObject(c);
    }
}

const ColliderShape& PhysicsWorld::GetColliderShape(ColliderId id) const {
    return _impl->ColliderOf(id).def.shape;
}

void PhysicsWorld::SetColliderPose(ColliderId id, const PhysicsPose& pose) {
    ColliderRec& c = _impl->ColliderOf(id);
    c.def.pose = pose;
    if (c.body) {
        // A solid child's pose shapes the centre of mass and inertia, so it needs a rebuild; a
        // follower is just moved. A disabled collider is in neither list, and its pose counts once
        // it is enabled.
        const bool child =
            std::find(c.body->children.begin(), c.body->children.end(), &c) != c.body->children.end();
        if (child)
            _impl->RebuildBody(*c.body);
        else
            _impl->SyncFollowers(*c.body);
        return;
    }
    if (!c.object) return;
    c.object->setWorldTransform(Impl::ShapeWorld(c));
    if (c.objectInWorld) _impl->world->updateSingleAabb(c.object.get());
}

PhysicsPose PhysicsWorld::GetColliderPose(ColliderId id) const {
    return _impl->ColliderOf(id).def.pose;
}

PhysicsPose PhysicsWorld::ColliderWorldPose(ColliderId id) const {
    const ColliderRec& c = _impl->ColliderOf(id);
    // With an unrotated body at (0, 2, 0), a collider at (1, 0, 0) is at (1, 2, 0) in the world.
    return c.body ? ToPose(Impl::BodyFrame(*c.body) * ToBt(c.def.pose)) : c.def.pose;
}

void* PhysicsWorld::ColliderUserData(ColliderId id) const {
    return _impl->ColliderOf(id).def.userData;
}

void PhysicsWorld::SetColliderUserData(ColliderId id, void* userData) {
    _impl->ColliderOf(id).def.userData = userData;
}

}  // namespace engine
