#include "game/Mechanics/Person.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/data/ProjectSettings.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleEmitter.h"
#include "game/Animations/MainPersonIkHandler.h"
#include "game/GameTrace.h"
#include "game/Gameplay/Scooter.h"
#include "game/Mechanics/HangPosition.h"
#include "game/Mechanics/StandPosition.h"
#include "game/UIManager.h"

namespace Custom::Scripts::Mechanics {
namespace {
constexpr const char* kDroppedPeopleContainerTag = "DroppedPeopleContainer";
constexpr const char* kFlownRigLayer = "NonCollidableRig";

float Draw(const Custom::Scripts::Utils::FloatRange& range) {
    return engine::Random::Range(range.From, range.To);
}

// The rig's holding joints stay switched off until they hold something: a joint without a body holds
// to the world, which would nail a live ragdoll in the air.
void Connect(engine::Joint& joint, engine::Rigidbody* body) {
    // Body first, then the switch: in the other order the joint would be on for a moment with
    // nothing to hold.
    joint.SetConnectedBody(body);
    joint.SetEnabled(true);
}

// Undoes Connect in reverse order, so the joint is already off when its body is taken away.
void Disconnect(engine::Joint& joint) {
    joint.SetEnabled(false);
    joint.SetConnectedBody(nullptr);
}
}  // namespace

const int Person::ApActiveKey = engine::Animator::StringToHash("apActive");
const int Person::JumpKey = engine::Animator::StringToHash("jump");
const int Person::OnScooterKey = engine::Animator::StringToHash("onScooter");
const int Person::DirectionKey = engine::Animator::StringToHash("direction");
const int Person::ShakeKey = engine::Animator::StringToHash("shake");
const int Person::HasPickedUpKey = engine::Animator::StringToHash("hasPickedUp");
const int Person::LandKey = engine::Animator::StringToHash("land");

void Person::Describe(engine::Fields<Person>& f) {
    f.Field("_hitbox", &Person::_hitbox);
    f.Field("_rig", &Person::_rig);
    f.Field("_personType", &Person::_personType);
    f.Field("_lookTargetResponsiveness", &Person::_lookTargetResponsiveness);
    f.Field("_grappleJoints", &Person::_grappleJoints);
    f.RequiredField("_animator", &Person::_animator);
    f.Field("_ikHandler", &Person::_ikHandler);
    f.Field("_visualsHolder", &Person::_visualsHolder);
    f.Field("_bounceMultiplierOnHop", &Person::_bounceMultiplierOnHop);
    f.Field("_bounceTime", &Person::_bounceTime);
    f.Field("_landSquash", &Person::_landSquash);
    f.Field("_landStretch", &Person::_landStretch);
    f.Field("_landTime", &Person::_landTime);
    f.Field("_landPuff", &Person::_landPuff);
    f.Field("_landPuffCount", &Person::_landPuffCount);
    f.Field("_flyInTime", &Person::_flyInTime);
    f.Field("_flyInHeight", &Person::_flyInHeight);
    f.Field("_stepAsideDistance", &Person::_stepAsideDistance);
    f.Field("_flyForwardRange", &Person::_flyForwardRange);
    f.Field("_flyForwardRange2", &Person::_flyForwardRange2);
    f.Field("_flySideRange", &Person::_flySideRange);
    f.Field("_flyUpRange", &Person::_flyUpRange);
    f.Field("_ragdollFlingUp", &Person::_ragdollFlingUp);
    f.Field("_ragdollSpin", &Person::_ragdollSpin);
    f.Field("_leftLegJoint", &Person::_leftLegJoint);
    f.Field("_rightLegJoint", &Person::_rightLegJoint);
    f.Field("_midSpine", &Person::_midSpine);
    f.Field("_hangCarriedLimbs", &Person::_hangCarriedLimbs);
    f.Field("_pullBackHangingForce", &Person::_pullBackHangingForce);
}

// ---- Life cycle ----

void Person::OnCreate() {
    if (engine::Node* visuals = _visualsHolder.Get()) {
        _restVisualPosition = visuals->LocalPosition();
        _restVisualScale = visuals->LocalScale();
    }
    if (_personType == PersonType::Mob) {
        // The grapple jump lasts as long as its clip; a controller without one makes the jump instant.
        for (const auto& clip : _animator->Clips())
            if (clip->Name() == "jumpEditable") {
                _grappleJumpDuration = clip->Length();
                break;
            }
    }
    _rigRbs.clear();
    _rigColliders.clear();
    _limbRestPoses.clear();
    for (const engine::Ref<engine::Rigidbody>& limb : _hangCarriedLimbs) {
        const engine::Node& node = limb->GetNode();
        _limbRestPoses.emplace_back(node.LocalPosition(), node.LocalRotation());
    }
    // A person without a rig has nothing to go limp with; everything else about it still works.
    engine::SceneObject* rig = _rig.Get();
    if (!rig) return;
    for (engine::Rigidbody* rb : rig->GetComponentsInChildren<engine::Rigidbody>())
        _rigRbs.emplace_back(rb);
    for (engine::Collider* collider : rig->GetComponentsInChildren<engine::Collider>())
        _rigColliders.emplace_back(collider);
}

void Person::OnStart() {
    DisableRagdoll();
    _trash.Retain(UIManager::Instance->SubscribeOnStateChanged(
        [this](UIState newState, UIState oldState) { OnStateChanged(newState, oldState); }));
    _trash.Retain(UIManager::Instance->SubscribeOnCompleteTransition(
        [this](UIState newState) { OnCompleteTransition(newState); }));
    // Waiting people face the scooter's camera target, which rides along with it: they turn as it comes.
    // A scene without a scooter (a test rig) leaves them facing where they were placed.
    if (_personType == PersonType::Mob && Game::Scripts::Gameplay::Scooter::Instance)
        _lookTarget = Game::Scripts::Gameplay::Scooter::Instance->FollowCameraComponent();
}

void Person::OnDestroy() {
    // The two callbacks capture a bare this, so the subscriptions have to end before the person
    // does.
    _trash.Dispose();
}

// The player takes its action pose as soon as the state changes; mobs wait for
// OnCompleteTransition, when the transition into that state is over.
void Person::OnStateChanged(UIState newState, UIState) {
    if (newState != UIState::ActionPhase || _personType != PersonType::Player) return;
    _animator->SetBool(ApActiveKey, true);
}

void Person::OnCompleteTransition(UIState newState) {
    if (newState != UIState::ActionPhase || _personType != PersonType::Mob) return;
    _animator->SetBool(ApActiveKey, true);
}

void Person::OnUpdate() {
    engine::Node& node = GetNode();
    if (_lookAtTarget && _personType == PersonType::Mob && _lookTarget) {
        const engine::Quat look =
            engine::LookRotation(_lookTarget->Position() - node.Position(), engine::kUp);
        const engine::Quat cur = node.Rotation();
        // Only yaw comes from the look rotation: the person turns about the vertical and keeps its tilt.
        const engine::Quat goal(look.w, cur.x, look.y, cur.z);
        // A fixed fraction per frame, so the turn eases in over a few frames whatever the frame time.
        node.SetRotation(engine::BlendRotation(cur, goal, engine::Clamp01(_lookTargetResponsiveness)));
    }
    // Euler angles are brought from 0..360 to a signed lean before scaling, so a small tilt to
    // either side gives a small value. A roll of 345 becomes -15 and sends -1; a roll of 30 sends
    // 2.
    float roll = node.EulerAngles().z;
    if (roll > 180) roll -= 360;
    _animator->SetFloat(DirectionKey, roll / 15);
}

// Adds a steady force to the spine on each physics step. A hanging rider is pushed against the
// forward axis of its hang point's connect body, a pinned ragdoll against the world's forward
// axis, and both also upward. _isHanging is set when the jump starts, so the first branch already
// runs while the rig is still kinematic.
void Person::OnPhysicsStep() {
    const float force = _pullBackHangingForce;
    if (_isHanging) {
        const engine::Vec3 pointForward = _hangPosition->ConnectPosition()->GetNode().Forward();
        _midSpine->AddForce(-force * pointForward);
        _midSpine->AddForce(force * engine::kUp);
    }
    if (_isInfinitelyRagdoll) {
        _midSpine->AddForce(-force * engine::kForward);
        _midSpine->AddForce(force * engine::kUp);
    }
}

// ---- The rig ----

void Person::EnableRagdoll() {
    // A rider thrown off mid-flight goes limp where its body is, not half way along the arc.
    StopFlyIn();
    for (const engine::Ref<engine::Rigidbody>& rb : _rigRbs) {
        rb->SetIsKinematic(false);
        rb->SetVelocity(engine::Vec3(0));
        rb->SetAngularVelocity(engine::Vec3(0));
    }
    for (const engine::Ref<engine::Collider>& collider : _rigColliders) {
        collider->SetIsTrigger(false);
        collider->SetEnabled(true);
    }
}

void Person::DisableRagdoll() {
    for (const engine::Ref<engine::Rigidbody>& rb : _rigRbs)
        rb->SetIsKinematic(true);
    for (const engine::Ref<engine::Collider>& collider : _rigColliders)
        collider->SetEnabled(false);
}

// ---- Boarding ----

void Person::HopIn(StandPosition& standPosition) {
    if (_isOnScooter) return;
    // One who stepped aside earlier boards with its body back on it.
    StopFlyIn();
    _lookAtTarget = false;
    _animator->SetBool(OnScooterKey, true);
    _isOnScooter = true;
    _hitbox->SetEnabled(false);
    _standPosition = standPosition;
    standPosition.SetStandingPerson(this);
    engine::Node& node = GetNode();
    node.SetParent(&standPosition.GetNode(), true);
    node.SetLocalPosition({0, 0, 0});
    node.SetRotation(standPosition.GetNode().Rotation());
    LandOnDeck();
}

void Person::LandOnDeck() {
    if (_landTime <= 0) {
        Bounce(*_visualsHolder);
        return;
    }
    // Always from the resting size, so a landing that cuts another short does not grow the person.
    engine::Node& visuals = *_visualsHolder;
    if (_landSequence) _landSequence->Kill();
    const engine::Vec3 rest = _restVisualScale;
    visuals.SetLocalScale(rest);
    auto sequence = engine::tween::MakeSequence(GetScene());
    sequence->Append(engine::tween::Scale(visuals, rest * _landSquash, _landTime * 0.3f));
    sequence->Append(engine::tween::Scale(visuals, rest * _landStretch, _landTime * 0.3f));
    sequence->Append(engine::tween::Scale(visuals, rest, _landTime * 0.4f));
    sequence->SetTarget(&visuals);
    _landSequence = sequence;
    if (engine::ParticleEmitter* puff = _landPuff.Get()) puff->Emit(_landPuffCount);
}

void Person::FlyIn(engine::Vec3 worldFrom) {
    if (!_isOnScooter || !_visualsHolder) return;
    const engine::Node* parent = _visualsHolder->Parent();
    const engine::Vec3 start =
        parent ? engine::Vec3(glm::inverse(parent->LocalToWorld()) * engine::Vec4(worldFrom, 1)) : worldFrom;
    StopFlyIn();
    // The landing plays where the flight ends, not where the person was seated.
    if (_landSequence) _landSequence->Kill();
    _visualsHolder->SetLocalScale(_restVisualScale);
    _flyIn = ArcVisuals(start, _restVisualPosition);
    _flyIn->OnComplete([this] { LandOnDeck(); });
}

void Person::StepAside(engine::Vec3 away) {
    if (_isOnScooter || _steppedAside || !_visualsHolder || _stepAsideDistance <= 0) return;
    if (glm::length(away) < 1e-6f) return;
    _steppedAside = true;
    // The offset is in the person's own frame: turning toward the scooter now would swing the body round.
    _lookAtTarget = false;
    const engine::Node* parent = _visualsHolder->Parent();
    const engine::Vec3 offset = glm::normalize(away) * _stepAsideDistance;
    const engine::Vec3 local =
        parent ? engine::Vec3(glm::inverse(parent->LocalToWorld()) * engine::Vec4(offset, 0)) : offset;
    _flyIn = ArcVisuals(_restVisualPosition, _restVisualPosition + local);
}

engine::TweenPtr Person::ArcVisuals(engine::Vec3 localFrom, engine::Vec3 localTo) {
    engine::Node& visuals = *_visualsHolder;
    const engine::Node* parent = visuals.Parent();
    // Up in the parent's frame: the world's up, whatever the turn and scale of the chain.
    const engine::Vec3 up =
        parent ? engine::Vec3(glm::inverse(parent->LocalToWorld()) * engine::Vec4(0, 1, 0, 0)) : engine::kUp;
    visuals.SetLocalPosition(localFrom);
    const float height = _flyInHeight;
    auto arc = engine::tween::To(
        GetScene(), [] { return 0.0f; },
        [&visuals, localFrom, localTo, up, height](const float& t) {
            visuals.SetLocalPosition(localFrom + (localTo - localFrom) * t + up * (height * 4 * t * (1 - t)));
        },
        1.0f, _flyInTime);
    arc->SetEase(engine::Ease::Linear);
    arc->SetTarget(&visuals);
    return arc;
}

void Person::StopFlyIn() {
    if (!_flyIn) return;
    _flyIn->Kill();
    _flyIn.reset();
    if (engine::Node* visuals = _visualsHolder.Get()) visuals->SetLocalPosition(_restVisualPosition);
}

void Person::Bounce(engine::Node& visuals) {
    const engine::Vec3 s = visuals.LocalScale();
    const engine::Vec3 b = _bounceMultiplierOnHop;
    // The multiplier is an added share of the current scale, per axis: scale 1 with 0.2 peaks at
    // 1.2, and 0 leaves that axis still. Each half of _bounceTime covers one direction, so 0.4
    // gives 0.2 up and 0.2 back to the scale read above.
    const engine::Vec3 peak{s.x + b.x * s.x, s.y + b.y * s.y, s.z + b.z * s.z};
    auto sequence = engine::tween::MakeSequence(GetScene());
    sequence->Append(engine::tween::Scale(visuals, peak, _bounceTime * 0.5f));
    sequence->Append(engine::tween::Scale(visuals, s, _bounceTime * 0.5f));
    sequence->SetTarget(&visuals);
}

// Links person and slot without touching the parent, the animator or _isOnScooter, so a later
// HopIn is not refused. The reference must not be null.
void Person::SetInitStandPosition(engine::Ref<StandPosition> standPosition) {
    _standPosition = standPosition;
    _standPosition->SetStandingPerson(this);
}

void Person::SetType(PersonType personType) {
    _personType = personType;
}

void Person::PickedUpPassenger() {
    _animator->SetBool(HasPickedUpKey, true);
}

void Person::Land() {
    _animator->SetTrigger(LandKey);
}

// Only the player branch uses _ikHandler, so a mob can do without one; the shake trigger is sent
// for both.
void Person::Shake() {
    if (_personType == PersonType::Player) {
        // One hand off the handlebar until the shake clip's end puts both back.
        _ikHandler->SetWeight(engine::AvatarGoal::LeftHand, 0);
        _ikHandler->SetWeight(engine::AvatarGoal::RightHand, 0.5f);
    }
    _animator->SetTrigger(ShakeKey);
}

// ---- Ragdolls ----

void Person::BecomeRagdoll() {
    _isInfinitelyRagdoll = true;
    _animator->SetEnabled(false);
    EnableRagdoll();
    const bool right = engine::Random::Range(0, 2) == 1;
    engine::Joint& leg = right ? *_rightLegJoint : *_leftLegJoint;
    engine::Rigidbody& stick =
        right ? *_standPosition->RightLegStickPosition() : *_standPosition->LeftLegStickPosition();
    // Joints hold their two ends as placed when connected, so the leg is put on the slot first.
    leg.GetNode().SetPosition(stick.GetNode().Position());
    Connect(leg, &stick);
    if (_ragdollSpin.To > 0 || _ragdollFlingUp.To > 0) {
        // Thrown the way of the free leg, tumbling over it, so the hit reads at a glance.
        // The whole rig moves as one body turning about its spine, so the joints do not soak the throw up.
        const float away = right ? -1.0f : 1.0f;
        const float spin = Draw(_ragdollSpin);
        const engine::Vec3 velocity = engine::kUp * Draw(_ragdollFlingUp) + engine::kRight * away;
        const engine::Vec3 turn = glm::radians(engine::Vec3{-spin * 0.5f, spin * 0.3f, spin * away});
        const engine::Vec3 centre = _midSpine->GetNode().Position();
        for (const engine::Ref<engine::Rigidbody>& rb : _rigRbs) {
            rb->SetVelocity(velocity + glm::cross(turn, rb->GetNode().Position() - centre));
            rb->SetAngularVelocity(turn);
        }
    }
    GameTrace::Ragdoll(right, _standPosition->Owner().Name());
}

void Person::FlyAway() {
    engine::SceneObject* container = GetScene().FindWithTag(kDroppedPeopleContainerTag);
    FlyAway(container->GetNode());
}

void Person::FlyAway(engine::Node& droppedPeopleContainer) {
    if (_standPosition) _standPosition->SetStandingPerson(nullptr);
    StopFlyIn();
    _pullBackHangingForce = 0;
    _lookAtTarget = false;
    _hasFlownAway = true;
    StopGrappleJump();
    GetNode().SetParent(&droppedPeopleContainer, true);
    ReleaseLegs();
    FreeCarriedLimbs();
    _animator->SetEnabled(false);
    EnableRagdoll();
    // Thrown bodies only meet the ground from now on: tumbling through obstacles, people and the scooter's
    // props, they can neither knock anything about nor be caught on it.
    const int flownLayer = engine::ProjectSettings::Current().LayerIndex(kFlownRigLayer);
    for (const engine::Ref<engine::Collider>& collider : _rigColliders)
        collider->Owner().SetLayer(flownLayer);
    for (const engine::Ref<engine::Joint>& joint : _grappleJoints) {
        // Let go at once: the physics steps left in this frame must not hold the rider any more.
        joint->SetEnabled(false);
        GetScene().Destroy(*joint);
    }
    const int sideCoin = engine::Random::Range(0, 2);
    const int rangeCoin = engine::Random::Range(0, 2);
    const float forward = Draw(rangeCoin == 0 ? _flyForwardRange : _flyForwardRange2);
    const float side = Draw(_flySideRange);
    const float up = Draw(_flyUpRange);
    const engine::Vec3 sideAxis = sideCoin == 1 ? engine::kRight : -engine::kRight;
    _midSpine->AddForce(engine::kForward * forward + sideAxis * side + engine::kUp * up,
                        engine::ForceMode::Impulse);
    GameTrace::Fly(_personType);
}

// ---- Hanging ----

void Person::Grapple(HangPosition& hangPosition) {
    if (_isOnScooter) return;
    _lookAtTarget = false;
    _hangPosition = hangPosition;
    _isOnScooter = true;
    _isHanging = true;
    _hitbox->SetEnabled(false);
    _animator->SetTrigger(JumpKey);
    engine::Node& node = GetNode();
    engine::Node& point = hangPosition.GetNode();
    node.SetParent(&point, true);
    auto sequence = engine::tween::MakeSequence(GetScene());
    sequence->Append(engine::tween::Rotate(node, point.EulerAngles(), _grappleJumpDuration));
    sequence->Join(engine::tween::LocalMove(node, {0, 0, 0}, _grappleJumpDuration));
    sequence->SetTarget(&node);
    engine::Ref<Person> self(this);
    sequence->OnComplete([self] {
        if (Person* p = self.Get()) p->OnGrappleJumpDone();
    });
    _grappleSequence = sequence;
    GameTrace::Grapple(point.Owner().Name());
}

void Person::OnGrappleJumpDone() {
    _grappleSequence.reset();
    // A rider released or taken onto a stand point during the jump is no longer the point's to hold.
    if (_hasFlownAway || !_isHanging) return;
    _animator->SetEnabled(false);
    EnableRagdoll();
    if (_grappleJoints.empty()) return;
    _grappleJoint = _grappleJoints[engine::Random::Range(0, static_cast<int>(_grappleJoints.size()))];
    // Joints hold their two ends as placed when connected, so the hand is put on the point first.
    _grappleJoint->GetNode().SetPosition(_hangPosition->GetNode().Position());
    Connect(*_grappleJoint, _hangPosition->ConnectPosition().Get());
    CarryLimbsOnParents();
}

void Person::CarryLimbsOnParents() {
    // A hanging rider's limbs swing little under the pile, and each bone costs as much simulation as the
    // spine: while it hangs, each listed bone rides on the bone above it (its collider joins that bone's
    // body, its mass too) at the rest pose its joint holds, until the rider lets go. The list names the ends
    // first, so a shin takes its foot's mass with its own to the thigh, and the thigh all three to the hips.
    // The arm that holds the point stays a chain of bodies down to the hand.
    const engine::Node* holding = _grappleJoint ? &_grappleJoint->GetNode() : nullptr;
    for (size_t i = 0; i < _hangCarriedLimbs.size(); ++i) {
        engine::Rigidbody* limb = _hangCarriedLimbs[i].Get();
        if (!limb || !limb->IsLive()) continue;
        engine::Node& node = limb->GetNode();
        if (holding && holding->IsChildOf(&node)) continue;
        engine::Rigidbody* parent = nullptr;
        for (engine::Node* up = node.Parent(); up && !parent; up = up->Parent())
            if (engine::Rigidbody* rb = up->Owner().GetComponent<engine::Rigidbody>(); rb && rb->IsLive())
                parent = rb;
        if (!parent) continue;
        node.SetLocalPosition(_limbRestPoses[i].first);
        node.SetLocalRotation(_limbRestPoses[i].second);
        const float parentMass = parent->Mass();
        limb->SetEnabled(false);
        parent->SetMass(parentMass + limb->Mass());
        _carriedLimbs.push_back({limb, parent, parentMass});
    }
}

void Person::FreeCarriedLimbs() {
    // Back to a body of its own, moving with the bone that carried it; its joint is made again from the rest
    // pose it was carried at, so it holds the limb as before.
    // Last carried first: each one put back the mass its parent had before it.
    for (auto it = _carriedLimbs.rbegin(); it != _carriedLimbs.rend(); ++it) {
        const CarriedLimb& carried = *it;
        engine::Rigidbody* limb = carried.limb.Get();
        engine::Rigidbody* parent = carried.parent.Get();
        if (!limb || !parent) continue;
        parent->SetMass(carried.parentMass);
        limb->SetEnabled(true);
        limb->SetVelocity(parent->Velocity());
        limb->SetAngularVelocity(parent->AngularVelocity());
    }
    _carriedLimbs.clear();
}

// Tests both legs because BecomeRagdoll picks one at random and does not record which; a leg
// without a connected body is skipped.
void Person::ReleaseLegs() {
    // A leg pinned to a slot would drag a thrown ragdoll along with the scooter.
    for (const engine::Ref<engine::Joint>& leg : {_leftLegJoint, _rightLegJoint})
        if (engine::Joint* joint = leg.Get(); joint && joint->ConnectedBody()) Disconnect(*joint);
}

// Called on every departure, whether or not a jump is running; without one it changes nothing.
void Person::StopGrappleJump() {
    // Cut short: the jump would otherwise keep pulling the person toward a point it has left.
    if (_grappleSequence) _grappleSequence->Kill();
    _grappleSequence.reset();
}

void Person::LetScooterGo(engine::Node& droppedPeopleContainer) {
    FlyAway(droppedPeopleContainer);
    // Only OnGrappleJumpDone sets this joint, so it is null for a rider let go in mid-jump.
    if (engine::Joint* joint = _grappleJoint.Get()) Disconnect(*joint);
}

// ---- The finish stage ----

void Person::HopOnStage(engine::Node& stage) {
    if (_standPosition) _standPosition->SetStandingPerson(nullptr);
    StopFlyIn();
    StopGrappleJump();
    if (_isInfinitelyRagdoll || _isHanging) {
        if (engine::Joint* joint = _grappleJoint.Get()) Disconnect(*joint);
        ReleaseLegs();
        FreeCarriedLimbs();
        DisableRagdoll();
        _isInfinitelyRagdoll = false;
        _isHanging = false;
        _animator->SetEnabled(true);
    }
    _animator->Play("Victory");
    _isOnScooter = false;
    _lookAtTarget = false;
    _hitbox->SetEnabled(false);
    _lookTarget.Reset();
    engine::Node& node = GetNode();
    node.SetParent(&stage, true);
    node.SetLocalPosition({0, 0, 0});
    node.SetLocalRotation(engine::Quat(1, 0, 0, 0));
    Bounce(*_visualsHolder);
    GameTrace::Hop(stage.Owner().Name());
}

}  // namespace Custom::Scripts::Mechanics
