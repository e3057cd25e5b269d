/*
 * Wraps a Bullet dynamics world behind handles of index and generation: bodies, colliders and
 * joints live in pools, and the public calls look up a record, change it and bring the Bullet
 * objects back in line with it. An enabled solid collider that is not a mesh becomes part of its
 * body's shape; other enabled colliders get a collision object of their own. A step records
 * velocities, runs Bullet once, turns the contact manifolds into sorted collider pairs and
 * compares them with the previous set to produce the events. Bodies leave Bullet's world before
 * their shape, type or mass changes, and a joint has a constraint while both its ends are in that
 * world. Moving awake bodies marks the broadphase bounds as stale, and the next ray cast refreshes
 * them.
 */
#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include <glm/gtc/constants.hpp>

#include "engine/physics/BulletShapes.h"

namespace engine {

using physics_detail::BuildShape;
using physics_detail::BuiltShape;
using physics_detail::ToBt;
using physics_detail::ToGlm;
using physics_detail::ToPose;

namespace {

// Which record a Bullet collision object's user pointer holds.
constexpr int kBodyTag = 1;
// Bullet's default user index is -1, so an object with neither tag has no record: Classify takes
// it as static and Resolve returns null.
constexpr int kColliderTag = 2;
// A new pair begins only once its shapes come this close (metres). It ends when Bullet drops its last contact
// point, which happens a little further out, so a resting contact never flickers between begin and end.
constexpr float kBeginDistance = 0.005f;
// Inertia of a body without solid colliders: that of a 0.5 m sphere per kilogram.
constexpr float kDefaultInertiaPerKg = 0.1f;
// A ray longer than this loses too much precision in Bullet's fractions.
constexpr float kMaxRayLength = 1.0e4f;

struct BodyRec;
struct JointRec;

// The pool holds records by pointer, so the address given to Bullet as user pointer stays the same
// until the collider is destroyed.
struct ColliderRec {
    ColliderId id;
    // Needed by ChildPairAllowed, a plain function that Bullet calls with two shapes and no world.
    PhysicsWorld::Impl* world = nullptr;
    // Kept current by the setters. The pose is relative to the body if there is one, otherwise to
    // the world.
    ColliderDef def;
    // Owns the Bullet shape. Bodies, compounds and objects point at it without owning it, so it
    // may be replaced only once they have left the world.
    BuiltShape built;
    BodyRec* body = nullptr;
    // Own collision object: static colliders, triggers, and meshes riding on a body (a triangle mesh cannot
    // be part of a moving body's shape, so it follows the body instead of being carried by it).
    std::unique_ptr<btCollisionObject> object;
    // The object is kept for reuse after it leaves the world, so this flag and not the pointer
    // tells whether Bullet has it.
    bool objectInWorld = false;
};

struct BodyRec {
    BodyId id;
    BodyType type = BodyType::Dynamic;
    float mass = 1.0f;
    bool useGravity = true;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool enabled = true;
    // Can be false for an enabled body too, see WantsWorld.
    bool inWorld = false;
    void* userData = nullptr;
    std::unique_ptr<btRigidBody> rb;
    // Set when there are two or more children; a single child's shape is used directly.
    std::unique_ptr<btCompoundShape> compound;
    btEmptyShape empty;
    // Bullet keeps a body at its centre of mass on its principal axes; the body's own frame (its node) sits
    // at principalInv from there.
    btTransform principal = btTransform::getIdentity();
    // RebuildBody sets this together with principal; changing one alone would shift the body's
    // frame.
    btTransform principalInv = btTransform::getIdentity();
    // Moments about the principal axes for the current mass. They are kept while the body is not
    // dynamic, so ApplyMotion can put them back without a rebuild.
    btVector3 inertia{1.0f, 1.0f, 1.0f};
    std::vector<ColliderRec*> colliders;  // attached, in attach order
    std::vector<ColliderRec*> children;   // the enabled solid ones, in the order of the body's shape
    std::vector<ColliderRec*> followers;  // the enabled ones with their own object
    std::vector<JointRec*> joints;        // owned or connected
    // Velocity before the last step, so a collision begin reports how hard the bodies met, not how they rest.
    btVector3 linearBefore{0, 0, 0};
    btVector3 angularBefore{0, 0, 0};
};

// Both frames are stored against the bodies' own frames and not against Bullet's centre-of-mass
// frames, so they stay right when a rebuild shifts a centre of mass. Connect converts them.
struct JointRec {
    JointId id;
    JointDef def;
    BodyRec* body = nullptr;
    BodyRec* connected = nullptr;
    btTransform frameA = btTransform::getIdentity();  // in the body's own frame
    btTransform frameB = btTransform::getIdentity();  // in the connected body's own frame, or the world
    std::unique_ptr<btTypedConstraint> constraint;
};

// Slot storage with reuse. A handle is a slot index plus a generation, and Destroy raises the
// slot's generation, so handles to the old record stop matching. For example the first record gets
// {0, 1}; after it is destroyed, the next one reuses the slot as {0, 2}, and Find({0, 1}) returns
// null. Records sit behind pointers, so their addresses survive growth of the vectors.
template <typename Rec, typename Id>
class Pool {
public:
    // Generation 0 belongs to no record, since slots start at 1 and Destroy skips 0 when the
    // counter wraps.
    Rec* Find(Id id) const {
        if (id.generation == 0 || id.index >= _recs.size() || _gens[id.index] != id.generation)
            return nullptr;
        return _recs[id.index].get();
    }
    // Looks up by slot without checking the generation, and returns null for a free slot. Contact
    // pairs use it, so they have to be dropped before a slot is freed.
    Rec* At(uint32_t index) const { return index < _recs.size() ? _recs[index].get() : nullptr; }
    // Takes the slot freed last before adding a new one. The record comes back with its id set and
    // the rest at defaults, for the caller to fill in.
    Rec* Create() {
        uint32_t index;
        if (!_free.empty()) {
            index = _free.back();
            _free.pop_back();
        } else {
            index = static_cast<uint32_t>(_recs.size());
            _recs.emplace_back();
            _gens.push_back(1);
        }
        _recs[index] = std::make_unique<Rec>();
        _recs[index]->id = Id{index, _gens[index]};
        ++_live;
        return _recs[index].get();
    }
    void Destroy(const Rec* rec) {
        // Read before the reset, which frees the record that rec points at.
        const uint32_t index = rec->id.index;
        _recs[index].reset();
        if (++_gens[index] == 0) _gens[index] = 1;
        _free.push_back(index);
        --_live;
    }
    size_t Live() const { return _live; }
    // Visits live records in slot order. The callback must not create records in this pool,
    // because that can reallocate the vector being walked.
    template <typename F>
    void ForEach(F&& f) const {
        for (const auto& r : _recs)
            if (r) f(*r);
    }
    // Drops the generations as well, so handles given out before could match new records. This
    // suits teardown, where it is used.
    void Clear() {
        _recs.clear();
        _gens.clear();
        _free.clear();
        _live = 0;
    }

private:
    // Indexed by slot, in step with _gens; a free slot holds null.
    std::vector<std::unique_ptr<Rec>> _recs;
    std::vector<uint32_t> _gens;
    std::vector<uint32_t> _free;
    size_t _live = 0;
};

// How an object takes part in contacts, read from our records.
struct ObjectClass {
    BodyType motion = BodyType::Static;
    bool trigger = false;
    bool awake = false;
    const BodyRec* owner = nullptr;
};

// Reads the records and not Bullet's flags. A riding object is itself set to never deactivate, so
// whether it is awake has to come from its body. A collider without a body counts as static and
// not awake, even if it is a trigger.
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

// Broadphase: layers both ways (group against mask, as Bullet's own test does), and nothing between two
// static things or between a body and what rides on it.
struct OverlapFilter : btOverlapFilterCallback {
    // Bullet asks this when a pair forms and not again while the pair lasts. A change of type or
    // layer therefore has to take the object out of the world and add it again.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0) return false;
        if ((p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0) return false;
        const ObjectClass a = Classify(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const ObjectClass b = Classify(static_cast<const btCollisionObject*>(p1->m_clientObject));
        if (a.motion == BodyType::Static && b.motion == BodyType::Static) return false;
        if (a.owner && a.owner == b.owner) return false;
        return true;
    }
};

// Narrowphase gate: solid pairs need a dynamic side (a kinematic body resting in a static wall has nothing to
// report), and a pair in which nothing is awake keeps its last contacts, so a sleeping body stays in touch.
class Dispatcher : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    // Asked in each step for overlapping pairs. A trigger against a kinematic body passes, two
    // solid kinematic bodies do not. When it returns false Bullet skips the narrowphase, so the
    // manifold and its old points stay for CollectPairs to find.
    bool needsCollision(const btCollisionObject* o0, const btCollisionObject* o1) override {
        const ObjectClass a = Classify(o0);
        const ObjectClass b = Classify(o1);
        if (a.motion == BodyType::Static && b.motion == BodyType::Static) return false;
        if (!a.trigger && !b.trigger && a.motion != BodyType::Dynamic && b.motion != BodyType::Dynamic)
            return false;
        if (!a.awake && !b.awake) return false;
        // Honours Bullet's ignore lists, which fill up when a constraint is added with collisions
        // between its bodies switched off.
        return o0->checkCollideWith(o1) && o1->checkCollideWith(o0);
    }
};

// Within a body made of several colliders, each collider keeps its own layer: Bullet asks this for every
// child.
bool ChildPairAllowed(const btCollisionShape* s0, const btCollisionShape* s1);

float DampingFor(float drag, float dt) {
    if (drag <= 0.0f || dt <= 0.0f) return 0.0f;
    // Bullet scales velocity by (1 - d)^dt per step; this d makes that 1 / (1 + drag·dt).
    return std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
}

float Radians(float degrees) {
    return degrees * glm::pi<float>() / 180.0f;
}

// Builds a right-handed frame in the body's own space: x is the twist axis, z the part of the
// swing axis perpendicular to it, and y = z × x. Twist (1,0,0) with swing (1,1,0) gives z =
// (0,1,0) and y = (0,0,-1). A twist axis of nearly zero length falls back to (0,1,0), so nothing
// is divided by zero.
btTransform JointFrame(const JointDef& def) {
    glm::vec3 x = glm::length(def.twistAxis) > 1e-6f ? glm::normalize(def.twistAxis) : glm::vec3(0, 1, 0);
    glm::vec3 z = def.swingAxis - x * glm::dot(x, def.swingAxis);
    // A swing axis that is zero or parallel to x leaves nothing to normalise. A perpendicular is
    // then made from the y axis, or from the x axis when the twist already runs close to y.
    if (glm::length(z) < 1e-6f) {
        z = glm::cross(x, std::abs(x.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0));
    }
    z = glm::normalize(z);
    const glm::vec3 y = glm::cross(z, x);
    // Bullet's cone-twist frame twists about x and swings about z (first limit) and y (second).
    btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
    return btTransform(basis, ToBt(def.anchor));
}

// Being noreturn, it lets BodyOf, ColliderOf and JointOf end in this call without returning a
// value.
[[noreturn]] void Dead(const char* what) {
    throw std::invalid_argument(std::string("physics: dead or empty ") + what + " handle");
}

}  // namespace

struct PhysicsWorld::Impl {
    // One touching pair of colliders. Ordering the slots gives the same key whichever way round
    // Bullet lists the two objects. Slots carry no generation, so Forget has to drop a collider's
    // pairs before its slot can go to another.
    struct Pair {
        uint32_t a = 0;  // collider slots, a < b
        uint32_t b = 0;
        bool trigger = false;
        float distance = 0.0f;
        btVector3 point{0, 0, 0};
        btVector3 normal{0, 0, 0};  // from b toward a
        // Velocity of a minus velocity of b at the contact point.
        btVector3 relativeVelocity{0, 0, 0};
        float impulse = 0.0f;
        bool SameKey(const Pair& o) const { return a == o.a && b == o.b; }
        bool KeyLess(const Pair& o) const { return a != o.a ? a < o.a : b < o.b; }
    };

