/*
 * Keeps each BodyRec and its Bullet rigid body in step. Callers work with a body frame, while
 * Bullet places a body at its centre of mass along its principal axes; b.principal converts the
 * one into the other. Changes to solid colliders or mass go through RebuildBody, which sorts the
 * colliders, builds the shape, applies mass and flags and puts the body back where it was. Changes
 * of type or enabled state leave the shape alone: UpdatePresence adds or removes the body as
 * WantsWorld decides, and UpdatePartners does the same for the bodies joined to it.
 */
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldImpl.h"

// Bodies: their Bullet rigid bodies, the shape their solid colliders make, and when they take part in the
// simulation at all.

namespace engine {

namespace {

// Inertia of a body without solid colliders: that of a 0.5 m sphere per kilogram.
constexpr float kDefaultInertiaPerKg = 0.1f;

// With drag 1 and dt 0.02 the result is 1 - 1.02^-50, about 0.63; Bullet then keeps 0.37^0.02 =
// 0.98 of the velocity per step, which is 1 / 1.02. The result depends on dt, so damping has to be
// applied again when the step length changes.
float DampingFor(float drag, float dt) {
    if (drag <= 0.0f || dt <= 0.0f) return 0.0f;
    // Bullet scales velocity by (1 - d)^dt per step; this d makes that 1 / (1 + drag·dt).
    return std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
}

}  // namespace

void PhysicsWorld::Impl::ApplyDamping(BodyRec& b) const {
    b.rb->setDamping(DampingFor(b.drag, dampingDt), DampingFor(b.angularDrag, dampingDt));
}

// addRigidBody writes the world's gravity into a dynamic body unless BT_DISABLE_WORLD_GRAVITY is
// set, so without the flag a body with useGravity off would start to fall once it was taken out
// and put back. Bullet turns the acceleration into a force using the current mass, so the mass
// must be set before this runs.
void PhysicsWorld::Impl::ApplyGravity(BodyRec& b) const {
    btRigidBody& rb = *b.rb;
    if (b.useGravity) {
        rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(b.type == BodyType::Dynamic ? ToBt(gravity) : btVector3(0, 0, 0));
    } else {
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(btVector3(0, 0, 0));
    }
}

void PhysicsWorld::Impl::ApplyMotion(BodyRec& b) const {
    btRigidBody& rb = *b.rb;
    if (b.type == BodyType::Dynamic)
        rb.setMassProps(b.mass, b.inertia);
    else
        rb.setMassProps(0.0f, btVector3(0, 0, 0));
    // setMassProps marks a body of zero mass as static, so both flags are cleared and chosen again
    // after it; a kinematic body would otherwise carry the static flag too.
    int flags = rb.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (b.type == BodyType::Static) flags |= btCollisionObject::CF_STATIC_OBJECT;
    if (b.type == BodyType::Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    rb.setCollisionFlags(flags);
    rb.updateInertiaTensor();
    ApplyGravity(b);
    // The state is forced because Bullet's plain setter does not leave DISABLE_DEACTIVATION, which
    // a body that was kinematic still has.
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
    rb.clearForces();
}

// A Bullet body has one group and one mask, so the layers of its solid colliders are merged:
// children on layers 3 and 5 give group 0x28. The merged mask can let through a pair that the
// table forbids; ChildPairAllowed decides per pair of child shapes. Followers carry their own
// bits, and a body without children gets 0 for both and so meets nothing itself.
void PhysicsWorld::Impl::GroupAndMask(const BodyRec& b, uint32_t& group, uint32_t& mask) const {
    group = 0;
    mask = 0;
    for (const ColliderRec* c : b.children) {
        group |= LayerMatrix::Bit(c->def.layer);
        mask |= layers.MaskFor(c->def.layer);
    }
}

// Type, flags and shape must be settled before this call, because Bullet files a body as static or
// moving at the moment it is added. Followers and joints come after the body they depend on.
void PhysicsWorld::Impl::AddBodyToWorld(BodyRec& b) {
    uint32_t group = 0, mask = 0;
    GroupAndMask(b, group, mask);
    world->addRigidBody(b.rb.get(), static_cast<int>(group), static_cast<int>(mask));
    b.inWorld = true;
    for (ColliderRec* c : b.followers)
        AddObject(*c);
    for (JointRec* j : b.joints)
        Connect(*j);
    MarkStale(*b.rb);
}

// Undoes AddBodyToWorld in reverse, so that no constraint is left acting on a body that is out of
// the world.
void PhysicsWorld::Impl::RemoveBodyFromWorld(BodyRec& b) {
    for (JointRec* j : b.joints)
        RemoveConstraint(*j);
    for (ColliderRec* c : b.followers)
        RemoveObject(*c);
    world->removeRigidBody(b.rb.get());
    b.inWorld = false;
}

// Followers get collision objects of their own, since Bullet's no-contact-response flag applies to
// a whole object and would turn the solid children into triggers as well. Disabled colliders land
// in neither list. The order of b.colliders is kept, which decides whose material the body takes.
void PhysicsWorld::Impl::SortColliders(BodyRec& b) {
    b.children.clear();
    b.followers.clear();
    for (ColliderRec* c : b.colliders) {
        if (!c->def.enabled) continue;
        if (c->def.isTrigger || c->def.shape.type == ShapeType::Mesh)
            b.followers.push_back(c);
        else
            b.children.push_back(c);
    }
}

// Chooses the shape by the number of solid children and sets principal, principalInv and inertia
// to match. RebuildBody calls it while the body is out of the world, and afterwards has to place
// the body again, because the centre of mass may have moved.
btCollisionShape* PhysicsWorld::Impl::BuildBodyShape(BodyRec& b) {
    std::unique_ptr<btCompoundShape> compound;
    btCollisionShape* shape = &b.empty;
    if (b.children.empty()) {
        b.principal.setIdentity();
        b.inertia = btVector3(1, 1, 1) * (kDefaultInertiaPerKg * b.mass);
    } else if (b.children.size() == 1) {
        // A single collider needs no compound: its shape is used directly, and its pose in the
        // body becomes the centre of mass frame.
        ColliderRec& c = *b.children.front();
        b.principal = ShapeLocal(c);
        shape = c.built.shape.get();
        shape->calculateLocalInertia(b.mass, b.inertia);
    } else {
        compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.children.size()));
        // The body's mass is shared by volume (evenly when no child has one).
        std::vector<btScalar> masses;
        float volume = 0.0f;
        for (const ColliderRec* c : b.children)
            volume += c->built.volume;
        for (ColliderRec* c : b.children) {
            compound->addChildShape(ShapeLocal(*c), c->built.shape.get());
            // For a mass of 8, volumes 1 and 3 give masses 2 and 6; two children without volume
            // get 4 each.
            masses.push_back(volume > 0.0f ? b.mass * c->built.volume / volume
                                           : b.mass / static_cast<float>(b.children.size()));
        }
        compound->calculatePrincipalAxisTransform(masses.data(), b.principal, b.inertia);
        // The principal axes were computed from child poses in the body frame. The children are
        // now expressed relative to the new centre of mass, or the compound would sit displaced by
        // b.principal. The bounds are recomputed once after the loop instead of for each child.
        const btTransform inv = b.principal.inverse();
        for (int i = 0; i < compound->getNumChildShapes(); ++i)
            compound->updateChildTransform(i, inv * ShapeLocal(*b.children[i]), false);
        compound->recalculateLocalAabb();
        shape = compound.get();
    }
    b.principalInv = b.principal.inverse();
    // The rigid body is pointed at the new shape before the move below frees the old compound.
    b.rb->setCollisionShape(shape);
    b.compound = std::move(compound);
    return shape;
}

