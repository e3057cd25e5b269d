#include <algorithm>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldImpl.h"

// Contact pairs: which objects Bullet may test against each other, and the begin and end events read from its
// manifolds after each step.

namespace engine {

using physics_detail::ObjectClass;

namespace {

// A new pair begins only once its shapes come this close (metres). It ends when Bullet drops its last contact
// point, which happens a little further out, so a resting contact never flickers between begin and end.
constexpr float kBeginDistance = 0.005f;

}  // namespace

namespace physics_detail {

ObjectClass Classify(const btCollisionObject* o) {
    const BodyRec* owner = nullptr;
    bool trigger = false;
    if (o->getUserIndex() == kBodyTag) {
        owner = static_cast<const BodyRec*>(o->getUserPointer());
    } else if (o->getUserIndex() == kColliderTag) {
        const auto* c = static_cast<const ColliderRec*>(o->getUserPointer());
        owner = c->body;
        trigger = c->def.isTrigger;
    }
    if (!owner) return {BodyType::Static, trigger, false, nullptr};
    const bool awake =
        owner->type == BodyType::Kinematic || (owner->type == BodyType::Dynamic && owner->rb->isActive());
    return {owner->type, trigger, awake, owner};
}

bool OverlapFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0) return false;
    if ((p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0) return false;
    const ObjectClass a = Classify(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const ObjectClass b = Classify(static_cast<const btCollisionObject*>(p1->m_clientObject));
    if (a.motion == BodyType::Static && b.motion == BodyType::Static) return false;
    if (a.owner && a.owner == b.owner) return false;
    return true;
}

bool Dispatcher::needsCollision(const btCollisionObject* o0, const btCollisionObject* o1) {
    const ObjectClass a = Classify(o0);
    const ObjectClass b = Classify(o1);
    if (a.motion == BodyType::Static && b.motion == BodyType::Static) return false;
    if (!a.trigger && !b.trigger && a.motion != BodyType::Dynamic && b.motion != BodyType::Dynamic)
        return false;
    if (!a.awake && !b.awake) return false;
    return o0->checkCollideWith(o1) && o1->checkCollideWith(o0);
}

bool ChildPairAllowed(const btCollisionShape* s0, const btCollisionShape* s1) {
    const auto* c0 = static_cast<const ColliderRec*>(s0->getUserPointer());
    const auto* c1 = static_cast<const ColliderRec*>(s1->getUserPointer());
    if (!c0 || !c1) return true;
    return c0->world->layers.Collides(c0->def.layer, c1->def.layer);
}

}  // namespace physics_detail

btVector3 PhysicsWorld::Impl::VelocityAt(const btCollisionObject* o, const btVector3& point) {
    const ObjectClass k = physics_detail::Classify(o);
    if (!k.owner || k.owner->type == BodyType::Static) return {0, 0, 0};
    const btRigidBody& rb = *k.owner->rb;
    const btVector3 arm = point - rb.getCenterOfMassPosition();
    // A kinematic body's velocity is the one of the step just taken; a dynamic body's is read from before the
    // solver stopped it.
    if (k.owner->type == BodyType::Kinematic) return rb.getVelocityInLocalPoint(arm);
    return k.owner->linearBefore + k.owner->angularBefore.cross(arm);
}

bool PhysicsWorld::Impl::PairOf(const btPersistentManifold& m, Pair& pair) {
    const int points = m.getNumContacts();
    if (points == 0) return false;
    const btManifoldPoint& first = m.getContactPoint(0);
    ColliderRec* ca = Resolve(m.getBody0(), first.m_index0);
    ColliderRec* cb = Resolve(m.getBody1(), first.m_index1);
    if (!ca || !cb || ca == cb) return false;

    const btManifoldPoint* deepest = &first;
    float impulse = 0.0f;
    for (int p = 0; p < points; ++p) {
        const btManifoldPoint& mp = m.getContactPoint(p);
        if (mp.getDistance() < deepest->getDistance()) deepest = &mp;
        impulse += mp.getAppliedImpulse();
    }
    pair.trigger = ca->def.isTrigger || cb->def.isTrigger;
    pair.distance = deepest->getDistance();
    pair.point = deepest->getPositionWorldOnB();
    pair.normal = deepest->m_normalWorldOnB;
    pair.relativeVelocity = VelocityAt(m.getBody0(), pair.point) - VelocityAt(m.getBody1(), pair.point);
    pair.impulse = impulse;
    if (ca->id.index > cb->id.index) {
        std::swap(ca, cb);
        pair.normal = -pair.normal;
        pair.relativeVelocity = -pair.relativeVelocity;
    }
    pair.a = ca->id.index;
    pair.b = cb->id.index;
    return true;
}

void PhysicsWorld::Impl::CollectPairs() {
    found.clear();
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        Pair pair;
        if (PairOf(*dispatcher.getManifoldByIndexInternal(i), pair)) found.push_back(pair);
    }
    // A body of several colliders meets another through several manifolds: keep the deepest per pair.
    std::sort(found.begin(), found.end(), [](const Pair& l, const Pair& r) {
        return l.SameKey(r) ? l.distance < r.distance : l.KeyLess(r);
    });
    size_t out = 0;
    for (size_t i = 0; i < found.size(); ++i) {
        if (out > 0 && found[out - 1].SameKey(found[i])) {
            found[out - 1].impulse += found[i].impulse;
            continue;
        }
        found[out++] = found[i];
    }
    found.resize(out);
}

