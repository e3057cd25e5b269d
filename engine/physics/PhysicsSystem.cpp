#include "engine/physics/PhysicsSystem.h"

#include <algorithm>

#include "engine/core/Context.h"
#include "engine/core/Errors.h"
#include "engine/core/Node.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
namespace {

PhysicsPose WorldPose(const Node& n) {
    return {n.Position(), n.Rotation()};
}

PhysicsPose RelativePose(const Node& frame, const Node& n) {
    const Quat inv = glm::inverse(frame.Rotation());
    const Quat rotation = glm::normalize(inv * n.Rotation());
    if (!n.IsChildOf(&frame)) return {inv * (n.Position() - frame.Position()), rotation};
    // Below the frame's node the offset is carried up the local poses to the frame's: the difference of two
    // world positions a hundred metres down the track keeps only a few micrometres of precision, so a
    // collider riding rigidly on its body would seem to move by rounding every step and rebuild the body.
    Vec3 local(0.0f);
    for (const Node* a = &n; a != &frame; a = a->Parent())
        local = a->LocalPosition() + a->LocalRotation() * (a->LocalScale() * local);
    return {inv * (glm::mat3(frame.LocalToWorld()) * local), rotation};
}

// A collider on a child node of its body gets its pose worked out again from the two world poses whenever the
// body moves, and that differs from the last one by rounding alone when nothing moved relative to the body;
// re-placing it would rebuild the body's shape every step. Below these (10 µm, about 2e-5 rad) it is the same
// place. The pose compared with is the one last applied, so slow drift is still applied once it adds up.
constexpr float kPoseTolerance = 1e-5f;

bool NearlySamePose(const PhysicsPose& a, const PhysicsPose& b) {
    const Vec3 d = glm::abs(a.position - b.position);
    if (d.x > kPoseTolerance || d.y > kPoseTolerance || d.z > kPoseTolerance) return false;
    // q and -q are the same rotation.
    const glm::vec4 qa(a.rotation.x, a.rotation.y, a.rotation.z, a.rotation.w);
    glm::vec4 qb(b.rotation.x, b.rotation.y, b.rotation.z, b.rotation.w);
    if (glm::dot(qa, qb) < 0.0f) qb = -qb;
    const glm::vec4 dq = glm::abs(qa - qb);
    return dq.x <= kPoseTolerance && dq.y <= kPoseTolerance && dq.z <= kPoseTolerance &&
           dq.w <= kPoseTolerance;
}

// Counts ancestors: 0 for a root, 2 for its grandchild.
int Depth(const Node& n) {
    int depth = 0;
    for (const Node* p = n.Parent(); p; p = p->Parent())
        ++depth;
    return depth;
}

template <class T>
void Erase(std::vector<T*>& list, T* item) {
    // The last item fills the gap, so the order of the list is not kept: erasing A from {A, B, C}
    // leaves {C, B}. An item that is not in the list is ignored.
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return;
    *it = list.back();
    list.pop_back();
}

// Calls `call` on every live component of the collider's object and, when the collider moves with a body on
// another object, on that object's too. Indices, not iterators: a call may add components.
template <class F>
void Deliver(Collider& collider, F&& call) {
    auto visit = [&](SceneObject& o) {
        for (size_t i = 0; i < o.Components().size(); ++i) {
            Component* c = o.Components()[i].get();
            if (c->IsLive()) call(*c);
        }
    };
    visit(collider.Owner());
    // Looked up after the first visit, so it reflects any change those calls made to the
    // attachment. The owner test keeps a body on the collider's own object from getting the same
    // call twice.
    Rigidbody* body = collider.AttachedRigidbody();
    if (body && &body->Owner() != &collider.Owner()) visit(body->Owner());
}

}  // namespace

PhysicsSystem::PhysicsSystem() {
    _world.SetLayerMatrix(DefaultLayerMatrix());
}

PhysicsSystem::~PhysicsSystem() {
    // Components outlive nothing here: the scene removes its objects before its systems.
    for (Rigidbody* b : _bodies)
        b->_system = nullptr;
    for (Collider* c : _colliders)
        c->_system = nullptr;
    // Joint::OnDisable and SetConnectedBody test _system, so clearing it keeps them from calling
    // into a destroyed system.
    for (Joint* j : _joints)
        j->_system = nullptr;
}