    // Keeps the nearest hit that passes the layer and trigger tests, as a collider and not as a
    // Bullet object.
    struct RayCallback : btCollisionWorld::RayResultCallback {
        const Impl* impl = nullptr;
        uint32_t mask = ~0u;
        bool hitTriggers = true;
        ColliderRec* best = nullptr;
        btVector3 normal{0, 0, 0};

        // A coarse test only: a body's group joins the layers of its solid colliders, so the layer
        // of the part actually hit is tested again in addSingleResult.
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return (static_cast<uint32_t>(proxy->m_collisionFilterGroup) & mask) != 0;
        }
        // The returned fraction is where Bullet cuts the ray short. A refused hit returns the old
        // value, so what lies behind it can still be found.
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            // For a compound Bullet puts the child's index here. A plain convex shape brings no
            // shape info, and -1 then stands for no part.
            const int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            ColliderRec* c = Resolve(r.m_collisionObject, part);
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

    LayerMatrix layers;
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    // The step length that the bodies' damping was computed for; the initial value serves bodies
    // created before the first step.
    float dampingDt = 0.02f;
    float sleepLinear = 0.2f;
    float sleepAngular = 0.25f;
    // At minus infinity no height is below it, which switches the limit off.
    float fallLimit = -std::numeric_limits<float>::infinity();
    // Set when bounds may lag behind transforms; RayCast clears it after refreshing them.
    bool aabbsStale = false;

    btDefaultCollisionConfiguration config;
    Dispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    OverlapFilter filter;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;

    Pool<BodyRec, BodyId> bodies;
    Pool<ColliderRec, ColliderId> colliders;
    Pool<JointRec, JointId> joints;

    // Both this list and found have to be sorted by key, because DiffPairs merges them in one
    // pass.
    std::vector<Pair> pairs;  // touching after the last step, sorted by key
    std::vector<Pair> found;  // scratch: touching in this step
    std::vector<Pair> next;   // scratch: the new pair set
    std::vector<ContactEvent> events;

    Impl() {
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &config);
        world->setGravity(ToBt(gravity));
        // Static things never move on their own; moving one refreshes its bounds at once (see MoveStatic).
        world->setForceUpdateAllAabbs(false);
        // New pairs are found once per step, moved tree against both trees, instead of for every body as its
        // bounds move. With the game's ragdolls moving together behind the scooter that is far cheaper, and
        // tighter leaf bounds suit it better than Bullet's 5 cm (Level10: 11 % less CPU, the same run).
        broadphase.m_deferedcollide = true;
        // This margin and the two callbacks below are globals of Bullet, shared by all worlds in
        // the process. That is why ChildPairAllowed finds its world through the collider record.
        gDbvtMargin = btScalar(0.01);
        gCompoundChildShapePairCallback = &ChildPairAllowed;
        gCompoundCompoundChildShapePairCallback = &ChildPairAllowed;
    }

