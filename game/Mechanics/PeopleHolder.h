#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/core/Routine.h"
#include "game/Core/ActionDisposable.h"
#include "game/Core/AllAtOnceDisposer.h"
#include "game/Core/Event.h"
#include "game/Mechanics/HangPosition.h"
#include "game/Mechanics/Person.h"
#include "game/Mechanics/StandPosition.h"
#include "game/Mechanics/StandUsage.h"

namespace engine {
class Animator;
}

namespace Custom::Scripts::Player {
class ScooterMovement;
}

namespace Game::Scripts::Gameplay {
class Scooter;
}

namespace Custom::Scripts::Mechanics {

/// Everything on the scooter that carries people: the driver's slot, the stand slots of the three stand
/// layers, the hang points and the driver. Every change of the number of riders goes through it, and the
/// stand layer in use decides the scooter's size.
class PeopleHolder : public engine::Component {
public:
    /// The outermost stand layer holding riders.
    StandUsage CurrentStandUsage() const { return _currentStandUsage; }
    /// Changes the layer in use; a real change resizes the scooter and zooms the camera once.
    void SetCurrentStandUsage(StandUsage value);
    /// The driver, created before the first frame.
    const engine::Ref<Person>& MainPerson() const { return _mainPerson; }

    /// Calls `call` when a finish hop has left no rider.
    Custom::Scripts::Core::ActionDisposable SubscribeOnAllStandsEmptied(std::function<void()> call);

    /// A person touched on the track boards: a free main slot, else a hang point or an outer slot.
    void PickupPerson(Person& person);
    /// Spawns `amount` people at the spawn nodes and picks each up; with `flyFrom`, those who find a place
    /// fly to it from there (a gate's sign).
    void AddNPeople(int amount, std::optional<engine::Vec3> flyFrom = std::nullopt);
    /// Drops `amount` riders: hanging ones first, then every ragdoll, then outer layers before the main one.
    void DropNPeople(int amount);
    /// Adds (value - 1) people per standing rider, flying in from `flyFrom` when given.
    void MultiplyPeopleBy(int value, std::optional<engine::Vec3> flyFrom = std::nullopt);
    /// Keeps a `value`-th of the standing riders (truncated).
    void DividePeopleBy(int value);
    /// Riders standing on every slot of every stand layer (ragdolls still on their slot included).
    int CountAllStandingPeople() const;
    /// Riders hanging from every hang point.
    int CountHangingPeople() const;
    /// Sends every ragdoll still held on a slot flying off it; returns how many left.
    int DropAllRagdolls();

    /// A common obstacle: one rider goes limp, the others shake from back to front.
    void OnHitObstacle();
    /// A fatal obstacle: every rider and the driver fly off.
    void OnFatalHit();
    /// A jump starts: hanging riders and ragdolls fly off.
    void SendPeopleFlying();
    /// A finish multiplier takes the rearmost rider onto its stand point `position`.
    void HopOnStage(engine::Node& position);

    /// Creates the driver on its slot and hands it the handlebar grips.
    void OnStart() override;
    /// Releases its subscriptions.
    void OnDestroy() override;

    /// Fields by their code names.
    static void Describe(engine::Fields<PeopleHolder>& f);

private:
    using Slots = std::vector<engine::Ref<StandPosition>>;

    bool AddStandingPerson(Person& person, Slots& targetPositions,
                           const std::vector<Slots*>& fallbackPositionParams);
    static int CountStandingPeople(const Slots& standPositions);
    // The most riders a gate may make now: the free places, and as many again as the scooter holds.
    int MostPeopleToAdd() const;
    void UpdateCurrentStandsUsage();
    int DropNHangingPeople(int amount);
    int DropNStandingPeople(Slots& positions, int amount);
    int DropRagdolls(Slots& positions);
    HangPosition& GetClosestGrapplePoint(Person& person);
    engine::Routine Co_HitObstacle();
    Slots GetPeopleSortedByDistance() const;
    void DropHangingPeople();
    void DropAllPeopleFrom(Slots& standPositions);
    void OnLand();
    void TraceRiders();

    engine::Ref<StandPosition> _mainStandPosition;
    engine::Ref<Person> _mainPersonPrefab;
    Slots _mainStandPositions;
    Slots _rightStandPositions;
    Slots _rightExtendedPositions;
    Slots _leftStandPositions;
    Slots _leftExtendedPositions;
    std::vector<engine::Ref<HangPosition>> _hangPositions;
    engine::Ref<engine::Animator> _scooterAnimator;
    engine::Ref<Custom::Scripts::Player::ScooterMovement> _scooterMovement;
    engine::Ref<Game::Scripts::Gameplay::Scooter> _scooter;
    engine::Ref<engine::Node> _leftHandPosition;
    engine::Ref<engine::Node> _rightHandPosition;
    engine::Ref<engine::Node> _droppedPeopleContainer;
    std::vector<engine::Ref<Person>> _people;
    std::vector<engine::Ref<engine::Node>> _spawnPositions;
    bool _canGrapple = false;
    bool _canExtendScooter = false;
    float _zoomOnExtendScooter = 0.5f;
    static const int MoveKey;
    static const int BodiesKey;
    Custom::Scripts::Core::AllAtOnceDisposer _trash;
    engine::Ref<Person> _mainPerson;
    StandUsage _currentStandUsage = StandUsage::Main;
    Custom::Scripts::Core::Event<> OnAllStandsEmptied;

    // The last counts put in the trace, so one line goes out per real change.
    int _tracedStanding = -1;
    int _tracedHanging = -1;
    StandUsage _tracedUsage = StandUsage::Main;
};

}  // namespace Custom::Scripts::Mechanics