PhysicsSystem& PhysicsSystem::Of(Scene& scene) {
    // At most one system is added this way: later calls find the one the first call added.
    if (PhysicsSystem* s = scene.GetSystem<PhysicsSystem>()) return *s;
    return scene.AddSystem<PhysicsSystem>();
}

namespace {
// The current context's matrix for new worlds.
struct DefaultMatrix {
    LayerMatrix matrix;
};
}  // namespace

LayerMatrix& PhysicsSystem::DefaultLayerMatrix() {
    return Context::Current().Subsystem<DefaultMatrix>().matrix;
}

std::optional<RaycastHit> PhysicsSystem::Raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                                 uint32_t layerMask, bool hitTriggers) const {
    const auto hit = _world.RayCast(origin, direction, maxDistance, layerMask, hitTriggers);
    if (!hit) return std::nullopt;
    // The cast relies on PlaceCollider having stored the Collider pointer as user data. A collider
    // created directly through World() would have to follow the same rule.
    auto* collider = static_cast<Collider*>(hit->userData);
    RaycastHit out;
    out.collider = collider;
    out.rigidbody = collider->AttachedRigidbody();
    out.point = hit->point;
    out.normal = hit->normal;
    out.distance = hit->distance;
    return out;
}

void PhysicsSystem::SyncTransforms() {
    SyncBeforeStep();
}

void PhysicsSystem::FixedStep(float dt) {
    SyncBeforeStep();
    _world.Step(dt);
    WriteBack();
}

void PhysicsSystem::AfterFixedStep() {
    // Calls can take colliders out of the world, which is fine: the copy keeps what this step found.
    _events = _world.Events();
    for (const ContactEvent& e : _events)
        Dispatch(e);
}

// --- bodies ---

Rigidbody* PhysicsSystem::BodyFor(const Collider& collider) const {
    // Searches from the collider's own node toward the root, so the nearest live body wins. Bodies
    // that have no world body yet, or no longer have one, are passed over.
    for (const Node* n = &collider.GetNode(); n; n = n->Parent())
        for (Rigidbody* b : n->Owner().GetComponents<Rigidbody>())
            if (b->IsLive() && b->_body) return b;
    return nullptr;
}

void PhysicsSystem::AddBody(Rigidbody& rb) {
    // The negated comparison refuses NaN as well as zero and negative masses. It throws before
    // anything is registered, so there is nothing to undo.
    if (!(rb._mass > 0.0f))
        throw FatalError("Rigidbody on " + rb.Owner().DebugName() + ": _mass must be positive");
    rb._system = this;
    _bodies.push_back(&rb);
    const Node& node = rb.GetNode();
    BodyDef def;
    def.type = rb._isKinematic ? BodyType::Kinematic : BodyType::Dynamic;
    def.mass = rb._mass;
    def.useGravity = rb._useGravity;
    def.drag = rb._drag;
    def.angularDrag = rb._angularDrag;
    def.pose = WorldPose(node);
    def.userData = &rb;
    rb._body = _world.CreateBody(def);
    rb._syncedVersion = node.Version();
    rb._depth = Depth(node);
    // Has to follow CreateBody, because BodyFor passes over a Rigidbody without a world body. A
    // collider with a nearer live body stays with that one, and a collider with no id is not in
    // the world to be attached.
    for (Collider* c : rb.Owner().GetComponentsInChildren<Collider>())
        if (c->_id && BodyFor(*c) == &rb) Attach(*c, &rb);
    rb._wasSimulated = _world.IsBodySimulated(rb._body);
    _orderDirty = true;
    _jointsDirty = true;
}

void PhysicsSystem::RemoveBody(Rigidbody& rb) {
    if (!rb._body) return;
    // The body is not live any more, so each collider finds the next body up (or none).
    const std::vector<Collider*> colliders = rb._colliders;
    // Walks a copy because Attach erases from rb._colliders. The colliders are moved off while the
    // body still exists, so none is left attached to a destroyed one.
    for (Collider* c : colliders)
        Attach(*c, BodyFor(*c));
    _world.DestroyBody(rb._body);
    rb._body = {};
    rb._system = nullptr;
    Erase(_bodies, &rb);
    _orderDirty = true;
    _jointsDirty = true;
}

