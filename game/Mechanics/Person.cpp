#include "game/Mechanics/Person.h"

#include <cmath>

#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Trace.h"
#include "game/Mechanics/HangPosition.h"
#include "game/Mechanics/StandPosition.h"
#include "game/UIManager.h"

namespace Custom::Scripts::Mechanics {
namespace {
constexpr const char* kDroppedPeopleContainerTag = "DroppedPeopleContainer";
}  // namespace

void Person::Describe(engine::Fields<Person>& f) {
    f.Field("_personType", &Person::_personType);
    f.Field("_lookTargetResponsiveness", &Person::_lookTargetResponsiveness);
    f.Field("_visualsHolder", &Person::_visualsHolder);
    f.Field("_bounceMultiplierOnHop", &Person::_bounceMultiplierOnHop);
    f.Field("_bounceTime", &Person::_bounceTime);
    f.Field("_pullBackHangingForce", &Person::_pullBackHangingForce);
}

void Person::OnStart() {
    _trash.Retain(UIManager::Instance->SubscribeOnStateChanged(
        [this](UIState newState, UIState oldState) { OnStateChanged(newState, oldState); }));
    _trash.Retain(UIManager::Instance->SubscribeOnCompleteTransition(
        [this](UIState newState) { OnCompleteTransition(newState); }));
}

void Person::OnDestroy() {
    _trash.Dispose();
}

void Person::OnStateChanged(UIState newState, UIState) {
    if (newState != UIState::ActionPhase || _personType != PersonType::Player) return;
}

void Person::OnCompleteTransition(UIState newState) {
    if (newState != UIState::ActionPhase || _personType != PersonType::Mob) return;
}

void Person::OnUpdate() {
    if (!_lookAtTarget || _personType != PersonType::Mob || !_lookTarget) return;
    engine::Node& node = GetNode();
    const engine::Quat look = engine::LookRotation(_lookTarget->Position() - node.Position(), engine::kUp);
    const engine::Quat cur = node.Rotation();
    // Only yaw comes from the look rotation: the person turns about the vertical and keeps its tilt.
    const engine::Quat goal(look.w, cur.x, look.y, cur.z);
    // A fixed fraction per frame, so the turn eases in over a few frames whatever the frame time.
    node.SetRotation(engine::BlendRotation(cur, goal, engine::Clamp01(_lookTargetResponsiveness)));
}

void Person::HopIn(StandPosition& standPosition) {
    if (_isOnScooter) return;
    _lookAtTarget = false;
    _isOnScooter = true;
    _standPosition = standPosition;
    standPosition.SetStandingPerson(this);
    engine::Node& node = GetNode();
    node.SetParent(&standPosition.GetNode(), true);
    node.SetLocalPosition({0, 0, 0});
    node.SetRotation(standPosition.GetNode().Rotation());
    Bounce(*_visualsHolder);
}

void Person::Bounce(engine::Node& visuals) {
    const engine::Vec3 s = visuals.LocalScale();
    const engine::Vec3 b = _bounceMultiplierOnHop;
    const engine::Vec3 peak{s.x + b.x * s.x, s.y + b.y * s.y, s.z + b.z * s.z};
    auto sequence = engine::tween::MakeSequence(GetScene());
    sequence->Append(engine::tween::Scale(visuals, peak, _bounceTime * 0.5f));
    sequence->Append(engine::tween::Scale(visuals, s, _bounceTime * 0.5f));
    sequence->SetTarget(&visuals);
}

void Person::SetInitStandPosition(engine::Ref<StandPosition> standPosition) {
    _standPosition = standPosition;
    _standPosition->SetStandingPerson(this);
}

void Person::SetType(PersonType personType) {
    _personType = personType;
}

void Person::PickedUpPassenger() {}

void Person::Land() {}

void Person::Shake() {}

void Person::BecomeRagdoll() {
    _isInfinitelyRagdoll = true;
    // Which leg stays pinned to the slot.
    const int leg = engine::Random::Range(0, 2);
    engine::Trace::Instance().Event("ragdoll", {{"leg", leg == 1 ? "right" : "left"}});
}

void Person::FlyAway() {
    engine::SceneObject* container = GetScene().FindWithTag(kDroppedPeopleContainerTag);
    FlyAway(container->GetNode());
}

void Person::FlyAway(engine::Node& droppedPeopleContainer) {
    if (_standPosition) _standPosition->SetStandingPerson(nullptr);
    _pullBackHangingForce = 0;
    _lookAtTarget = false;
    _hasFlownAway = true;
    StopGrappleJump();
    GetNode().SetParent(&droppedPeopleContainer, true);
    // Side coin first, then the coin choosing the forward range.
    const int sideCoin = engine::Random::Range(0, 2);
    const int rangeCoin = engine::Random::Range(0, 2);
    engine::Trace::Instance().Event(
        "fly", {{"type", ToString(_personType)}, {"side", sideCoin == 1 ? 1 : -1}, {"range", rangeCoin}});
}

void Person::Grapple(HangPosition& hangPosition) {
    if (_isOnScooter) return;
    _lookAtTarget = false;
    _hangPosition = hangPosition;
    _isOnScooter = true;
    _isHanging = true;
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
    engine::Trace::Instance().Event("grapple", {{"point", point.Owner().Name()}});
}

void Person::OnGrappleJumpDone() {
    _grappleSequence.reset();
    // A rider released or taken onto a stand point during the jump is no longer the point's to hold.
    if (_hasFlownAway || !_isHanging) return;
}

void Person::LetScooterGo(engine::Node& droppedPeopleContainer) {
    FlyAway(droppedPeopleContainer);
}

void Person::StopGrappleJump() {
    // Cut short: the jump would otherwise keep pulling the person toward a point it has left.
    if (_grappleSequence) _grappleSequence->Kill();
    _grappleSequence.reset();
}

void Person::HopOnStage(engine::Node& stage) {
    if (_standPosition) _standPosition->SetStandingPerson(nullptr);
    StopGrappleJump();
    if (_isInfinitelyRagdoll || _isHanging) {
        _isInfinitelyRagdoll = false;
        _isHanging = false;
    }
    _isOnScooter = false;
    _lookAtTarget = false;
    _lookTarget.Reset();
    engine::Node& node = GetNode();
    node.SetParent(&stage, true);
    node.SetLocalPosition({0, 0, 0});
    node.SetLocalRotation(engine::Quat(1, 0, 0, 0));
    Bounce(*_visualsHolder);
    engine::Trace::Instance().Event("hop", {{"stage", stage.Owner().Name()}});
}

}  // namespace Custom::Scripts::Mechanics