    // Bullet holds plain pointers to constraints, bodies, objects and shapes, so everything leaves
    // its world before the pools free it. Constraints go first because they refer to bodies. The
    // world is reset while the dispatcher, broadphase and solver it points at still exist.
    ~Impl() {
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

    // --- lookups ---

    BodyRec& BodyOf(BodyId id) const {
        // The reference stays valid while the body exists, even if other bodies are created
        // meanwhile.
        if (BodyRec* b = bodies.Find(id)) return *b;
        Dead("body");
    }
    ColliderRec& ColliderOf(ColliderId id) const {
        if (ColliderRec* c = colliders.Find(id)) return *c;
        Dead("collider");
    }
    JointRec& JointOf(JointId id) const {
        if (JointRec* j = joints.Find(id)) return *j;
        Dead("joint");
    }

    // Finds the collider behind a Bullet object. An object of its own names it directly; for a
    // compound, part is the child index, which matches the order of children. With children {A, B}
    // part 1 gives B, while a lone child is returned whatever part says. Null means that no
    // collider can be named, and callers skip such contacts and hits.
    static ColliderRec* Resolve(const btCollisionObject* o, int part) {
        if (o->getUserIndex() == kColliderTag) return static_cast<ColliderRec*>(o->getUserPointer());
        if (o->getUserIndex() != kBodyTag) return nullptr;
        const auto* b = static_cast<const BodyRec*>(o->getUserPointer());
        if (b->children.size() == 1) return b->children.front();
        if (part >= 0 && static_cast<size_t>(part) < b->children.size()) return b->children[part];
        return nullptr;
    }

    // --- frames ---

    static btTransform ShapeLocal(const ColliderRec& c) { return ToBt(c.def.pose) * c.built.offset; }
    // Undoes the shift to the centre of mass. If the centre lies 1 m above the body's origin and
    // Bullet has the unrotated body at y = 5, its own frame is at y = 4.
    static btTransform BodyFrame(const BodyRec& b) { return b.rb->getWorldTransform() * b.principalInv; }
    static btTransform ShapeWorld(const ColliderRec& c) {
        return c.body ? BodyFrame(*c.body) * ShapeLocal(c) : ShapeLocal(c);
    }
    // Computes v + ω × arm at a world point. With no linear velocity, a spin of (0,0,2) and an arm
    // of (1,0,0), the point moves at (0,2,0). Static bodies and colliders without a body give
    // zero.
    static btVector3 VelocityAt(const btCollisionObject* o, const btVector3& point) {
        const ObjectClass k = Classify(o);
        if (!k.owner || k.owner->type == BodyType::Static) return {0, 0, 0};
        const btRigidBody& rb = *k.owner->rb;
        const btVector3 arm = point - rb.getCenterOfMassPosition();
        // A kinematic body's velocity is the one of the step just taken; a dynamic body's is read from before
        // the solver stopped it.
        if (k.owner->type == BodyType::Kinematic) return rb.getVelocityInLocalPoint(arm);
        return k.owner->linearBefore + k.owner->angularBefore.cross(arm);
    }

    // --- bodies ---

    void ApplyDamping(BodyRec& b) const {
        b.rb->setDamping(DampingFor(b.drag, dampingDt), DampingFor(b.angularDrag, dampingDt));
    }

    // Bullet gives a dynamic body the world's gravity whenever it is added, unless this flag is
    // set. A body without gravity therefore needs both the flag and a zero value.
    void ApplyGravity(BodyRec& b) const {
        btRigidBody& rb = *b.rb;
        if (b.useGravity) {
            rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            rb.setGravity(b.type == BodyType::Dynamic ? ToBt(gravity) : btVector3(0, 0, 0));
        } else {
            rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            rb.setGravity(btVector3(0, 0, 0));
        }
    }

    // Mass, flags and activation for the body's type; the body must be out of the world.
    void ApplyMotion(BodyRec& b) const {
        btRigidBody& rb = *b.rb;
        // Mass zero is how Bullet marks a body as immovable. The record keeps its own mass and
        // inertia, so a later switch to dynamic works without a rebuild.
        if (b.type == BodyType::Dynamic)
            rb.setMassProps(b.mass, b.inertia);
        else
            rb.setMassProps(0.0f, btVector3(0, 0, 0));
        // setMassProps marks a massless body as static, which would be wrong for a kinematic one.
        // Both flags are cleared and the right one is set from the type.
        int flags = rb.getCollisionFlags() &
                    ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
        if (b.type == BodyType::Static) flags |= btCollisionObject::CF_STATIC_OBJECT;
        if (b.type == BodyType::Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        rb.setCollisionFlags(flags);
        rb.updateInertiaTensor();
        ApplyGravity(b);
        // The states are forced because plain setActivationState has no effect on a body in
        // DISABLE_DEACTIVATION, so a kinematic body could not become anything else.
        switch (b.type) {
            case BodyType::Static:
                rb.forceActivationState(ISLAND_SLEEPING);
                break;
            case BodyType::Kinematic:
                rb.forceActivationState(DISABLE_DEACTIVATION);
                break;
            case BodyType::Dynamic:
                rb.forceActivationState(ACTIVE_TAG);
                rb.setDeactivationTime(0.0f);
                break;
        }
        if (b.type != BodyType::Dynamic) {
            rb.setLinearVelocity(btVector3(0, 0, 0));
            rb.setAngularVelocity(btVector3(0, 0, 0));
        }
        // Forces gathered before the change must not act on the body in its new state.
        rb.clearForces();
    }

    // The body must not be in the world yet. inWorld has to be set before the joints are
    // connected, because Connect checks it on both ends; a joint whose other end is still out gets
    // its constraint when that end joins.
    void AddBodyToWorld(BodyRec& b) {
        // Bullet sees a compound as one object, so the layers of the children are joined here and
        // ChildPairAllowed sorts out single children later. Without solid children both values
        // stay 0 and the body itself touches nothing, while its followers keep their own layers.
        uint32_t group = 0, mask = 0;
        for (const ColliderRec* c : b.children) {
            group |= LayerMatrix::Bit(c->def.layer);
            mask |= layers.MaskFor(c->def.layer);
        }
        world->addRigidBody(b.rb.get(), static_cast<int>(group), static_cast<int>(mask));
        b.inWorld = true;
        for (ColliderRec* c : b.followers)
            AddObject(*c);
        for (JointRec* j : b.joints)
            Connect(*j);
        aabbsStale = true;
    }

    // Constraints go first, since they point at the rigid body. The pairs list is left alone: a
    // contact still there after the body returns goes on without events, unless the caller used
    // Forget.
    void RemoveBodyFromWorld(BodyRec& b) {
        for (JointRec* j : b.joints)
            RemoveConstraint(*j);
        for (ColliderRec* c : b.followers)
            RemoveObject(*c);
        world->removeRigidBody(b.rb.get());
        b.inWorld = false;
    }

    // Re-derives the body's shape, centre of mass and inertia from its colliders, keeping its frame and
    // motion.
    void RebuildBody(BodyRec& b) {
        // Has to be read before principalInv changes below, or the body would jump by the
        // difference between the old and new centre of mass.
        const btTransform frame = BodyFrame(b);
        const btVector3 linear = b.rb->getLinearVelocity();
        const btVector3 angular = b.rb->getAngularVelocity();
        if (b.inWorld) RemoveBodyFromWorld(b);

        // The old followers' objects have left the world with the body, so clearing the lists
        // leaves none of them behind in it.
        b.children.clear();
        b.followers.clear();
        for (ColliderRec* c : b.colliders) {
            if (!c->def.enabled) continue;
            if (c->def.isTrigger || c->def.shape.type == ShapeType::Mesh)
                b.followers.push_back(c);
            else
                b.children.push_back(c);
        }

        std::unique_ptr<btCompoundShape> compound;
        btCollisionShape* shape = &b.empty;
        if (b.children.empty()) {
            b.principal.setIdentity();
            // A mass of 2 gives 0.2 about each axis. The value must not be zero, or a dynamic body
            // could not be turned by torque.
            b.inertia = btVector3(1, 1, 1) * (kDefaultInertiaPerKg * b.mass);
        } else if (b.children.size() == 1) {
            ColliderRec& c = *b.children.front();
            // The lone shape becomes the body's shape, so Bullet's frame for the body is that of
            // the shape and the inertia can be taken from it directly.
            b.principal = ShapeLocal(c);
            shape = c.built.shape.get();
            shape->calculateLocalInertia(b.mass, b.inertia);
        } else {
            compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.children.size()));
            std::vector<btScalar> masses;
            float volume = 0.0f;
            for (const ColliderRec* c : b.children)
                volume += c->built.volume;
            for (ColliderRec* c : b.children) {
                compound->addChildShape(ShapeLocal(*c), c->built.shape.get());
                // Mass is shared out by volume, as for equal density: 10 kg over volumes 1 and 3
                // gives 2.5 kg and 7.5 kg. If the volumes add up to nothing, the children get
                // equal shares instead.
                masses.push_back(volume > 0.0f ? b.mass * c->built.volume / volume
                                               : b.mass / static_cast<float>(b.children.size()));
            }
            // Needs the children in the body's own frame, as added above, and returns the centre
            // of mass with the principal axes in that same frame.
            compound->calculatePrincipalAxisTransform(masses.data(), b.principal, b.inertia);
            const btTransform inv = b.principal.inverse();
            // The children move into the principal frame, since Bullet expects a body's origin at
            // its centre of mass. Multiplying by principal gives ShapeLocal again, so they stay
            // put relative to the body. The bounds are left alone here and recalculated once after
            // the loop.
            for (int i = 0; i < compound->getNumChildShapes(); ++i)
                compound->updateChildTransform(i, inv * ShapeLocal(*b.children[i]), false);
            compound->recalculateLocalAabb();
            shape = compound.get();
        }
        b.principalInv = b.principal.inverse();
        // The body has to point at the new shape before the assignment below frees the old
        // compound.
        b.rb->setCollisionShape(shape);
        b.compound = std::move(compound);

        // Bullet has one friction and one restitution per object, so the first enabled solid
        // collider sets them for the whole body.
        const ColliderRec* material = !b.children.empty() ? b.children.front() : nullptr;
        b.rb->setFriction(material ? material->def.friction : 0.6f);
        b.rb->setRestitution(material ? material->def.restitution : 0.0f);

        ApplyMotion(b);
        // Keeps the body's own frame and moves the centre of mass. With the frame at y = 4 and a
        // new centre 1 m above it, Bullet's transform goes to y = 5.
        b.rb->setCenterOfMassTransform(frame * b.principal);
        if (b.type == BodyType::Dynamic) {
            b.rb->setLinearVelocity(linear);
            b.rb->setAngularVelocity(angular);
        }
        if (WantsWorld(b)) AddBodyToWorld(b);
        // AddObject places followers as they join the world. This also moves the existing objects
        // of a body that stays out.
        SyncFollowers(b);
    }