void PhysicsSystem::PullPose(Rigidbody& rb) {
    if (!rb._body) return;
    const Node& node = rb.GetNode();
    const uint64_t version = node.Version();
    // An equal version means the node has not moved since the last sync, so the simulated pose
    // stands and the body is not placed again.
    if (version == rb._syncedVersion) return;
    _world.SetBodyPose(rb._body, WorldPose(node));
    rb._syncedVersion = version;
}

void PhysicsSystem::SetKinematic(Rigidbody& rb, bool isKinematic) {
    if (!rb._body) return;
    PullPose(rb);
    _world.SetBodyType(rb._body, isKinematic ? BodyType::Kinematic : BodyType::Dynamic);
    rb._wasSimulated = _world.IsBodySimulated(rb._body);
    // _writeOrder holds just the non-kinematic bodies, so a change of type makes it out of date.
    _orderDirty = true;
}

// --- colliders ---

ColliderShape PhysicsSystem::ShapeOf(const Collider& c) const {
    ColliderShape shape = c.LocalShape();
    shape.center = c._center;
    shape.scale = c._scale;
    return shape;
}

// Without a body the pose is in world space; on the body's own node it is the identity; on another
// node it is relative to the body's node. It reads _attached, so callers set that first.
PhysicsPose PhysicsSystem::PoseOf(const Collider& c) const {
    if (!c._attached) return WorldPose(c.GetNode());
    const Node& frame = c._attached->GetNode();
    if (&frame == &c.GetNode()) return {};
    return RelativePose(frame, c.GetNode());
}

void PhysicsSystem::Attach(Collider& c, Rigidbody* body) {
    if (c._attached == body) return;
    if (c._attached) Erase(c._attached->_colliders, &c);
    c._attached = body;
    if (body) {
        // The collider's pose is measured between nodes, so the body must be where its node is, or
        // the collider would land in the wrong place in the world.
        PullPose(*body);
        body->_colliders.push_back(&c);
    }
    c._pose = PoseOf(c);
    _world.SetColliderBody(c._id, body ? body->_body : BodyId{}, c._pose);
}

// A mesh collider added in code has no triangles until it is given some; it waits outside the world.
static bool Buildable(const ColliderShape& shape) {
    if (shape.type != ShapeType::Mesh && shape.type != ShapeType::ConvexHull) return true;
    // Vertices alone are enough for a hull; a triangle mesh needs indices too.
    if (!shape.mesh || shape.mesh->vertices.empty()) return false;
    return shape.type == ShapeType::ConvexHull || !shape.mesh->indices.empty();
}

void PhysicsSystem::AddCollider(Collider& c) {
    c._system = this;
    _colliders.push_back(&c);
    c._layer = c.Owner().Layer();
    // Set before PlaceCollider, because ShapeOf reads _scale. Mirroring is dropped: a scale of
    // (-2, 1, 1) becomes (2, 1, 1).
    c._scale = glm::abs(c.GetNode().LossyScale());
    PlaceCollider(c);
}

// An unbuildable shape leaves _id empty, which marks a collider that is registered but outside the
// world. It stays in _colliders, and RefreshCollider tries again when its shape changes.
void PhysicsSystem::PlaceCollider(Collider& c) {
    const ColliderShape shape = ShapeOf(c);
    if (!Buildable(shape)) return;
    c._attached = BodyFor(c);
    if (c._attached) PullPose(*c._attached);
    c._pose = PoseOf(c);
    ColliderDef def;
    def.shape = shape;
    def.pose = c._pose;
    def.layer = c._layer;
    def.isTrigger = c._isTrigger;
    def.userData = &c;
    c._id = _world.CreateCollider(def, c._attached ? c._attached->_body : BodyId{});
    if (c._attached) c._attached->_colliders.push_back(&c);
    c._syncedVersion = c.GetNode().Version();
}

void PhysicsSystem::UnplaceCollider(Collider& c) {
    if (!c._id) return;
    _world.DestroyCollider(c._id);
    c._id = {};
    // Leaving the body's list here keeps RemoveBody from later attaching a collider that has no
    // world id.
    if (c._attached) Erase(c._attached->_colliders, &c);
    c._attached = nullptr;
}