void PhysicsWorld::Impl::RebuildBody(BodyRec& b) {
    // Read before BuildBodyShape replaces b.principal: the body frame must stay put while the
    // centre of mass inside it may shift.
    const btTransform frame = BodyFrame(b);
    const btVector3 linear = b.rb->getLinearVelocity();
    const btVector3 angular = b.rb->getAngularVelocity();
    // This walks the old follower list, so it has to come before SortColliders. A follower that
    // has just become solid would otherwise leave its own object behind in the world.
    if (b.inWorld) RemoveBodyFromWorld(b);

    SortColliders(b);
    BuildBodyShape(b);

    // Bullet keeps one friction and one restitution per object, so the first solid collider speaks
    // for the whole body.
    const ColliderRec* material = !b.children.empty() ? b.children.front() : nullptr;
    b.rb->setFriction(material ? material->def.friction : 0.6f);
    b.rb->setRestitution(material ? material->def.restitution : 0.0f);

    ApplyMotion(b);
    b.rb->setCenterOfMassTransform(frame * b.principal);
    if (b.type == BodyType::Dynamic) {
        b.rb->setLinearVelocity(linear);
        b.rb->setAngularVelocity(angular);
    }
    if (WantsWorld(b)) AddBodyToWorld(b);
    SyncFollowers(b);
}