    // A body that can touch nothing and hold nothing up (not dynamic, no enabled collider, no joint to a
    // dynamic body) stays out of Bullet's world: an animated person's rig of kinematic bones with their
    // colliders off then costs nothing per step.
    static bool WantsWorld(const BodyRec& b) {
        // Disabling wins over everything else, so a disabled body takes its followers and
        // constraints out of the world with it.
        if (!b.enabled) return false;
        if (b.type == BodyType::Dynamic || !b.children.empty() || !b.followers.empty()) return true;
        for (const JointRec* j : b.joints) {
            // Null when the joint is tied to the world, which gives a body without shapes no
            // reason to be simulated.
            const BodyRec* other = j->body == &b ? j->connected : j->body;
            if (other && other->enabled && other->type == BodyType::Dynamic) return true;
        }
        return false;
    }

    // Does nothing when the state already fits, so it can be called after any change to the body,
    // its joints or its partners.
    void UpdatePresence(BodyRec& b) {
        const bool wants = WantsWorld(b);
        if (wants == b.inWorld) return;
        if (wants) {
            AddBodyToWorld(b);
            SyncFollowers(b);
        } else {
            RemoveBodyFromWorld(b);
        }
    }

    // Whether a body wants the world depends on the bodies it is jointed to.
    void UpdatePartners(BodyRec& b) {
        const std::vector<JointRec*> joints = b.joints;
        for (JointRec* j : joints) {
            // The partner's wish depends on this body's type and enabled flag, so those must be up
            // to date before the call.
            BodyRec* other = j->body == &b ? j->connected : j->body;
            if (other) UpdatePresence(*other);
        }
    }

    // A follower's transform is derived from its body's, so code that moves a body has to call
    // this afterwards.
    void SyncFollowers(BodyRec& b) {
        if (b.followers.empty()) return;
        const btTransform frame = BodyFrame(b);
        for (ColliderRec* c : b.followers) {
            if (!c->object) continue;  // its body has not been in the world yet; placed when it joins
            c->object->setWorldTransform(frame * ShapeLocal(*c));
            // Refreshed at once and not left to the stale flag, which covers active objects only:
            // the followers of a static body are asleep.
            if (c->objectInWorld) world->updateSingleAabb(c->object.get());
        }
    }

    // Puts a body's (or collider's) proxy back with the groups its layers give it now.
    void RefreshBodyLayers(BodyRec& b) {
        if (!b.inWorld) return;
        // Constraints stay in the world meanwhile: the body is back before the next step.
        world->removeRigidBody(b.rb.get());
        // Adding the body anew makes Bullet form its pairs again under the new masks. Followers
        // are not touched, because they carry their own layers and have to be added again by the
        // caller.
        uint32_t group = 0, mask = 0;
        for (const ColliderRec* c : b.children) {
            group |= LayerMatrix::Bit(c->def.layer);
            mask |= layers.MaskFor(c->def.layer);
        }
        world->addRigidBody(b.rb.get(), static_cast<int>(group), static_cast<int>(mask));
    }

    // --- colliders ---