void PhysicsSystem::RemoveCollider(Collider& c) {
    if (!c._system) return;
    UnplaceCollider(c);
    c._system = nullptr;
    Erase(_colliders, &c);
}

// A shape that has become unbuildable takes the collider out of the world, one that has become
// buildable puts it in, and otherwise the existing world collider is updated in place and keeps
// its id.
void PhysicsSystem::RefreshCollider(Collider& c) {
    const ColliderShape shape = ShapeOf(c);
    if (!Buildable(shape)) {
        UnplaceCollider(c);
        return;
    }
    if (!c._id) {
        PlaceCollider(c);
        return;
    }
    _world.SetColliderShape(c._id, shape);
    _world.SetColliderTrigger(c._id, c._isTrigger);
}

// --- joints ---

void PhysicsSystem::AddJoint(Joint& j) {
    j._system = this;
    _joints.push_back(&j);
    RefreshJoint(j, false);
    // Its body may come alive later in this same activation.
    _jointsDirty = true;
}

void PhysicsSystem::RemoveJoint(Joint& j) {
    if (_world.IsValid(j._id)) _world.DestroyJoint(j._id);
    j._id = {};
    j._builtBody = j._builtConnected = nullptr;
    j._system = nullptr;
    Erase(_joints, &j);
}

// There are four outcomes. Without a live body of its own, or with a connected body that is not
// live, the joint is taken out of the world. With both ends unchanged and no reconnect asked for,
// it is left alone. With the same own body, just the connected end is set again. Otherwise a new
// joint is created from the fields.
void PhysicsSystem::RefreshJoint(Joint& j, bool reconnect) {
    Rigidbody* own = nullptr;
    for (Rigidbody* b : j.Owner().GetComponents<Rigidbody>())
        if (b->IsLive() && b->_body) own = b;
    Rigidbody* other = j._connectedBody.Get();
    if (other && other == own)
        throw FatalError("Joint on " + j.Owner().DebugName() + " is connected to its own Rigidbody");
    // A null connected body means the world and is not slack; slack is a body that is set but
    // cannot be held yet.
    const bool slack = other && !(other->IsLive() && other->_body);
    const bool exists = _world.IsValid(j._id);
    if (!own || slack) {
        if (exists) _world.DestroyJoint(j._id);
        j._id = {};
        j._builtBody = j._builtConnected = nullptr;
        return;
    }
    if (exists && !reconnect && j._builtBody == own && j._builtConnected == other) return;
    // The joint keeps the placement the two ends have now, so they must be where their nodes are.
    PullPose(*own);
    if (other) PullPose(*other);
    if (exists && j._builtBody == own) {
        _world.SetJointConnectedBody(j._id, other ? other->_body : BodyId{});
    } else {
        if (exists) _world.DestroyJoint(j._id);
        JointDef def;
        def.type = j._type;
        def.body = own->_body;
        def.connectedBody = other ? other->_body : BodyId{};
        // Physics poses carry no scale, so the anchor is scaled here: (0, 0.5, 0) on a node of
        // world scale 2 becomes (0, 1, 0).
        def.anchor = j._anchor * j.GetNode().LossyScale();
        def.twistAxis = j._axis;
        def.swingAxis = j._swingAxis;
        def.swingLimit1 = j._swingLimit1;
        def.swingLimit2 = j._swingLimit2;
        def.twistLimit = j._twistLimit;
        j._id = _world.CreateJoint(def);
    }
    j._builtBody = own;
    j._builtConnected = other;
}

// --- stepping ---