// A body that can touch nothing and hold nothing up (not dynamic, no enabled collider, no joint to a dynamic
// body) stays out of Bullet's world: an animated person's rig of kinematic bones with their colliders off
// then costs nothing per step.
bool PhysicsWorld::Impl::WantsWorld(const BodyRec& b) {
    if (!b.enabled) return false;
    if (b.type == BodyType::Dynamic || !b.children.empty() || !b.followers.empty()) return true;
    // A kinematic bone without colliders still has to be present when a dynamic body hangs from
    // it. Only the other end's enabled state and type count here, which is why changing either of
    // them calls UpdatePartners.
    for (const JointRec* j : b.joints) {
        const BodyRec* other = j->body == &b ? j->connected : j->body;
        if (other && other->enabled && other->type == BodyType::Dynamic) return true;
    }
    return false;
}

void PhysicsWorld::Impl::UpdatePresence(BodyRec& b) {
    const bool wants = WantsWorld(b);
    if (wants == b.inWorld) return;
    if (wants) {
        AddBodyToWorld(b);
        SyncFollowers(b);
    } else {
        RemoveBodyFromWorld(b);
    }
}

void PhysicsWorld::Impl::UpdatePartners(BodyRec& b) {
    const std::vector<JointRec*> partners = b.joints;
    for (JointRec* j : partners) {
        BodyRec* other = j->body == &b ? j->connected : j->body;
        if (other) UpdatePresence(*other);
    }
}

void PhysicsWorld::Impl::SyncFollowers(BodyRec& b) {
    if (b.followers.empty()) return;
    const btTransform frame = BodyFrame(b);
    for (ColliderRec* c : b.followers) {
        if (!c->object) continue;  // its body has not been in the world yet; placed when it joins
        c->object->setWorldTransform(frame * ShapeLocal(*c));
        if (c->objectInWorld) world->updateSingleAabb(c->object.get());
    }
}

// Bullet takes group and mask only when a body is added, so the body is removed and added again
// with the new bits. A body outside the world gets them when it joins.
void PhysicsWorld::Impl::RefreshBodyLayers(BodyRec& b) {
    if (!b.inWorld) return;
    // Constraints stay in the world meanwhile: the body is back before the next step.
    world->removeRigidBody(b.rb.get());
    uint32_t group = 0, mask = 0;
    GroupAndMask(b, group, mask);
    world->addRigidBody(b.rb.get(), static_cast<int>(group), static_cast<int>(mask));
}