    // Adds the collider's own object (static, trigger or riding mesh).
    void AddObject(ColliderRec& c) {
        if (c.objectInWorld) return;
        // Made on first use and kept afterwards; colliders that are always part of a body's shape
        // never need one.
        if (!c.object) {
            c.object = std::make_unique<btCollisionObject>();
            c.object->setUserPointer(&c);
            c.object->setUserIndex(kColliderTag);
        }
        btCollisionObject& o = *c.object;
        o.setCollisionShape(c.built.shape.get());
        int flags = o.getCollisionFlags() &
                    ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                      btCollisionObject::CF_NO_CONTACT_RESPONSE);
        const bool moving = c.body && c.body->type != BodyType::Static;
        // For Bullet a mesh riding on a dynamic body is kinematic: it pushes others, but contacts
        // on it do not push its body.
        flags |= moving ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        // Contacts are still found and reported, but the solver does not act on them.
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
        aabbsStale = true;
    }

    void RemoveObject(ColliderRec& c) {
        if (!c.objectInWorld) return;
        world->removeCollisionObject(c.object.get());
        c.objectInWorld = false;
    }

    void Rebuild(ColliderRec& c) {
        c.built = BuildShape(c.def.shape);
        c.built.shape->setUserPointer(&c);
    }

    // Puts the collider into the simulation as its state says (after it changed).
    void Place(ColliderRec& c) {
        // The whole body is rebuilt even for a trigger or a mesh, because the change may move the
        // collider between children and followers or into neither.
        if (c.body) {
            RebuildBody(*c.body);
        } else {
            // Taken out even if it stays enabled, so that AddObject reads the flags, layer and
            // material again.
            RemoveObject(c);
            if (c.def.enabled) AddObject(c);
        }
    }

    // Only links the records. Place has to follow before Bullet learns of it.
    void Attach(ColliderRec& c, BodyRec* body) {
        c.body = body;
        if (body) body->colliders.push_back(&c);
    }

    // Afterwards no Bullet object uses the collider's shape, so the collider may be destroyed or
    // attached elsewhere.
    void Detach(ColliderRec& c) {
        if (!c.body) {
            RemoveObject(c);
            return;
        }
        BodyRec& b = *c.body;
        // RebuildBody still walks the old follower list, where this collider may be; taking out
        // its object a second time does nothing.
        RemoveObject(c);
        std::erase(b.colliders, &c);
        c.body = nullptr;
        RebuildBody(b);
    }

    // Ends every pair of the collider without telling anyone.
    void Forget(const ColliderRec& c) {
        // No exit event follows for these pairs. If the contact goes on, the next step sees it as
        // new and reports a begin once it is close enough.
        const uint32_t index = c.id.index;
        std::erase_if(pairs, [index](const Pair& p) { return p.a == index || p.b == index; });
    }

    // --- joints ---

    void RemoveConstraint(JointRec& j) {
        // Makes repeated calls harmless, for example when both bodies of a joint leave the world
        // one after the other.
        if (!j.constraint) return;
        world->removeConstraint(j.constraint.get());
        j.constraint.reset();
    }

    // (Re)creates the constraint when both ends are in the simulation.
    void Connect(JointRec& j) {
        // Starting afresh lets two bodies that join in turn both call this. The constraint appears
        // once the second one is in.
        RemoveConstraint(j);
        BodyRec& a = *j.body;
        if (!a.inWorld || (j.connected && !j.connected->inWorld)) return;
        // Bullet measures constraint frames from the centre of mass, hence the conversion. It uses
        // the present principalInv, so a constraint has to be rebuilt whenever that changes, as
        // happens when a body leaves and rejoins the world.
        const btTransform frameA = a.principalInv * j.frameA;
        // Bullet's shared fixed body sits at the world origin, so for a joint to the world frameB
        // is already a world transform.
        btRigidBody& other = j.connected ? *j.connected->rb : btTypedConstraint::getFixedBody();
        const btTransform frameB = j.connected ? j.connected->principalInv * j.frameB : j.frameB;
        if (j.def.type == JointType::Point) {
            j.constraint = std::make_unique<btPoint2PointConstraint>(*a.rb, other, frameA.getOrigin(),
                                                                     frameB.getOrigin());
        } else {
            auto cone = std::make_unique<btConeTwistConstraint>(*a.rb, other, frameA, frameB);
            cone->setLimit(Radians(j.def.swingLimit1), Radians(j.def.swingLimit2), Radians(j.def.twistLimit));
            j.constraint = std::move(cone);
        }
        // The flag stops two jointed bodies from colliding with each other. A joint to the world
        // has no second body to exclude.
        world->addConstraint(j.constraint.get(), j.connected != nullptr);
    }

    // The connected end takes the pose the joint's own end has now.
    void Reanchor(JointRec& j) {
        // Makes both ends coincide at this moment, so the joint does not pull when it is created.
        // With the body at x = 2, its anchor 1 further and the connected body at x = 5, the anchor
        // is at 3 and frameB at -2 (no rotation).
        const btTransform anchorWorld = BodyFrame(*j.body) * j.frameA;
        j.frameB = j.connected ? BodyFrame(*j.connected).inverse() * anchorWorld : anchorWorld;
    }

    // --- stepping ---

    void CollectPairs() {
        found.clear();
        const int count = dispatcher.getNumManifolds();
        for (int i = 0; i < count; ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const int points = m->getNumContacts();
            // Bullet keeps a manifold while bounds overlap, even if the shapes do not touch.
            if (points == 0) continue;
            const btManifoldPoint& first = m->getContactPoint(0);
            // The child indices of the first point name the colliders for the whole manifold.
            ColliderRec* ca = Resolve(m->getBody0(), first.m_index0);
            ColliderRec* cb = Resolve(m->getBody1(), first.m_index1);
            if (!ca || !cb || ca == cb) continue;

            const btManifoldPoint* deepest = &first;
            float impulse = 0.0f;
            for (int p = 0; p < points; ++p) {
                const btManifoldPoint& mp = m->getContactPoint(p);
                // Distance is negative when shapes overlap, so the smallest value is the deepest
                // point.
                if (mp.getDistance() < deepest->getDistance()) deepest = &mp;
                impulse += mp.getAppliedImpulse();
            }
            Pair pair;
            pair.trigger = ca->def.isTrigger || cb->def.isTrigger;
            pair.distance = deepest->getDistance();
            pair.point = deepest->getPositionWorldOnB();
            pair.normal = deepest->m_normalWorldOnB;
            pair.relativeVelocity =
                VelocityAt(m->getBody0(), pair.point) - VelocityAt(m->getBody1(), pair.point);
            pair.impulse = impulse;
            // If Bullet lists slots 7 and 3, they are stored as a = 3 and b = 7. Normal and
            // velocity both have a direction, so they are turned round with the swap.
            if (ca->id.index > cb->id.index) {
                std::swap(ca, cb);
                pair.normal = -pair.normal;
                pair.relativeVelocity = -pair.relativeVelocity;
            }
            pair.a = ca->id.index;
            pair.b = cb->id.index;
            found.push_back(pair);
        }
        // A body of several colliders meets another through several manifolds: keep the deepest per pair.
        std::sort(found.begin(), found.end(), [](const Pair& l, const Pair& r) {
            // Within one key the deepest comes first, which makes it the one that the loop below
            // keeps.
            return l.SameKey(r) ? l.distance < r.distance : l.KeyLess(r);
        });
        // Compacts in place. Two entries for one pair with distances -0.01 and 0.002 and impulses
        // 4 and 1 become one with distance -0.01 and impulse 5.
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

    // Both slots must be live, which Forget ensures by dropping pairs before a collider is
    // destroyed. Contact details are filled in for the start of a collision; exits and triggers
    // leave them at their defaults.
    void Emit(const Pair& p, bool begin) {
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

    // Merges the old and new sorted lists. A pair only in the old one ends, a pair in both goes on
    // without an event, and a pair only in the new one begins if it is close enough. A new pair at
    // 8 mm gives nothing, at 4 mm it begins, and back at 8 mm it goes on, because known pairs skip
    // the distance test.
    void DiffPairs() {
        events.clear();
        next.clear();
        size_t i = 0, j = 0;
        while (i < pairs.size() || j < found.size()) {
            // The old key is smaller than the next new one, so it cannot turn up later in found:
            // the contact is over.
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
            // A pair still too far apart is not added to next, so the coming step treats it as new
            // and tests the distance again.
            if (now.distance <= kBeginDistance) {
                Emit(now, true);
                next.push_back(now);
            }
        }
        // next was filled in key order, so pairs stays sorted for the next merge. Swapping keeps
        // both buffers' memory.
        pairs.swap(next);
    }

    // Bullet keeps contact points from step to step for its solver. A trigger has no solver to feed, and a
    // volume sliding through it leaves points behind that read as touching long after the shapes parted; so a
    // trigger pair that will be tested again starts each step with no points and reports what overlaps now.
    void ForgetTriggerPoints() {
        const int count = dispatcher.getNumManifolds();
        for (int i = 0; i < count; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            if (m->getNumContacts() == 0) continue;
            const ObjectClass a = Classify(m->getBody0());
            const ObjectClass b = Classify(m->getBody1());
            // Asleep pairs keep their points. Dispatcher would not test them again, so clearing
            // them would report an exit for things that still overlap.
            if ((a.trigger || b.trigger) && (a.awake || b.awake)) m->clearManifold();
        }
    }

    void Step(float dt) {
        // Damping depends on the step length, so a new length means new values for all bodies,
        // including those out of the world.
        if (dt != dampingDt) {
            dampingDt = dt;
            bodies.ForEach([&](BodyRec& b) { ApplyDamping(b); });
        }
        ForgetTriggerPoints();
        bodies.ForEach([&](BodyRec& b) {
            if (!b.inWorld) return;
            // Taken before Bullet applies forces and solves contacts; VelocityAt reads these for
            // dynamic bodies.
            b.linearBefore = b.rb->getLinearVelocity();
            b.angularBefore = b.rb->getAngularVelocity();
            // Below the fall limit (off at minus infinity) nothing is left to meet: the body stops there.
            if (b.type == BodyType::Dynamic && b.rb->isActive() &&
                b.rb->getCenterOfMassPosition().y() < fallLimit) {
                b.rb->setLinearVelocity(btVector3(0, 0, 0));
                b.rb->setAngularVelocity(btVector3(0, 0, 0));
                b.rb->setActivationState(ISLAND_SLEEPING);
            }
        });
        // With zero substeps Bullet takes a single step of exactly dt, without splitting it or
        // carrying a remainder over.
        world->stepSimulation(dt, 0, dt);
        bodies.ForEach([&](BodyRec& b) {
            // Kinematic followers were placed when their body was moved, and sleeping bodies have
            // not moved.
            if (b.inWorld && b.type == BodyType::Dynamic && b.rb->isActive()) SyncFollowers(b);
        });
        aabbsStale = true;
        CollectPairs();
        DiffPairs();
    }
};

namespace {

// Refuses child pairs that the body's joined layers let through. If a body has children on layers
// 1 and 2 and meets layer 3, which collides with 2 alone, the broadphase passes the body and this
// drops the child on 1. A shape without a collider record is let through.
bool ChildPairAllowed(const btCollisionShape* s0, const btCollisionShape* s1) {
    const auto* c0 = static_cast<const ColliderRec*>(s0->getUserPointer());
    const auto* c1 = static_cast<const ColliderRec*>(s1->getUserPointer());
    if (!c0 || !c1) return true;
    return c0->world->layers.Collides(c0->def.layer, c1->def.layer);
}

}  // namespace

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
    // Also turns away NaN, and a direction too short to normalise.
    if (!(len > 1e-9f) || !(maxDistance > 0.0f)) return std::nullopt;
    const float distance = std::min(maxDistance, kMaxRayLength);
    const glm::vec3 dir = direction / len;
    // Several rays between two steps pay for the refresh once.
    if (_impl->aabbsStale) {
        // Bodies moved by the last step still have the bounds they had before it.
        _impl->world->updateAabbs();
        _impl->aabbsStale = false;
    }
    Impl::RayCallback cb;
    cb.impl = _impl.get();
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
    // The fraction refers to the clamped length, not to maxDistance: 0.25 of a ray cut to 10000 m
    // is 2500 m.
    hit.distance = cb.m_closestHitFraction * distance;
    hit.point = origin + dir * hit.distance;
    glm::vec3 n = ToGlm(cb.normal);
    if (glm::length(n) > 1e-9f) n = glm::normalize(n);
    // The normal is made to face back along the ray, whichever side of the surface was hit.
    if (glm::dot(n, dir) > 0.0f) n = -n;
    hit.normal = n;
    return hit;
}