void PhysicsSystem::SyncBeforeStep() {
    if (_jointsDirty) {
        _jointsDirty = false;
        const std::vector<Joint*> joints = _joints;
        for (Joint* j : joints)
            RefreshJoint(*j, false);
    }
    for (Rigidbody* rb : _bodies) {
        const Node& node = rb->GetNode();
        if (rb->_isKinematic) {
            // A kinematic body outside the simulation touches nothing: it is placed when it joins.
            if (!_world.IsBodySimulated(rb->_body)) {
                rb->_wasSimulated = false;
                continue;
            }
            const uint64_t version = node.Version();
            if (!rb->_wasSimulated) {
                _world.SetBodyPose(rb->_body, WorldPose(node));
                rb->_wasSimulated = true;
            } else if (version != rb->_syncedVersion) {
                _world.MoveKinematic(rb->_body, WorldPose(node));
            }
            rb->_syncedVersion = version;
            continue;
        }
        PullPose(*rb);  // game code moved a dynamic body's node: it is put there, keeping its velocity
    }
    for (Collider* c : _colliders) {
        if (!c->_id) continue;
        const Node& node = c->GetNode();
        const int layer = c->Owner().Layer();
        if (layer != c->_layer) {
            _world.SetColliderLayer(c->_id, layer);
            c->_layer = layer;
        }
        const uint64_t version = node.Version();
        if (version == c->_syncedVersion) continue;
        c->_syncedVersion = version;
        const Vec3 scale = glm::abs(node.LossyScale());
        if (scale != c->_scale) {
            c->_scale = scale;
            _world.SetColliderShape(c->_id, ShapeOf(*c));
        }
        if (c->_attached && &c->_attached->GetNode() == &node) continue;
        const PhysicsPose pose = PoseOf(*c);
        if (NearlySamePose(pose, c->_pose)) continue;
        c->_pose = pose;
        _world.SetColliderPose(c->_id, pose);
    }
}

void PhysicsSystem::WriteBack() {
    if (_orderDirty) {
        _orderDirty = false;
        _writeOrder.clear();
        for (Rigidbody* rb : _bodies)
            if (!rb->_isKinematic) _writeOrder.push_back(rb);
        // A parent bone is written before its children, whose world poses hang on it.
        std::stable_sort(_writeOrder.begin(), _writeOrder.end(),
                         [](const Rigidbody* a, const Rigidbody* b) { return a->_depth < b->_depth; });
    }
    for (Rigidbody* rb : _writeOrder) {
        // Bodies that are asleep or out of the simulation have no new pose to write, so their
        // nodes are left untouched.
        if (!_world.IsBodySimulated(rb->_body) || _world.IsSleeping(rb->_body)) continue;
        const PhysicsPose pose = _world.GetBodyPose(rb->_body);
        rb->GetNode().SetPositionAndRotation(pose.position, pose.rotation);
    }
    // Versions are taken after all the writes, so that the next PullPose does not mistake them for
    // moves by game code and set the bodies' poses again.
    for (Rigidbody* rb : _writeOrder)
        rb->_syncedVersion = rb->GetNode().Version();
}

void PhysicsSystem::Dispatch(const ContactEvent& e) {
    // Checked before the user pointers are used and again between the two deliveries, because a
    // call may remove either collider. UnplaceCollider destroys the world collider, which makes
    // its id invalid.
    auto alive = [&] { return _world.IsValid(e.a) && _world.IsValid(e.b); };
    if (!alive()) return;
    Collider& a = *static_cast<Collider*>(e.userA);
    Collider& b = *static_cast<Collider*>(e.userB);
    switch (e.kind) {
        case ContactKind::TriggerEnter:
            Deliver(a, [&](Component& c) { c.OnTriggerEnter(b); });
            if (alive()) Deliver(b, [&](Component& c) { c.OnTriggerEnter(a); });
            break;
        case ContactKind::TriggerExit:
            Deliver(a, [&](Component& c) { c.OnTriggerExit(b); });
            if (alive()) Deliver(b, [&](Component& c) { c.OnTriggerExit(a); });
            break;
        case ContactKind::CollisionEnter:
        case ContactKind::CollisionExit: {
            const bool enter = e.kind == ContactKind::CollisionEnter;
            // Each side gets the collision from its own point of view. The normal points from b
            // toward a, so (0, 1, 0) for a becomes (0, -1, 0) for b, and the relative velocity
            // flips too; the impulse is a plain amount and stays the same.
            Collision forA{&b, b.AttachedRigidbody(), &a, e.point, e.normal, e.relativeVelocity, e.impulse};
            Collision forB{&a, a.AttachedRigidbody(), &b, e.point, -e.normal, -e.relativeVelocity, e.impulse};
            Deliver(a, [&](Component& c) { enter ? c.OnCollisionEnter(forA) : c.OnCollisionExit(forA); });
            if (alive())
                Deliver(b, [&](Component& c) { enter ? c.OnCollisionEnter(forB) : c.OnCollisionExit(forB); });
            break;
        }
    }
}

}  // namespace engine