BodyId PhysicsWorld::CreateBody(const BodyDef& def) {
    // Written as a negation so that NaN is refused too. Static and kinematic bodies also need a
    // mass, since it is kept for a later switch to Dynamic.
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
    // Classify finds its way back from a Bullet object through these two: the tag tells which
    // record type the pointer leads to.
    b.rb->setUserPointer(&b);
    b.rb->setUserIndex(physics_detail::kBodyTag);
    b.rb->setSleepingThresholds(_impl->sleepLinear, _impl->sleepAngular);
    // RebuildBody takes the body frame from this transform, so the pose has to be in place before
    // it runs.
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
    // Joints that sit on this body go with it; those that merely connect to it hold to the world
    // from now on. The loop runs over a copy, so it does not depend on b.joints staying unchanged.
    const std::vector<JointRec*> joints = b.joints;
    for (JointRec* j : joints) {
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
        // The pose turns from body-relative into world space: with an unrotated body at (10, 0,
        // 0), a collider at (1, 0, 0) ends up at (11, 0, 0). Disabled colliders are converted too,
        // so they are in the right place if enabled later.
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
    // The body's contacts are dropped here without exit events; see Forget.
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
    // The body leaves under its old type, because Bullet files static and moving bodies apart.
    // Mass and shape do not change, so the stored inertia still holds and no rebuild is needed.
    // Followers get fresh flags for the new type when AddObject puts them back.
    if (b.inWorld) _impl->RemoveBodyFromWorld(b);
    b.type = type;
    const btTransform t = b.rb->getWorldTransform();
    _impl->ApplyMotion(b);
    b.rb->setLinearVelocity(btVector3(0, 0, 0));
    b.rb->setAngularVelocity(btVector3(0, 0, 0));
    // Bullet also stores a last transform, from which it derives a kinematic body's velocity.
    // Setting the current one again makes the two equal, so an unfinished MoveKinematic leaves no
    // motion behind.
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
    // Inertia scales with mass, so it is computed again through a full rebuild, which also clears
    // forces gathered for the next step.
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
    // With a principal offset of (0, 1, 0) and an unrotated pose at (5, 0, 0), the centre of mass
    // goes to (5, 1, 0). The velocity is kept.
    b.rb->setCenterOfMassTransform(ToBt(pose) * b.principal);
    if (b.type == BodyType::Dynamic) b.rb->activate(true);
    // An awake body's bounds are refreshed by the next step or query (see RayCast), once however often it
    // was placed; the others now.
    if (b.inWorld && b.rb->isActive())
        _impl->MarkStale(*b.rb);
    else if (b.inWorld)
        _impl->world->updateSingleAabb(b.rb.get());
    _impl->SyncFollowers(b);
}

void PhysicsWorld::MoveKinematic(BodyId id, const PhysicsPose& pose) {
    BodyRec& b = _impl->BodyOf(id);
    if (b.type != BodyType::Kinematic) {
        SetBodyPose(id, pose);
        return;
    }
    // Only the current transform moves: Bullet derives the step's velocity from the last one.
    b.rb->setWorldTransform(ToBt(pose) * b.principal);
    _impl->MarkStale(*b.rb);
    _impl->SyncFollowers(b);
}

glm::vec3 PhysicsWorld::CenterOfMass(BodyId id) const {
    return ToGlm(_impl->BodyOf(id).rb->getCenterOfMassPosition());
}

// This is the velocity of the centre of mass, which differs from that of the body frame's origin
// when the body spins and the two lie apart.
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

// Force and Acceleration gather until the next step, while Impulse and VelocityChange alter the
// velocity at once. Multiplying by the mass cancels Bullet's division: for 2 kg, an acceleration
// of 3 becomes a force of 6. An impulse of 10 on the same body adds a velocity of 5. All act
// through the centre of mass and so cause no spin.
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
            // Inverting the world inverse inertia gives the inertia tensor, the angular
            // counterpart of multiplying by the mass.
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
    if (radius > 0.0f && distance >= radius) return;
    // Strength falls linearly to zero at the radius: a force of 100 with radius 6 at distance 3
    // gives 50. A radius of zero or less means no limit and no falloff.
    const float falloff = radius > 0.0f ? 1.0f - distance / radius : 1.0f;
    // Lowering the centre for the direction only makes pieces fly up without changing how hard they are hit.
    const glm::vec3 away = com - (centre - glm::vec3(0.0f, upwardsModifier, 0.0f));
    // For a centre of mass 3 along x from the centre and an upwardsModifier of 4, away is (3, 4,
    // 0) and dir (0.6, 0.8, 0). When away is almost zero it cannot be normalized, so the push goes
    // straight up.
    const glm::vec3 dir = glm::length(away) > 1e-6f ? glm::normalize(away) : glm::vec3(0.0f, 1.0f, 0.0f);
    AddForce(id, dir * (force * falloff), mode);
}

// Static bodies answer true, since ApplyMotion puts them to sleep; kinematic ones are kept from
// deactivating and answer false.
bool PhysicsWorld::IsSleeping(BodyId id) const {
    return _impl->BodyOf(id).rb->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::WakeUp(BodyId id) {
    BodyRec& b = _impl->BodyOf(id);
    if (b.type == BodyType::Dynamic) b.rb->activate(true);
}

void* PhysicsWorld::BodyUserData(BodyId id) const {
    return _impl->BodyOf(id).userData;
}

void PhysicsWorld::SetBodyUserData(BodyId id, void* userData) {
    _impl->BodyOf(id).userData = userData;
}

}  // namespace engine