// --- bodies ---

BodyId PhysicsWorld::CreateBody(const BodyDef& def) {
    if (!(def.mass > 0.0f)) throw std::invalid_argument("physics: a body needs a positive mass");
    BodyRec& b = *_impl->bodies.Create();
    b.type = def.type;
    b.mass = def.mass;
    b.useGravity = def.useGravity;
    b.drag = std::max(0.0f, def.drag);
    b.angularDrag = std::max(0.0f, def.angularDrag);
    b.enabled = def.enabled;
    b.userData = def.userData;
    btRigidBody::btRigidBodyConstructionInfo info(def.mass, nullptr, &b.empty, b.inertia);
    b.rb = std::make_unique<btRigidBody>(info);
    b.rb->setUserPointer(&b);
    b.rb->setUserIndex(kBodyTag);
    b.rb->setSleepingThresholds(_impl->sleepLinear, _impl->sleepAngular);
    // principal is still the identity, so the body's pose can be given to Bullet unchanged.
    // RebuildBody then reads it back as the frame to keep.
    b.rb->setCenterOfMassTransform(ToBt(def.pose));
    _impl->ApplyDamping(b);
    _impl->RebuildBody(b);
    if (b.type == BodyType::Dynamic) {
        b.rb->setLinearVelocity(ToBt(def.velocity));
        b.rb->setAngularVelocity(ToBt(def.angularVelocity));
    }
    return b.id;
}

void PhysicsWorld::DestroyBody(BodyId id) {
    BodyRec& b = _impl->BodyOf(id);
    // A copy, because both calls in the loop erase from the body's own list.
    const std::vector<JointRec*> joints = b.joints;
    for (JointRec* j : joints) {
        // Joints that belong to this body go with it. Those that belong to another body stay and
        // hold that body to the world where the anchor is now.
        if (j->body == &b) {
            DestroyJoint(j->id);
        } else {
            SetJointConnectedBody(j->id, BodyId{});
        }
    }
    const btTransform frame = Impl::BodyFrame(b);
    if (b.inWorld) _impl->RemoveBodyFromWorld(b);
    // Its colliders stay behind as static ones where they are.
    for (ColliderRec* c : b.colliders) {
        _impl->Forget(*c);
        // The pose changes meaning here, from relative to the body to world. With the body at x =
        // 10 and the collider 2 further along, it becomes 12 (no rotation). The frame was read
        // above, while the body still existed.
        c->def.pose = ToPose(frame * ToBt(c->def.pose));
        c->body = nullptr;
        if (c->def.enabled) _impl->AddObject(*c);
    }
    b.colliders.clear();
    _impl->bodies.Destroy(&b);
}

bool PhysicsWorld::IsValid(BodyId id) const {
    return _impl->bodies.Find(id) != nullptr;
}

void PhysicsWorld::SetBodyEnabled(BodyId id, bool enabled) {
    BodyRec& b = _impl->BodyOf(id);
    if (b.enabled == enabled) return;
    b.enabled = enabled;
    // Its contacts end without exit events; contacts found after it is enabled again count as new.
    for (const ColliderRec* c : b.colliders)
        _impl->Forget(*c);
    _impl->UpdatePresence(b);
    _impl->UpdatePartners(b);
}

bool PhysicsWorld::IsBodyEnabled(BodyId id) const {
    return _impl->BodyOf(id).enabled;
}

void PhysicsWorld::SetBodyType(BodyId id, BodyType type) {
    BodyRec& b = _impl->BodyOf(id);
    if (b.type == type) return;
    // ApplyMotion needs the body out of the world, and rejoining lets the overlap filter and the
    // followers' flags take the new type into account.
    if (b.inWorld) _impl->RemoveBodyFromWorld(b);
    b.type = type;
    const btTransform t = b.rb->getWorldTransform();
    _impl->ApplyMotion(b);
    b.rb->setLinearVelocity(btVector3(0, 0, 0));
    b.rb->setAngularVelocity(btVector3(0, 0, 0));
    // Also resets the previous transform that Bullet keeps, so a body turned kinematic does not
    // get a velocity from an older pose.
    b.rb->setCenterOfMassTransform(t);
    _impl->UpdatePresence(b);
    _impl->UpdatePartners(b);
}

