#include "game/Gameplay/Scooter.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Services.h"
#include "game/GameManager.h"
#include "game/GameTrace.h"
#include "game/Level.h"
#include "game/Mechanics/FinishMultiplier/Multiplier.h"
#include "game/Mechanics/Gates/GateData.h"
#include "game/Mechanics/Gates/GateEntrance.h"
#include "game/Mechanics/Obstacle.h"
#include "game/Mechanics/PeopleHolder.h"
#include "game/Mechanics/Person.h"
#include "game/Mechanics/ScooterCollisionTracker.h"
#include "game/Player/ScooterMovement.h"
#include "game/UICallouts.h"
#include "game/UIManager.h"

namespace Game::Scripts::Gameplay {

using Custom::Scripts::Mechanics::Obstacle;
using Custom::Scripts::Mechanics::ObstacleType;
using Custom::Scripts::Mechanics::Person;
using Custom::Scripts::Mechanics::StandUsage;
using Custom::Scripts::Mechanics::FinishMultiplier::Multiplier;
using Custom::Scripts::Mechanics::Gates::GateData;
using Custom::Scripts::Mechanics::Gates::GateEntrance;
using Custom::Scripts::Mechanics::Gates::Operation;

namespace {
const engine::RefOrigin kInstanceOrigin{"Scooter", "Instance"};
// Pieces farther than this from the explosion point get no push.
constexpr float kExplosionRadius = 5.0f;
// The riders a gate adds start from its sign, this high over the road.
constexpr float kGateSignHeight = 1.4f;
// The gate's call-out starts over the gate's beam, clear of the rider count over the crowd.
constexpr float kGateCalloutHeight = 3.6f;
}  // namespace

engine::ContextRef<Scooter> Scooter::Instance{kInstanceOrigin};

void Scooter::Describe(engine::Fields<Scooter>& f) {
    f.RequiredField("_scooterMovement", &Scooter::_scooterMovement);
    f.RequiredField("_followCameraComponent", &Scooter::_followCameraComponent);
    f.RequiredField("_peopleHolder", &Scooter::_peopleHolder);
    f.RequiredField("_scooterCollisionTracker", &Scooter::_scooterCollisionTracker);
    f.RequiredField("_visualScooter", &Scooter::_visualScooter);
    f.RequiredField("_destructibleScooter", &Scooter::_destructibleScooter);
    f.RequiredField("_explosionPoint", &Scooter::_explosionPoint);
    f.Field("_explosionForce", &Scooter::_explosionForce);
    f.Field("_resizeTime", &Scooter::_resizeTime);
    f.Field("_standsSetup", &Scooter::_standsSetup);
    f.RequiredField("_increasePart", &Scooter::_increasePart);
    f.Field("_shrinkParts", &Scooter::_shrinkParts);
}

// Has to run before any resize, because Co_ResizeScooter looks up every shrink part with at(),
// which throws for a part not recorded here. try_emplace keeps the first scale if a part is listed
// twice.
void Scooter::OnCreate() {
    Instance = this;
    _increasePartInitScale = _increasePart->LocalScale();
    for (const engine::Ref<engine::Node>& part : _shrinkParts)
        _initShrinkPartsScale.try_emplace(part.Get(), part->LocalScale());
}

// Each handler captures this, so every subscription goes into _trash and must be released before
// the scooter is gone.
void Scooter::OnStart() {
    UIManager& ui = *UIManager::Instance;
    _trash.Retain(ui.SubscribeOnCompleteTransition([this](UIState s) { OnCompleteTransitionToUiState(s); }));
    _trash.Retain(ui.SubscribeOnStateChanged([this](UIState n, UIState o) { OnUiStateChanged(n, o); }));
    auto& router = *_scooterCollisionTracker;
    _trash.Retain(router.SubscribeOnEnterObstacle([this](Obstacle& o) { OnHitObstacle(o); }));
    _trash.Retain(router.SubscribeOnEnterPerson([this](Person& p) { OnHitPerson(p); }));
    _trash.Retain(router.SubscribeOnEnterNitro([this] { OnEnterNitro(); }));
    _trash.Retain(router.SubscribeOnEnterGate([this](GateEntrance& g) { OnEnterGate(g); }));
    _trash.Retain(router.SubscribeOnEnterMultiplier([this](Multiplier& m) { OnEnterMultiplier(m); }));
    _trash.Retain(_peopleHolder->SubscribeOnAllStandsEmptied([this] { OnAllStandsEmptied(); }));
}

void Scooter::OnDestroy() {
    _trash.Dispose();
}

// ---- Reactions ----

void Scooter::OnCompleteTransitionToUiState(UIState newState) {
    // Control waits for the end of the transition, while OnUiStateChanged takes it away as soon as
    // the state changes.
    if (newState == UIState::ActionPhase) _scooterMovement->EnableControl();
}

// The two tests are independent: going from ActionPhase straight to RewardCount first disables
// control and then resets the x position. Nothing in this class sets _isCountingRewards back to
// false.
void Scooter::OnUiStateChanged(UIState newState, UIState oldState) {
    if (oldState == UIState::ActionPhase) _scooterMovement->DisableControl();
    if (newState == UIState::RewardCount) {
        _scooterMovement->ResetXPosition();
        _isCountingRewards = true;
    }
}

void Scooter::OnHitPerson(Person& person) {
    GameManager::Instance->PlayHaptic(engine::HapticKind::Light);
    engine::Services::Audio().Play("pickup");
    _peopleHolder->PickupPerson(person);
    // No place for them: they hop out of the riders' way, to the side they stand on, instead of being
    // ridden through.
    if (person.IsOnScooter()) return;
    const engine::Vec3 right = GetNode().Right();
    const float side = glm::dot(person.GetNode().Position() - GetNode().Position(), right) < 0 ? -1.0f : 1.0f;
    person.StepAside(right * side);
}

void Scooter::OnHitObstacle(Obstacle& obstacle) {
    // A fatal wall ends the run: it thumps harder than a knock that only costs riders.
    const bool fatal = obstacle.Type() == ObstacleType::Fatal;
    GameManager::Instance->PlayHaptic(fatal ? engine::HapticKind::Heavy : engine::HapticKind::Medium);
    GameTrace::Obstacle(obstacle.Type());
    if (fatal) {
        engine::Services::Audio().Play("crash");
        _peopleHolder->OnFatalHit();
        ExplodeScooter();
        GameManager::Instance->CurrentLevel()->FinishLevel(false);
        return;
    }
    engine::Services::Audio().Play("hit");
    _peopleHolder->OnHitObstacle();
    _scooterMovement->DropSpeed();
}

void Scooter::OnEnterNitro() {
    GameTrace::Nitro();
    engine::Services::Audio().Play("nitro");
    _scooterMovement->SpeedUp();
}

void Scooter::OnEnterGate(GateEntrance& gateEntrance) {
    GameManager::Instance->PlayHaptic(engine::HapticKind::Light);
    const GateData data = gateEntrance.CurrentData();
    // Kind gates (more riders) chime upward, unkind ones (fewer) fall away.
    engine::Services::Audio().Play(data.IsKind() ? "gate_kind" : "gate_unkind");
    const engine::Vec3 at = gateEntrance.GetNode().Position();
    const engine::Vec3 sign = at + engine::Vec3(0, kGateSignHeight, 0);
    gateEntrance.Flash();
    if (UICallouts* callouts = UICallouts::Instance.Get())
        callouts->OnGate(data, at + engine::Vec3(0, kGateCalloutHeight, 0));
    auto riders = [this] {
        return _peopleHolder->CountAllStandingPeople() + _peopleHolder->CountHangingPeople();
    };
    const int before = riders();
    ApplyGate(data, sign);
    GameTrace::Gate(data.Operation, data.Value, before, riders(), gateEntrance.Owner().Name());
}

void Scooter::ApplyGate(const GateData& data, engine::Vec3 sign) {
    auto& holder = *_peopleHolder;
    switch (data.Operation) {
        case Operation::Plus:
            holder.AddNPeople(data.Value, sign);
            return;
        case Operation::Minus:
            holder.DropNPeople(data.Value);
            return;
        case Operation::Multiply:
            holder.MultiplyPeopleBy(data.Value, sign);
            return;
        case Operation::Divide:
            // A divide-by-zero sign is a data fault (the data check reports it); in play it takes nobody.
            if (data.Value == 0) return;
            holder.DividePeopleBy(data.Value);
            return;
    }
}

void Scooter::OnEnterMultiplier(Multiplier& multiplier) {
    GameTrace::Multiplier(multiplier.Value());
    engine::Services::Audio().Play("multiplier");
    multiplier.OnActivate();
    _peopleHolder->HopOnStage(*multiplier.PersonPosition());
}

void Scooter::OnAllStandsEmptied() {
    // Losing everyone during the run is not an end by itself; only the reward count ends this way.
    if (_isCountingRewards) UIManager::Instance->ChangeState(UIState::Finish);
}

// ---- Explosion ----

void Scooter::ExplodeScooter() {
    _visualScooter->Owner().SetActive(false);
    _destructibleScooter->Owner().SetActive(true);
    GameTrace::Explode();
    for (engine::Rigidbody* piece :
         _destructibleScooter->Owner().GetComponentsInChildren<engine::Rigidbody>()) {
        const float force = engine::Random::Range(_explosionForce.From, _explosionForce.To);
        piece->AddExplosionForce(force, _explosionPoint->Position(), kExplosionRadius, 0.0f,
                                 engine::ForceMode::Force);
    }
}

// ---- Resizing ----

void Scooter::UpdateScooterSize(StandUsage newUsage) {
    int32_t size = 0;
    for (const StandUsageToSize& entry : _standsSetup)
        if (entry.StandUsage == newUsage) size = entry.Size;
    // A layer missing from the table (or sized below 1) would squash the body to nothing or divide the
    // shrink parts by zero; the data check reports it, and in play the body keeps its recorded size.
    if (size < 1) size = 1;
    GameTrace::Resize(newUsage, size);
    if (_coroutine) StopRoutine(_coroutine);
    _coroutine = StartRoutine(Co_ResizeScooter(size));
}

engine::Routine Scooter::Co_ResizeScooter(int32_t size) {
    // Always from the recorded scale, so a resize that cut another short still ends on the exact length.
    const engine::Vec3 start = _increasePartInitScale;
    engine::Vec3 destination = start;
    destination.z *= static_cast<float>(size);
    std::unordered_map<const engine::Node*, engine::Vec3> shrinkDestinations;
    for (const engine::Ref<engine::Node>& part : _shrinkParts) {
        engine::Vec3 d = _initShrinkPartsScale.at(part.Get());
        d.z /= static_cast<float>(size);
        shrinkDestinations[part.Get()] = d;
    }

    float elapsed = 0;
    while (elapsed < _resizeTime) {
        const float t = std::clamp(elapsed / _resizeTime, 0.0f, 1.0f);
        _increasePart->SetLocalScale(start + (destination - start) * t);
        // The shrink parts close the fraction t of what is left from wherever they are, so a resize that
        // interrupts another carries on smoothly from there.
        for (const engine::Ref<engine::Node>& part : _shrinkParts) {
            const engine::Vec3 current = part->LocalScale();
            part->SetLocalScale(current + (shrinkDestinations.at(part.Get()) - current) * t);
        }
        // Started from a trigger, the first step counts the physics step it was started in.
        elapsed += engine::Time::CallDeltaTime();
        co_await engine::NextFrame{};
    }
    _increasePart->SetLocalScale(destination);
    for (const engine::Ref<engine::Node>& part : _shrinkParts)
        part->SetLocalScale(shrinkDestinations.at(part.Get()));
}

}  // namespace Game::Scripts::Gameplay
