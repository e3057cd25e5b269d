#pragma once

// The inside of PhysicsWorld, shared by its sources: PhysicsWorld.cpp (the world, its step and its queries),
// PhysicsBodies.cpp, PhysicsColliders.cpp, PhysicsJoints.cpp and PhysicsContacts.cpp. Nothing outside
// engine/physics includes this header.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/physics/BulletShapes.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine::physics_detail {

/// Which record a Bullet collision object's user pointer holds.
inline constexpr int kBodyTag = 1;
/// See kBodyTag.
inline constexpr int kColliderTag = 2;

struct BodyRec;
struct JointRec;

/// A collider and the Bullet shape built for it.
struct ColliderRec {
    ColliderId id;
    PhysicsWorld::Impl* world = nullptr;
    ColliderDef def;
    BuiltShape built;
    BodyRec* body = nullptr;
    // Own collision object: static colliders, triggers, and meshes riding on a body (a triangle mesh cannot
    // be part of a moving body's shape, so it follows the body instead of being carried by it).
    std::unique_ptr<btCollisionObject> object;
    bool objectInWorld = false;
};

/// A body, its Bullet rigid body and the colliders and joints attached to it.
struct BodyRec {
    BodyId id;
    BodyType type = BodyType::Dynamic;
    float mass = 1.0f;
    bool useGravity = true;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool enabled = true;
    bool inWorld = false;
    void* userData = nullptr;
    std::unique_ptr<btRigidBody> rb;
    std::unique_ptr<btCompoundShape> compound;
    btEmptyShape empty;
    // Bullet keeps a body at its centre of mass on its principal axes; the body's own frame (its node) sits
    // at principalInv from there.
    btTransform principal = btTransform::getIdentity();
    btTransform principalInv = btTransform::getIdentity();
    btVector3 inertia{1.0f, 1.0f, 1.0f};
    std::vector<ColliderRec*> colliders;  // attached, in attach order
    std::vector<ColliderRec*> children;   // the enabled solid ones, in the order of the body's shape
    std::vector<ColliderRec*> followers;  // the enabled ones with their own object
    std::vector<JointRec*> joints;        // owned or connected
    // Velocity before the last step, so a collision begin reports how hard the bodies met, not how they rest.
    btVector3 linearBefore{0, 0, 0};
    btVector3 angularBefore{0, 0, 0};
};

/// A joint between a body and a connected body (or the world) and its Bullet constraint.
struct JointRec {
    JointId id;
    JointDef def;
    BodyRec* body = nullptr;
    BodyRec* connected = nullptr;
    btTransform frameA = btTransform::getIdentity();  // in the body's own frame
    btTransform frameB = btTransform::getIdentity();  // in the connected body's own frame, or the world
    std::unique_ptr<btTypedConstraint> constraint;
};

/// Records by generation-checked id: a slot freed by a destroyed record is reused with a new generation, so
/// an old id finds nothing.
template <typename Rec, typename Id>
class Pool {
public:
    Rec* Find(Id id) const {
        if (id.generation == 0 || id.index >= _recs.size() || _gens[id.index] != id.generation)
            return nullptr;
        return _recs[id.index].get();
    }
    Rec* At(uint32_t index) const { return index < _recs.size() ? _recs[index].get() : nullptr; }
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
        const uint32_t index = rec->id.index;
        _recs[index].reset();
        if (++_gens[index] == 0) _gens[index] = 1;
        _free.push_back(index);
        --_live;
    }
    size_t Live() const { return _live; }
    template <typename F>
    void ForEach(F&& f) const {
        for (const auto& r : _recs)
            if (r) f(*r);
    }
    void Clear() {
        _recs.clear();
        _gens.clear();
        _free.clear();
        _live = 0;
    }

private:
    std::vector<std::unique_ptr<Rec>> _recs;
    std::vector<uint32_t> _gens;
    std::vector<uint32_t> _free;
    size_t _live = 0;
};

/// How an object takes part in contacts, read from our records.
struct ObjectClass {
    BodyType motion = BodyType::Static;
    bool trigger = false;
    bool awake = false;
    const BodyRec* owner = nullptr;
};

/// The contact class of a Bullet object of this world.
ObjectClass Classify(const btCollisionObject* o);