bool PhysicsWorld::IsBodySimulated(BodyId id) const {
    return _impl->BodyOf(id).inWorld;
}

BodyType PhysicsWorld::GetBodyType(BodyId id) const {
    return _impl->BodyOf(id).type;
}

void PhysicsWorld::SetMass(BodyId id, float mass) {
    if (!(mass > 0.0f)) throw std::invalid_argument("physics: a body needs a positive mass");
    BodyRec& b = _impl->BodyOf(id);
    b.mass = mass;
    // The inertia and the children's shares of the mass depend on it, so all are derived again.
    _impl->RebuildBody(b);
}

float PhysicsWorld::GetMass(BodyId id) const {
    return _impl->BodyOf(id).mass;
}

void PhysicsWorld::SetUseGravity(BodyId id, bool useGravity) {
    BodyRec& b = _impl->BodyOf(id);
    b.useGravity = useGravity;
    _impl->ApplyGravity(b);
}

bool PhysicsWorld::GetUseGravity(BodyId id) const {
    return _impl->BodyOf(id).useGravity;
}

void PhysicsWorld::SetDrag(BodyId id, float drag) {
    BodyRec& b = _impl->BodyOf(id);
    b.drag = std::max(0.0f, drag);
    _impl->ApplyDamping(b);
}

float PhysicsWorld::GetDrag(BodyId id) const {
    return _impl->BodyOf(id).drag;
}

void PhysicsWorld::SetAngularDrag(BodyId id, float angularDrag) {
    BodyRec& b = _impl->BodyOf(id);
    b.angularDrag = std::max(0.0f, angularDrag);
    _impl->ApplyDamping(b);
}

float PhysicsWorld::GetAngularDrag(BodyId id) const {
    return _impl->BodyOf(id).angularDrag;
}

PhysicsPose PhysicsWorld::GetBodyPose(BodyId id) const {
    return ToPose(Impl::BodyFrame(_impl->BodyOf(id)));
}

void PhysicsWorld::SetBodyPose(BodyId id, const PhysicsPose& pose) {
    BodyRec& b = _impl->BodyOf(id);
    // Turns the pose of the body's own frame into that of its centre of mass. The velocity stays
    // as it was.
    b.rb->setCenterOfMassTransform(ToBt(pose) * b.principal);
    if (b.type == BodyType::Dynamic) b.rb->activate(true);
    // An awake body's bounds are refreshed by the next step or query (see RayCast), once however often it
    // was placed; the others now.
    if (b.inWorld && b.rb->isActive())
        _impl->aabbsStale = true;
    else if (b.inWorld)
        _impl->world->updateSingleAabb(b.rb.get());
    _impl->SyncFollowers(b);
}

void PhysicsWorld::MoveKinematic(BodyId id, const PhysicsPose& pose) {
    BodyRec& b = _impl->BodyOf(id);
    // Other types have no step velocity to derive, so they are simply placed.
    if (b.type != BodyType::Kinematic) {
        SetBodyPose(id, pose);
        return;
    }
    // Only the current transform moves: Bullet derives the step's velocity from the last one.
    b.rb->setWorldTransform(ToBt(pose) * b.principal);
    _impl->aabbsStale = true;
    _impl->SyncFollowers(b);
}

glm::vec3 PhysicsWorld::CenterOfMass(BodyId id) const {
    return ToGlm(_impl->BodyOf(id).rb->getCenterOfMassPosition());
}

glm::vec3 PhysicsWorld::GetVelocity(BodyId id) const {
    return ToGlm(_impl->BodyOf(id).rb->getLinearVelocity());
}

void PhysicsWorld::SetVelocity(BodyId id, const glm::vec3& velocity) {
    BodyRec& b = _impl->BodyOf(id);
    if (b.type != BodyType::Dynamic) return;
    b.rb->setLinearVelocity(ToBt(velocity));
    b.rb->activate(true);
}

glm::vec3 PhysicsWorld::GetAngularVelocity(BodyId id) const {
    return ToGlm(_impl->BodyOf(id).rb->getAngularVelocity());
}

void PhysicsWorld::SetAngularVelocity(BodyId id, const glm::vec3& angularVelocity) {
    BodyRec& b = _impl->BodyOf(id);
    if (b.type != BodyType::Dynamic) return;
    b.rb->setAngularVelocity(ToBt(angularVelocity));
    b.rb->activate(true);
}

// Force and acceleration add up until the next step and act over its length; the other two change
// the velocity at once. For 2 kg, a vector of length 10 and dt 0.02 the modes give 0.1, 0.2, 5 and
// 10 m/s, before damping. Bodies that are not dynamic ignore the call.
void PhysicsWorld::AddForce(BodyId id, const glm::vec3& force, ForceMode mode) {
    BodyRec& b = _impl->BodyOf(id);
    if (b.type != BodyType::Dynamic) return;
    btRigidBody& rb = *b.rb;
    const btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            rb.applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            rb.applyCentralForce(f * b.mass);
            break;
        case ForceMode::Impulse:
            rb.applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            rb.setLinearVelocity(rb.getLinearVelocity() + f);
            break;
    }
    rb.activate(true);
}

void PhysicsWorld::AddTorque(BodyId id, const glm::vec3& torque, ForceMode mode) {
    BodyRec& b = _impl->BodyOf(id);
    if (b.type != BodyType::Dynamic) return;
    btRigidBody& rb = *b.rb;
    const btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force:
            rb.applyTorque(t);
            break;
        case ForceMode::Acceleration:
            // Torque is inertia times angular acceleration. Bullet stores the inverse inertia in
            // world space, hence the second inverse.
            rb.applyTorque(rb.getInvInertiaTensorWorld().inverse() * t);
            break;
        case ForceMode::Impulse:
            rb.applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            rb.setAngularVelocity(rb.getAngularVelocity() + t);
            break;
    }
    rb.activate(true);
}

void PhysicsWorld::AddExplosionForce(BodyId id, float force, const glm::vec3& centre, float radius,
                                     float upwardsModifier, ForceMode mode) {
    BodyRec& b = _impl->BodyOf(id);
    if (b.type != BodyType::Dynamic) return;
    const glm::vec3 com = ToGlm(b.rb->getCenterOfMassPosition());
    const float distance = glm::length(com - centre);
    // A radius of zero or less means no limit and no falloff. Otherwise strength falls linearly to
    // nothing at the edge: radius 10, distance 4 and force 100 give 60.
    if (radius > 0.0f && distance >= radius) return;
    const float falloff = radius > 0.0f ? 1.0f - distance / radius : 1.0f;
    // Lowering the centre for the direction only makes pieces fly up without changing how hard they are hit.
    const glm::vec3 away = com - (centre - glm::vec3(0.0f, upwardsModifier, 0.0f));
    // Straight up is used when the lowered centre coincides with the centre of mass and gives no
    // direction.
    const glm::vec3 dir = glm::length(away) > 1e-6f ? glm::normalize(away) : glm::vec3(0.0f, 1.0f, 0.0f);
    AddForce(id, dir * (force * falloff), mode);
}

