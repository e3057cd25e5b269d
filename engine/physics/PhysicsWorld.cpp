#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/physics/PhysicsWorldImpl.h"

// The world itself: its set-up, its settings, the step and the ray cast. Bodies, colliders, joints and
// contact pairs each have a source of their own.

namespace engine {

namespace {

// A ray longer than this loses too much precision in Bullet's fractions.
constexpr float kMaxRayLength = 1.0e4f;

// The closest collider along a ray on the mask's layers.
struct RayCallback : btCollisionWorld::RayResultCallback {
    uint32_t mask = ~0u;
    bool hitTriggers = true;
    ColliderRec* best = nullptr;
    btVector3 normal{0, 0, 0};

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return (static_cast<uint32_t>(proxy->m_collisionFilterGroup) & mask) != 0;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderRec* c = PhysicsWorld::Impl::Resolve(r.m_collisionObject, part);
        if (!c || (LayerMatrix::Bit(c->def.layer) & mask) == 0) return m_closestHitFraction;
        if (c->def.isTrigger && !hitTriggers) return m_closestHitFraction;
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        best = c;
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return m_closestHitFraction;
    }
};

}  // namespace

namespace physics_detail {

void Dead(const char* what) {
    throw std::invalid_argument(std::string("physics: dead or empty ") + what + " handle");
}

}  // namespace physics_detail

PhysicsWorld::Impl::Impl() {
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &config);
    world->setGravity(ToBt(gravity));
    // Static things never move on their own; moving one refreshes its bounds at once (see MoveStatic).
    world->setForceUpdateAllAabbs(false);
    // New pairs are found once per step, moved tree against both trees, instead of for every body as its
    // bounds move. With the game's ragdolls moving together behind the scooter that is far cheaper, and
    // tighter leaf bounds suit it better than Bullet's 5 cm (Level10: 11 % less CPU, the same run).
    broadphase.m_deferedcollide = true;
    gDbvtMargin = btScalar(0.01);
    gCompoundChildShapePairCallback = &physics_detail::ChildPairAllowed;
    gCompoundCompoundChildShapePairCallback = &physics_detail::ChildPairAllowed;
}

PhysicsWorld::Impl::~Impl() {
    joints.ForEach([&](JointRec& j) { RemoveConstraint(j); });
    bodies.ForEach([&](BodyRec& b) {
        if (b.inWorld) RemoveBodyFromWorld(b);
    });
    colliders.ForEach([&](ColliderRec& c) { RemoveObject(c); });
    joints.Clear();
    bodies.Clear();
    colliders.Clear();
    world.reset();
}

void PhysicsWorld::Impl::BeforeStep(BodyRec& b) const {
    if (!b.inWorld) return;
    b.linearBefore = b.rb->getLinearVelocity();
    b.angularBefore = b.rb->getAngularVelocity();
    // Below the fall limit (off at minus infinity) nothing is left to meet: the body stops there.
    if (b.type == BodyType::Dynamic && b.rb->isActive() && b.rb->getCenterOfMassPosition().y() < fallLimit) {
        b.rb->setLinearVelocity(btVector3(0, 0, 0));
        b.rb->setAngularVelocity(btVector3(0, 0, 0));
        b.rb->setActivationState(ISLAND_SLEEPING);
    }
}

void PhysicsWorld::Impl::Step(float dt) {
    if (dt != dampingDt) {
        dampingDt = dt;
        bodies.ForEach([&](BodyRec& b) { ApplyDamping(b); });
    }
    ForgetTriggerPoints();
    bodies.ForEach([&](BodyRec& b) { BeforeStep(b); });
    // The step refreshes every awake object's bounds before it moves anything; what it moves lags after it.
    world->stepSimulation(dt, 0, dt);
    staleLayers = 0;
    bodies.ForEach([&](BodyRec& b) {
        if (!b.inWorld || b.type != BodyType::Dynamic || !b.rb->isActive()) return;
        SyncFollowers(b);
        MarkStale(*b.rb);
    });
    CollectPairs();
    DiffPairs();
}

