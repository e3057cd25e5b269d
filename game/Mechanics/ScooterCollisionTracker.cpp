/*
 * Turns the trigger contacts of the object it sits on into typed events, sorted by the tag of the
 * touched object. Contacts count only once the UI has completed its transition into the action
 * phase. Most tags lead to an event that other code subscribes to, while the finish is passed
 * straight to the current level. Nitro pads and gates are also taken out of play after their
 * event, and gates share one cooldown so that a single pass does not count twice.
 */
#include "game/Mechanics/ScooterCollisionTracker.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/data/ProjectSettings.h"
#include "engine/physics/Collider.h"
#include "game/GameManager.h"
#include "game/GameTrace.h"
#include "game/Level.h"
#include "game/Mechanics/FinishMultiplier/Multiplier.h"
#include "game/Mechanics/Gates/GateEntrance.h"
#include "game/Mechanics/Obstacle.h"
#include "game/Mechanics/Person.h"
#include "game/UIManager.h"

namespace Custom::Scripts::Mechanics {

using Custom::Scripts::Core::ActionDisposable;

void ScooterCollisionTracker::Describe(engine::Fields<ScooterCollisionTracker>& f) {
    f.Field("_gateCooldown", &ScooterCollisionTracker::_gateCooldown);
}

// The caller keeps the returned handle, since disposing it is what ends the subscription.
ActionDisposable ScooterCollisionTracker::SubscribeOnEnterObstacle(std::function<void(Obstacle&)> call) {
    return OnEnterObstacle.Subscribe(std::move(call));
}

ActionDisposable ScooterCollisionTracker::SubscribeOnEnterNitro(std::function<void()> call) {
    return OnEnterNitro.Subscribe(std::move(call));
}

ActionDisposable ScooterCollisionTracker::SubscribeOnEnterFinish(std::function<void()> call) {
    return OnEnterFinish.Subscribe(std::move(call));
}

ActionDisposable ScooterCollisionTracker::SubscribeOnEnterPerson(std::function<void(Person&)> call) {
    return OnEnterPerson.Subscribe(std::move(call));
}

ActionDisposable ScooterCollisionTracker::SubscribeOnEnterGate(
    std::function<void(Gates::GateEntrance&)> call) {
    return OnEnterGate.Subscribe(std::move(call));
}

ActionDisposable ScooterCollisionTracker::SubscribeOnEnterMultiplier(
    std::function<void(FinishMultiplier::Multiplier&)> call) {
    return OnEnterMultiplier.Subscribe(std::move(call));
}

void ScooterCollisionTracker::OnStart() {
    // The callback captures `this`, so the subscription must not outlive the component; `_trash`
    // holds it until OnDestroy.
    _trash.Retain(UIManager::Instance->SubscribeOnCompleteTransition(
        [this](UIState state) { OnCompleteTransition(state); }));
}

void ScooterCollisionTracker::OnDestroy() {
    _trash.Dispose();
}

void ScooterCollisionTracker::OnCompleteTransition(UIState newState) {
    // Never switched off again: the finish multipliers are reached after the action phase has ended.
    if (newState == UIState::ActionPhase) _isDetectingCollisions = true;
}

void ScooterCollisionTracker::OnTriggerEnter(engine::Collider& other) {
    // Contacts made before the action phase are dropped, not queued for later.
    if (!_isDetectingCollisions) return;
    engine::SceneObject& touched = other.Owner();
    if (touched.Layer() == engine::ProjectSettings::Current().LayerIndex("Rig")) return;

    // One tag per object, so at most one branch below matches; none of them returns early on purpose.
    if (touched.CompareTag("PersonHitbox") && !OnEnterPerson.Empty()) {
        // The tag sits on the hitbox while the component may be higher up, hence the search
        // through parents; a tagged object without a Person raises nothing.
        if (Person* person = touched.GetComponentInParent<Person>()) OnEnterPerson.Raise(*person);
    }
    if (touched.CompareTag("Obstacle") && !OnEnterObstacle.Empty()) {
        if (Obstacle* obstacle = touched.GetComponentInParent<Obstacle>()) OnEnterObstacle.Raise(*obstacle);
    }
    if (touched.CompareTag("Finish")) {
        // Dereferenced unchecked, so a current level must exist whenever a finish can be touched.
        Level& level = *GameManager::Instance->CurrentLevel();
        level.FinishLevel(true);
        GameTrace::Finish(level.Multipliers());
    }
    if (touched.CompareTag("Nitro")) {
        OnEnterNitro.Raise();
        // Only the pad's trigger object goes; whatever it hangs under stays on the track.
        GetScene().Destroy(touched);
    }
    if (touched.CompareTag("Gate")) {
        // Strictly greater: a contact exactly at the end of the window still belongs to the last gate.
        if (engine::Time::GameTime() > _nextGateCollision) {
            // The window is shared by all gates and opens even if no entrance is found. With a
            // cooldown of 0.5, a contact at 10.0 blocks others up to and including 10.5; one at
            // 10.6 counts.
            _nextGateCollision = engine::Time::GameTime() + _gateCooldown;
            if (Gates::GateEntrance* entrance = touched.GetComponentInParent<Gates::GateEntrance>()) {
                OnEnterGate.Raise(*entrance);
                // Switched off after the event, so listeners still receive an active entrance.
                entrance->Owner().SetActive(false);
            }
        }
    }
    if (touched.CompareTag("Multiplier")) {
        if (auto* multiplier = touched.GetComponentInParent<FinishMultiplier::Multiplier>())
            OnEnterMultiplier.Raise(*multiplier);
    }
}

}  // namespace Custom::Scripts::Mechanics
