#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ContextRef.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/core/Routine.h"
#include "game/Core/AllAtOnceDisposer.h"
#include "game/Gameplay/StandUsageToSize.h"
#include "game/Mechanics/StandUsage.h"
#include "game/UIState.h"
#include "game/Utils/FloatRange.h"

namespace Custom::Scripts::Mechanics {
class Obstacle;
class PeopleHolder;
class Person;
class ScooterCollisionTracker;
namespace Gates {
class GateEntrance;
struct GateData;
}  // namespace Gates
namespace FinishMultiplier {
class Multiplier;
}
}  // namespace Custom::Scripts::Mechanics

namespace Custom::Scripts::Player {
class ScooterMovement;
}

namespace Game::Scripts::Gameplay {

/// The root of the player's scooter. Turns the contacts its router reports, the passengers' events and the
/// state bus into calls on the movement, the passengers and the game flow; stretches the body when the
/// riders spill into more stand layers, and blows it apart into physics pieces on a fatal hit.
class Scooter : public engine::Component {
public:
    /// The scooter of the level in play, set on creation.
    static engine::ContextRef<Scooter> Instance;

    /// The node the camera rig follows and waiting people look at.
    const engine::Ref<engine::Node>& FollowCameraComponent() const { return _followCameraComponent; }
    /// The passenger manager.
    const engine::Ref<Custom::Scripts::Mechanics::PeopleHolder>& PeopleHolder() const {
        return _peopleHolder;
    }

    /// Resizes the body for the stand layer now in use (called by the passenger manager on a change).
    void UpdateScooterSize(Custom::Scripts::Mechanics::StandUsage newUsage);

    /// Registers as the Instance and records the body parts' scales.
    void OnCreate() override;
    /// Subscribes to the state bus, the router and the passengers.
    void OnStart() override;
    /// Releases every subscription.
    void OnDestroy() override;

    /// Fields by their code names.
    static void Describe(engine::Fields<Scooter>& f);

private:
    void OnCompleteTransitionToUiState(UIState newState);
    void OnUiStateChanged(UIState newState, UIState oldState);
    void OnHitPerson(Custom::Scripts::Mechanics::Person& person);
    void OnHitObstacle(Custom::Scripts::Mechanics::Obstacle& obstacle);
    void OnEnterNitro();
    void OnEnterGate(Custom::Scripts::Mechanics::Gates::GateEntrance& gateEntrance);
    void OnEnterMultiplier(Custom::Scripts::Mechanics::FinishMultiplier::Multiplier& multiplier);
    void OnAllStandsEmptied();
    // `sign` is where the gate's sign is: riders a gate adds fly in from there.
    void ApplyGate(const Custom::Scripts::Mechanics::Gates::GateData& data, engine::Vec3 sign);
    void ExplodeScooter();
    engine::Routine Co_ResizeScooter(int32_t size);

    engine::Ref<Custom::Scripts::Player::ScooterMovement> _scooterMovement;
    engine::Ref<engine::Node> _followCameraComponent;
    engine::Ref<Custom::Scripts::Mechanics::PeopleHolder> _peopleHolder;
    engine::Ref<Custom::Scripts::Mechanics::ScooterCollisionTracker> _scooterCollisionTracker;
    engine::Ref<engine::Node> _visualScooter;
    engine::Ref<engine::Node> _destructibleScooter;
    engine::Ref<engine::Node> _explosionPoint;
    Custom::Scripts::Utils::FloatRange _explosionForce;
    float _resizeTime = 0.1f;
    std::vector<StandUsageToSize> _standsSetup;
    engine::Ref<engine::Node> _increasePart;
    std::vector<engine::Ref<engine::Node>> _shrinkParts;
    Custom::Scripts::Core::AllAtOnceDisposer _trash;
    engine::Vec3 _increasePartInitScale{1};
    std::unordered_map<const engine::Node*, engine::Vec3> _initShrinkPartsScale;
    engine::RoutineHandle _coroutine;
    bool _isCountingRewards = false;
};

}  // namespace Game::Scripts::Gameplay
