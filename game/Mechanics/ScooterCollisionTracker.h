#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "game/Core/ActionDisposable.h"
#include "game/Core/AllAtOnceDisposer.h"
#include "game/Core/Event.h"
#include "game/UIState.h"

namespace engine {
class Collider;
}

namespace Custom::Scripts::Mechanics {

class Obstacle;
class Person;
namespace Gates {
class GateEntrance;
}
namespace FinishMultiplier {
class Multiplier;
}

/// Sits on the scooter's trigger collider and turns each contact with a track element into one of the
/// scooter's events, by the tag of what was touched. Deaf until the camera has settled into the action
/// phase; lets one gate contact through per short window, so a scooter touching both entrances of a pair
/// takes only one.
class ScooterCollisionTracker : public engine::Component {
public:
    /// Calls `call` with the obstacle entered.
    Custom::Scripts::Core::ActionDisposable SubscribeOnEnterObstacle(std::function<void(Obstacle&)> call);
    /// Calls `call` when a nitro pad is entered.
    Custom::Scripts::Core::ActionDisposable SubscribeOnEnterNitro(std::function<void()> call);
    /// Offered for symmetry; the finish line goes straight to the level, so this is never raised.
    Custom::Scripts::Core::ActionDisposable SubscribeOnEnterFinish(std::function<void()> call);
    /// Calls `call` with the waiting person touched.
    Custom::Scripts::Core::ActionDisposable SubscribeOnEnterPerson(std::function<void(Person&)> call);
    /// Calls `call` with the gate entrance taken (one per gate window).
    Custom::Scripts::Core::ActionDisposable SubscribeOnEnterGate(
        std::function<void(Gates::GateEntrance&)> call);
    /// Calls `call` with the finish multiplier entered.
    Custom::Scripts::Core::ActionDisposable SubscribeOnEnterMultiplier(
        std::function<void(FinishMultiplier::Multiplier&)> call);

    /// Waits for the action phase's transition to complete.
    void OnStart() override;
    /// Routes a contact by the touched object's tag.
    void OnTriggerEnter(engine::Collider& other) override;
    /// Releases its subscription.
    void OnDestroy() override;

    /// Fields by their code names.
    static void Describe(engine::Fields<ScooterCollisionTracker>& f);

private:
    void OnCompleteTransition(UIState newState);

    float _gateCooldown = 0.1f;
    bool _isDetectingCollisions = false;
    float _nextGateCollision = 0;
    Custom::Scripts::Core::AllAtOnceDisposer _trash;
    Custom::Scripts::Core::Event<Obstacle&> OnEnterObstacle;
    Custom::Scripts::Core::Event<> OnEnterFinish;
    Custom::Scripts::Core::Event<> OnEnterNitro;
    Custom::Scripts::Core::Event<Person&> OnEnterPerson;
    Custom::Scripts::Core::Event<Gates::GateEntrance&> OnEnterGate;
    Custom::Scripts::Core::Event<FinishMultiplier::Multiplier&> OnEnterMultiplier;
};

}  // namespace Custom::Scripts::Mechanics