/// Broadphase: layers both ways (group against mask, as Bullet's own test does), and nothing between two
/// static things or between a body and what rides on it.
struct OverlapFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

/// Narrowphase gate: solid pairs need a dynamic side (a kinematic body resting in a static wall has nothing
/// to report), and a pair in which nothing is awake keeps its last contacts, so a sleeping body stays in
/// touch.
class Dispatcher : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* o0, const btCollisionObject* o1) override;
};

/// Within a body made of several colliders, each collider keeps its own layer: Bullet asks this for every
/// child.
bool ChildPairAllowed(const btCollisionShape* s0, const btCollisionShape* s1);

/// Bullet's collision pools sized for this game. Its defaults (4,096 contact manifolds and as many pair
/// algorithms) are written through when the world is made, about 4 MB resident per world, where the busiest
/// level keeps about 120 pairs; past the pools Bullet allocates from the heap, so nothing is lost at a peak.
inline btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 512;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    return info;
}

/// Stops a call made with an id whose record is gone.
[[noreturn]] void Dead(const char* what);

}  // namespace engine::physics_detail

namespace engine {

// The physics sources name the records and conversions without their namespace.
using physics_detail::BodyRec;
using physics_detail::ColliderRec;
using physics_detail::JointRec;
using physics_detail::ToBt;
using physics_detail::ToGlm;
using physics_detail::ToPose;

struct PhysicsWorld::Impl {
    using BodyRec = physics_detail::BodyRec;
    using ColliderRec = physics_detail::ColliderRec;
    using JointRec = physics_detail::JointRec;

    /// Two colliders touching after a step, keyed by their slots.
    struct Pair {
        uint32_t a = 0;  // collider slots, a < b
        uint32_t b = 0;
        bool trigger = false;
        float distance = 0.0f;
        btVector3 point{0, 0, 0};
        btVector3 normal{0, 0, 0};  // from b toward a
        btVector3 relativeVelocity{0, 0, 0};
        float impulse = 0.0f;
        bool SameKey(const Pair& o) const { return a == o.a && b == o.b; }
        bool KeyLess(const Pair& o) const { return a != o.a ? a < o.a : b < o.b; }
    };

    LayerMatrix layers;
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    float dampingDt = 0.02f;
    float sleepLinear = 0.2f;
    float sleepAngular = 0.25f;
    float fallLimit = -std::numeric_limits<float>::infinity();
    // The layers of the objects whose bounds lag behind where they are (moved by the last step or placed
    // while awake): a ray on other layers cannot meet them, so it need not refresh anything.
    uint32_t staleLayers = 0;

    btDefaultCollisionConfiguration config{physics_detail::PoolSizes()};
    physics_detail::Dispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    physics_detail::OverlapFilter filter;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;

    physics_detail::Pool<BodyRec, BodyId> bodies;
    physics_detail::Pool<ColliderRec, ColliderId> colliders;
    physics_detail::Pool<JointRec, JointId> joints;

    std::vector<Pair> pairs;  // touching after the last step, sorted by key
    std::vector<Pair> found;  // scratch: touching in this step
    std::vector<Pair> next;   // scratch: the new pair set
    std::vector<ContactEvent> events;

    Impl();
    ~Impl();

    // --- lookups ---

    BodyRec& BodyOf(BodyId id) const {
        if (BodyRec* b = bodies.Find(id)) return *b;
        physics_detail::Dead("body");
    }
    ColliderRec& ColliderOf(ColliderId id) const {
        if (ColliderRec* c = colliders.Find(id)) return *c;
        physics_detail::Dead("collider");
    }
    JointRec& JointOf(JointId id) const {
        if (JointRec* j = joints.Find(id)) return *j;
        physics_detail::Dead("joint");
    }

    /// The collider a Bullet object stands for; `part` picks the child of a body of several.
    static ColliderRec* Resolve(const btCollisionObject* o, int part) {
        if (o->getUserIndex() == physics_detail::kColliderTag)
            return static_cast<ColliderRec*>(o->getUserPointer());
        if (o->getUserIndex() != physics_detail::kBodyTag) return nullptr;
        const auto* b = static_cast<const BodyRec*>(o->getUserPointer());
        if (b->children.size() == 1) return b->children.front();
        if (part >= 0 && static_cast<size_t>(part) < b->children.size()) return b->children[part];
        return nullptr;
    }