void PhysicsWorld::Impl::Emit(const Pair& p, bool begin) {
    const ColliderRec& a = *colliders.At(p.a);
    const ColliderRec& b = *colliders.At(p.b);
    ContactEvent e;
    e.kind = p.trigger ? (begin ? ContactKind::TriggerEnter : ContactKind::TriggerExit)
                       : (begin ? ContactKind::CollisionEnter : ContactKind::CollisionExit);
    e.a = a.id;
    e.b = b.id;
    e.bodyA = a.body ? a.body->id : BodyId{};
    e.bodyB = b.body ? b.body->id : BodyId{};
    e.userA = a.def.userData;
    e.userB = b.def.userData;
    if (begin && !p.trigger) {
        e.point = ToGlm(p.point);
        e.normal = ToGlm(p.normal);
        e.relativeVelocity = ToGlm(p.relativeVelocity);
        e.impulse = p.impulse;
    }
    events.push_back(e);
}

void PhysicsWorld::Impl::DiffPairs() {
    events.clear();
    next.clear();
    size_t i = 0, j = 0;
    while (i < pairs.size() || j < found.size()) {
        if (j == found.size() || (i < pairs.size() && pairs[i].KeyLess(found[j]))) {
            Emit(pairs[i++], false);
            continue;
        }
        const Pair& now = found[j++];
        const bool known = i < pairs.size() && pairs[i].SameKey(now);
        if (known && pairs[i].trigger == now.trigger) {
            next.push_back(now);
            ++i;
            continue;
        }
        if (known) Emit(pairs[i++], false);
        if (now.distance <= kBeginDistance) {
            Emit(now, true);
            next.push_back(now);
        }
    }
    pairs.swap(next);
}

// Bullet keeps contact points from step to step for its solver. A trigger has no solver to feed, and a volume
// sliding through it leaves points behind that read as touching long after the shapes parted; so a trigger
// pair that will be tested again starts each step with no points and reports what overlaps now.
void PhysicsWorld::Impl::ForgetTriggerPoints() {
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        const ObjectClass a = physics_detail::Classify(m->getBody0());
        const ObjectClass b = physics_detail::Classify(m->getBody1());
        if ((a.trigger || b.trigger) && (a.awake || b.awake)) m->clearManifold();
    }
}

}  // namespace engine