bool PhysicsWorld::IsSleeping(BodyId id) const {
    // Static bodies report true as well, since ApplyMotion puts them in this state.
    return _impl->BodyOf(id).rb->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::WakeUp(BodyId id) {
    BodyRec& b = _impl->BodyOf(id);
    if (b.type == BodyType::Dynamic) b.rb->activate(true);
}

// Contact events and ray hits do not carry this value; they report the collider's user data.
void* PhysicsWorld::BodyUserData(BodyId id) const {
    return _impl->BodyOf(id).userData;
}

void PhysicsWorld::SetBodyUserData(BodyId id, void* userData) {
    _impl->BodyOf(id).userData = userData;
}

// --- colliders ---

ColliderId PhysicsWorld::CreateCollider(const ColliderDef& def, BodyId body) {
    // The layer, the body handle and the shape come before the slot is taken, so an exception from
    // any of them leaves the pools as they were.
    LayerMatrix::CheckLayer(def.layer);
    BodyRec* owner = body ? &_impl->BodyOf(body) : nullptr;
    BuiltShape built = BuildShape(def.shape);
    ColliderRec& c = *_impl->colliders.Create();
    c.world = _impl.get();
    c.def = def;
    c.built = std::move(built);
    c.built.shape->setUserPointer(&c);
    _impl->Attach(c, owner);
    _impl->Place(c);
    return c.id;
}

void PhysicsWorld::DestroyCollider(ColliderId id) {
    ColliderRec& c = _impl->ColliderOf(id);
    // The order matters: pairs go while the slot still means this collider, then Bullet lets go of
    // the shape, and only then is the record freed.
    _impl->Forget(c);
    _impl->Detach(c);
    _impl->colliders.Destroy(&c);
}

bool PhysicsWorld::IsValid(ColliderId id) const {
    return _impl->colliders.Find(id) != nullptr;
}

void PhysicsWorld::SetColliderBody(ColliderId id, BodyId body, const PhysicsPose& pose) {
    ColliderRec& c = _impl->ColliderOf(id);
    // Looked up before anything is detached, so a dead handle throws with the collider still in
    // its old place.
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
    // The contact ends without an exit event.
    _impl->Forget(c);
    c.def.enabled = enabled;
    _impl->Place(c);
}

bool PhysicsWorld::IsColliderEnabled(ColliderId id) const {
    return _impl->ColliderOf(id).def.enabled;
}

void PhysicsWorld::SetColliderTrigger(ColliderId id, bool isTrigger) {
    ColliderRec& c = _impl->ColliderOf(id);
    if (c.def.isTrigger == isTrigger) return;
    // The pair would change kind. Forgetting it means no exit is sent, and an overlap that lasts
    // begins again as the new kind.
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
    c.def.layer = layer;
    // No pairs are forgotten here, so a contact that the new layer rules out gives an exit event
    // in the next step. A disabled collider without a body needs nothing, because AddObject reads
    // the layer when it joins.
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
    // Built first, so that if it throws the old shape remains in use.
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
        // Moving a part of the body's shape shifts the centre of mass and the inertia, so it needs
        // a rebuild. A follower affects neither and is just moved.
        const bool child =
            std::find(c.body->children.begin(), c.body->children.end(), &c) != c.body->children.end();
        if (child)
            _impl->RebuildBody(*c.body);
        else
            _impl->SyncFollowers(*c.body);
        return;
    }
    // Without an object it has not been in the world yet, and AddObject will place it from the
    // stored pose.
    if (!c.object) return;
    c.object->setWorldTransform(Impl::ShapeWorld(c));
    if (c.objectInWorld) _impl->world->updateSingleAabb(c.object.get());
}

PhysicsPose PhysicsWorld::GetColliderPose(ColliderId id) const {
    return _impl->ColliderOf(id).def.pose;
}

PhysicsPose PhysicsWorld::ColliderWorldPose(ColliderId id) const {
    const ColliderRec& c = _impl->ColliderOf(id);
    // Gives the collider's own pose, without the offset that the built shape adds in ShapeWorld.
    return c.body ? ToPose(Impl::BodyFrame(*c.body) * ToBt(c.def.pose)) : c.def.pose;
}

void* PhysicsWorld::ColliderUserData(ColliderId id) const {
    return _impl->ColliderOf(id).def.userData;
}

void PhysicsWorld::SetColliderUserData(ColliderId id, void* userData) {
    _impl->ColliderOf(id).def.userData = userData;
}

// --- joints ---

JointId PhysicsWorld::CreateJoint(const JointDef& def) {
    BodyRec& body = _impl->BodyOf(def.body);
    BodyRec* connected = def.connectedBody ? &_impl->BodyOf(def.connectedBody) : nullptr;
    // Tested before a slot is taken or a list changed.
    if (connected == &body) throw std::invalid_argument("physics: a joint cannot connect a body to itself");
    JointRec& j = *_impl->joints.Create();
    j.def = def;
    j.body = &body;
    j.connected = connected;
    j.frameA = JointFrame(def);
    // Both bodies must list the joint before their presence is updated, because WantsWorld goes
    // through these lists. This is how a kinematic body without shapes comes into the world when a
    // dynamic one is jointed to it.
    body.joints.push_back(&j);
    if (connected) connected->joints.push_back(&j);
    _impl->Reanchor(j);
    _impl->UpdatePresence(body);
    if (connected) _impl->UpdatePresence(*connected);
    // A body that just joined has connected the joint already. This call is for two bodies that
    // were both in the world before, and Connect replaces what exists.
    _impl->Connect(j);
    return j.id;
}

void PhysicsWorld::DestroyJoint(JointId id) {
    JointRec& j = _impl->JointOf(id);
    _impl->RemoveConstraint(j);
    // Both ends are kept here because the record is gone by the time their presence is updated. A
    // kinematic body may leave the world once its last dynamic partner is released.
    BodyRec& body = *j.body;
    BodyRec* connected = j.connected;
    std::erase(body.joints, &j);
    if (connected) std::erase(connected->joints, &j);
    _impl->joints.Destroy(&j);
    _impl->UpdatePresence(body);
    if (connected) _impl->UpdatePresence(*connected);
}

bool PhysicsWorld::IsValid(JointId id) const {
    return _impl->joints.Find(id) != nullptr;
}

void PhysicsWorld::SetJointConnectedBody(JointId id, BodyId connectedId) {
    JointRec& j = _impl->JointOf(id);
    BodyRec* connected = connectedId ? &_impl->BodyOf(connectedId) : nullptr;
    if (connected == j.body) throw std::invalid_argument("physics: a joint cannot connect a body to itself");
    // Must come before the change of ends, since the constraint refers to the previous body.
    _impl->RemoveConstraint(j);
    BodyRec* previous = j.connected;
    if (previous) std::erase(previous->joints, &j);
    j.connected = connected;
    if (connected) connected->joints.push_back(&j);
    // The joint is anchored again where its own body is now, so the new connection starts without
    // pull and its limits count from the present pose.
    _impl->Reanchor(j);
    if (previous) _impl->UpdatePresence(*previous);
    if (connected) _impl->UpdatePresence(*connected);
    _impl->UpdatePresence(*j.body);
    _impl->Connect(j);
}

BodyId PhysicsWorld::JointConnectedBody(JointId id) const {
    const JointRec& j = _impl->JointOf(id);
    return j.connected ? j.connected->id : BodyId{};
}

BodyId PhysicsWorld::JointBody(JointId id) const {
    return _impl->JointOf(id).body->id;
}

glm::vec3 PhysicsWorld::JointAnchorWorld(JointId id) const {
    const JointRec& j = _impl->JointOf(id);
    // Follows the joint's own body. Right after Reanchor it equals JointConnectedAnchorWorld, so a
    // gap between them later shows how far the joint has been pulled apart.
    return ToGlm((Impl::BodyFrame(*j.body) * j.frameA).getOrigin());
}

glm::vec3 PhysicsWorld::JointConnectedAnchorWorld(JointId id) const {
    const JointRec& j = _impl->JointOf(id);
    return ToGlm(j.connected ? (Impl::BodyFrame(*j.connected) * j.frameB).getOrigin() : j.frameB.getOrigin());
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