    /// Notes that the object's bounds lag behind it until the next step or ray on its layers.
    void MarkStale(const btCollisionObject& o) {
        const btBroadphaseProxy* proxy = o.getBroadphaseHandle();
        staleLayers |= proxy ? static_cast<uint32_t>(proxy->m_collisionFilterGroup) : ~0u;
    }

    // --- frames ---

    static btTransform ShapeLocal(const ColliderRec& c) {
        return physics_detail::ToBt(c.def.pose) * c.built.offset;
    }
    static btTransform BodyFrame(const BodyRec& b) { return b.rb->getWorldTransform() * b.principalInv; }
    static btTransform ShapeWorld(const ColliderRec& c) {
        return c.body ? BodyFrame(*c.body) * ShapeLocal(c) : ShapeLocal(c);
    }

    // --- bodies (PhysicsBodies.cpp) ---

    void ApplyDamping(BodyRec& b) const;
    void ApplyGravity(BodyRec& b) const;
    /// Mass, flags and activation for the body's type; the body must be out of the world.
    void ApplyMotion(BodyRec& b) const;
    void AddBodyToWorld(BodyRec& b);
    void RemoveBodyFromWorld(BodyRec& b);
    /// Re-derives the body's shape, centre of mass and inertia from its colliders, keeping its frame and
    /// motion.
    void RebuildBody(BodyRec& b);
    /// Sorts the enabled colliders into the body's own shape and the ones with an object of their own.
    static void SortColliders(BodyRec& b);
    /// The body's shape, principal frame and inertia from its solid colliders; a compound when several.
    btCollisionShape* BuildBodyShape(BodyRec& b);
    /// Whether a body takes part in the simulation now.
    static bool WantsWorld(const BodyRec& b);
    void UpdatePresence(BodyRec& b);
    /// Whether a body wants the world depends on the bodies it is jointed to.
    void UpdatePartners(BodyRec& b);
    /// Moves the objects riding on a body to its current pose.
    void SyncFollowers(BodyRec& b);
    /// Puts a body's proxy back with the groups its colliders' layers give it now.
    void RefreshBodyLayers(BodyRec& b);
    /// The body's collision group and mask: those of its solid colliders' layers.
    void GroupAndMask(const BodyRec& b, uint32_t& group, uint32_t& mask) const;

    // --- colliders (PhysicsColliders.cpp) ---

    /// Adds the collider's own object (static, trigger or riding mesh).
    void AddObject(ColliderRec& c);
    void RemoveObject(ColliderRec& c);
    /// Puts the collider into the simulation as its state says (after it changed).
    void Place(ColliderRec& c);
    void Attach(ColliderRec& c, BodyRec* body);
    void Detach(ColliderRec& c);
    /// Ends every pair of the collider without telling anyone.
    void Forget(const ColliderRec& c);

    // --- joints (PhysicsJoints.cpp) ---

    void RemoveConstraint(JointRec& j);
    /// (Re)creates the constraint when both ends are in the simulation.
    void Connect(JointRec& j);
    /// The connected end takes the pose the joint's own end has now.
    void Reanchor(JointRec& j);

    // --- contact pairs (PhysicsContacts.cpp) ---

    /// The velocity of the object at a world point, as it was when the step began.
    static btVector3 VelocityAt(const btCollisionObject* o, const btVector3& point);
    /// Reads the pairs touching after Bullet's step into `found`, one per collider pair.
    void CollectPairs();
    /// The pair of one manifold, or false when it holds no contact between two of our colliders.
    static bool PairOf(const btPersistentManifold& m, Pair& pair);
    void Emit(const Pair& p, bool begin);
    /// Turns the difference between the last step's pairs and this step's into begin and end events.
    void DiffPairs();
    void ForgetTriggerPoints();

    // --- stepping (PhysicsWorld.cpp) ---

    void Step(float dt);
    /// Keeps the velocities the step starts from and stops bodies below the fall limit.
    void BeforeStep(BodyRec& b) const;
};

}  // namespace engine