PhysicsWorld::PhysicsWorld() : _impl(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Step(float dt) {
    // Written this way round so that NaN is refused too.
    if (!(dt > 0.0f)) throw std::invalid_argument("physics: step length must be positive");
    _impl->Step(dt);
}

const std::vector<ContactEvent>& PhysicsWorld::Events() const {
    // The reference stays good, but the next step replaces its contents.
    return _impl->events;
}

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
    _impl->gravity = gravity;
    _impl->world->setGravity(ToBt(gravity));
    // Bullet's own call passes over sleeping bodies and does not know those out of its world, so
    // gravity is set on each record as well.
    _impl->bodies.ForEach([&](BodyRec& b) { _impl->ApplyGravity(b); });
}

glm::vec3 PhysicsWorld::Gravity() const {
    return _impl->gravity;
}

void PhysicsWorld::SetLayerMatrix(const LayerMatrix& matrix) {
    if (matrix == _impl->layers) return;
    _impl->layers = matrix;
    _impl->bodies.ForEach([&](BodyRec& b) { _impl->RefreshBodyLayers(b); });
    // Covers followers and colliders without a body; those within a body's shape were handled with
    // the body above.
    _impl->colliders.ForEach([&](ColliderRec& c) {
        if (!c.objectInWorld) return;
        _impl->RemoveObject(c);
        _impl->AddObject(c);
    });
}

const LayerMatrix& PhysicsWorld::Layers() const {
    return _impl->layers;
}

void PhysicsWorld::SetFallLimit(float height) {
    _impl->fallLimit = height;
}

float PhysicsWorld::FallLimit() const {
    return _impl->fallLimit;
}

void PhysicsWorld::SetSleepThresholds(float linear, float angular) {
    _impl->sleepLinear = linear;
    _impl->sleepAngular = angular;
    // The stored values serve bodies created later.
    _impl->bodies.ForEach([&](BodyRec& b) { b.rb->setSleepingThresholds(linear, angular); });
}

std::optional<RayHit> PhysicsWorld::RayCast(const glm::vec3& origin, const glm::vec3& direction,
                                            float maxDistance, uint32_t layerMask, bool hitTriggers) const {
    const float len = glm::length(direction);
    if (!(len > 1e-9f) || !(maxDistance > 0.0f)) return std::nullopt;
    const float distance = std::min(maxDistance, kMaxRayLength);
    const glm::vec3 dir = direction / len;
    if ((_impl->staleLayers & layerMask) != 0) {
        // Bodies moved by the last step still have the bounds they had before it.
        _impl->world->updateAabbs();
        _impl->staleLayers = 0;
    }
    RayCallback cb;
    cb.mask = layerMask;
    cb.hitTriggers = hitTriggers;
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + dir * distance);
    _impl->world->rayTest(from, to, cb);
    if (!cb.best) return std::nullopt;
    RayHit hit;
    hit.collider = cb.best->id;
    hit.body = cb.best->body ? cb.best->body->id : BodyId{};
    hit.userData = cb.best->def.userData;
    hit.distance = cb.m_closestHitFraction * distance;
    hit.point = origin + dir * hit.distance;
    glm::vec3 n = ToGlm(cb.normal);
    if (glm::length(n) > 1e-9f) n = glm::normalize(n);
    if (glm::dot(n, dir) > 0.0f) n = -n;
    hit.normal = n;
    return hit;
}

// --- statistics ---

size_t PhysicsWorld::BodyCount() const {
    return _impl->bodies.Live();
}
size_t PhysicsWorld::ColliderCount() const {
    return _impl->colliders.Live();
}
size_t PhysicsWorld::ContactPairCount() const {
    // Pairs after the last step, less those forgotten since. New contacts still beyond the begin
    // distance are not counted.
    return _impl->pairs.size();
}

}  // namespace engine
