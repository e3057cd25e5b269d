#include "game/Mechanics/PeopleHolder.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Haptics.h"
#include "game/Animations/MainPersonIkHandler.h"
#include "game/CameraMovement.h"
#include "game/GameManager.h"
#include "game/GameTrace.h"
#include "game/Gameplay/Scooter.h"
#include "game/Player/ScooterMovement.h"
#include "game/UICallouts.h"

namespace Custom::Scripts::Mechanics {

namespace {
// The FULL marker shows at the chest of the person left behind, under the rider count over the crowd.
constexpr float kFullMarkerHeight = 1.2f;
}  // namespace

// Both names are hashed once, at static initialisation; PickupPerson then passes the hashes to the
// scooter's animator.
const int PeopleHolder::MoveKey = engine::Animator::StringToHash("move");
const int PeopleHolder::BodiesKey = engine::Animator::StringToHash("bodies");

void PeopleHolder::Describe(engine::Fields<PeopleHolder>& f) {
    // The slot, the driver prefab and the animator are used below without a null check, and so is
    // each entry of the slot and hang point lists, so level data must leave no gaps in them.
    f.RequiredField("_mainStandPosition", &PeopleHolder::_mainStandPosition);
    f.RequiredField("_mainPersonPrefab", &PeopleHolder::_mainPersonPrefab);
    f.RequiredField("_mainStandPositions", &PeopleHolder::_mainStandPositions);
    f.RequiredField("_rightStandPositions", &PeopleHolder::_rightStandPositions);
    f.RequiredField("_rightExtendedPositions", &PeopleHolder::_rightExtendedPositions);
    f.RequiredField("_leftStandPositions", &PeopleHolder::_leftStandPositions);
    f.RequiredField("_leftExtendedPositions", &PeopleHolder::_leftExtendedPositions);
    f.RequiredField("_hangPositions", &PeopleHolder::_hangPositions);
    f.RequiredField("_scooterAnimator", &PeopleHolder::_scooterAnimator);
    f.RequiredField("_scooterMovement", &PeopleHolder::_scooterMovement);
    f.Field("_scooter", &PeopleHolder::_scooter);  // optional: a rig without a body to resize
    f.Field("_leftHandPosition", &PeopleHolder::_leftHandPosition);
    f.Field("_rightHandPosition", &PeopleHolder::_rightHandPosition);
    f.Field("_droppedPeopleContainer", &PeopleHolder::_droppedPeopleContainer);
    f.RequiredField("_people", &PeopleHolder::_people);
    f.RequiredField("_spawnPositions", &PeopleHolder::_spawnPositions);
    // Both switches default to false, and then only the main slots take riders: a person who finds
    // them full is traced as "none".
    f.Field("_canGrapple", &PeopleHolder::_canGrapple);
    f.Field("_canExtendScooter", &PeopleHolder::_canExtendScooter);
    f.Field("_zoomOnExtendScooter", &PeopleHolder::_zoomOnExtendScooter);
}

void PeopleHolder::OnStart() {
    // Shipped data always sets the movement (--check-data requires it); a bare holder in a test rig has none
    // and simply hears no landings.
    if (auto* movement = _scooterMovement.Get()) _trash.Retain(movement->SubscribeOnLand([this] { OnLand(); }));
    // The driver is spawned with its slot's node and then moved to that node's position, so it
    // starts exactly on the slot.
    engine::Node& slotNode = _mainStandPosition->GetNode();
    engine::SceneObject& copy = GetScene().Spawn(_mainPersonPrefab->Owner(), &slotNode);
    copy.GetNode().SetPosition(slotNode.Position());
    Person& person = *copy.GetComponent<Person>();
    person.SetInitStandPosition(_mainStandPosition);
    person.SetType(PersonType::Player);
    auto& ik = *copy.GetComponentInChildren<Custom::Scripts::Animations::MainPersonIkHandler>();
    ik.SetLeftHandPosition(*_leftHandPosition);
    ik.SetRightHandPosition(*_rightHandPosition);
    // From here on the driver can be reached by pickups, hits and landings, which dereference it
    // unchecked.
    _mainPerson = person;
    TraceRiders();
}

void PeopleHolder::OnDestroy() {
    // The landing callback captures this holder, so its subscription has to end before the holder
    // goes away.
    _trash.Dispose();
}

// The event itself stays private, so outside code can listen but only this class can raise it,
// which HopOnStage does.
Custom::Scripts::Core::ActionDisposable PeopleHolder::SubscribeOnAllStandsEmptied(
    std::function<void()> call) {
    return OnAllStandsEmptied.Subscribe(std::move(call));
}

// ---- Counting and the stand layer ----

int PeopleHolder::CountStandingPeople(const Slots& standPositions) {
    int count = 0;
    for (const engine::Ref<StandPosition>& slot : standPositions)
        if (slot->HasStandingPerson()) ++count;
    return count;
}

int PeopleHolder::CountAllStandingPeople() const {
    // The five lists must not share a slot, or its rider would be counted twice. Hanging riders
    // are left out, which matters to the multiply and divide gates.
    return CountStandingPeople(_mainStandPositions) + CountStandingPeople(_leftStandPositions) +
           CountStandingPeople(_rightStandPositions) + CountStandingPeople(_leftExtendedPositions) +
           CountStandingPeople(_rightExtendedPositions);
}

int PeopleHolder::CountHangingPeople() const {
    int count = 0;
    for (const engine::Ref<HangPosition>& point : _hangPositions)
        count += static_cast<int>(point->HangingPeople().size());
    return count;
}

void PeopleHolder::SetCurrentStandUsage(StandUsage value) {
    if (value == _currentStandUsage) return;
    // The old value is kept to choose the zoom's direction: a change to a higher usage zooms by
    // +0.5 with the default setting, a change to a lower one by -0.5.
    const StandUsage old = _currentStandUsage;
    _currentStandUsage = value;
    // A holder without a scooter body (a test rig) has nothing to resize.
    if (_scooter) _scooter->UpdateScooterSize(value);
    // One zoom per change, however many layers it crosses.
    CameraMovement::Instance->Zoom(value > old ? _zoomOnExtendScooter : -_zoomOnExtendScooter);
    TraceRiders();
}

void PeopleHolder::UpdateCurrentStandsUsage() {
    // Keyed on the side layer: extended riders left behind after the side ones were knocked off do not
    // keep the scooter long.
    if (CountStandingPeople(_leftStandPositions) == 0 && CountStandingPeople(_rightStandPositions) == 0) {
        SetCurrentStandUsage(StandUsage::Main);
        return;
    }
    const bool extended =
        CountStandingPeople(_leftExtendedPositions) > 0 || CountStandingPeople(_rightExtendedPositions) > 0;
    SetCurrentStandUsage(extended ? StandUsage::ExtendedLayer : StandUsage::SideLayer);
}

void PeopleHolder::TraceRiders() {
    const int standing = CountAllStandingPeople();
    const int hanging = CountHangingPeople();
    if (standing == _tracedStanding && hanging == _tracedHanging && _currentStandUsage == _tracedUsage)
        return;
    _tracedStanding = standing;
    _tracedHanging = hanging;
    _tracedUsage = _currentStandUsage;
    GameTrace::Riders(standing, hanging, _currentStandUsage);
}

// ---- Pickup ----

void PeopleHolder::PickupPerson(Person& person) {
    _mainPerson->PickedUpPassenger();
    const bool wasAboard = person.IsOnScooter();
    // The slot is named only for a person who boarded now.
    auto tracePickup = [&](GameTrace::PickupPlace where, const StandPosition* slot) {
        // Someone new with nowhere to go is told so on screen, where the player can see why.
        if (!wasAboard && where == GameTrace::PickupPlace::None)
            if (UICallouts* callouts = UICallouts::Instance.Get())
                callouts->OnFull(person.GetNode().Position() + engine::Vec3(0, kFullMarkerHeight, 0));
        if (wasAboard)
            GameTrace::Pickup(GameTrace::PickupPlace::None);
        else if (slot)
            GameTrace::Pickup(where, slot->Owner().Name());
        else
            GameTrace::Pickup(where);
    };
    auto placed = [&](GameTrace::PickupPlace where) {
        tracePickup(where, nullptr);
        TraceRiders();
    };

    for (const engine::Ref<StandPosition>& slot : _mainStandPositions) {
        if (slot->HasStandingPerson()) continue;
        person.HopIn(*slot);
        _scooterAnimator->SetInteger(BodiesKey, CountStandingPeople(_mainStandPositions));
        _scooterAnimator->SetTrigger(MoveKey);
        tracePickup(GameTrace::PickupPlace::Main, slot.Get());
        TraceRiders();
        return;
    }

    bool grappled = false;
    // Without a hang point there is nothing to jump to; the person may still find an outer slot.
    if (_canGrapple && !_hangPositions.empty()) {
        HangPosition& point = GetClosestGrapplePoint(person);
        person.Grapple(point);
        // Only a person whose jump this was joins the point: one already aboard would be counted twice.
        if (!wasAboard) {
            point.AddHangingPerson(person);
            grappled = true;
        }
    }
    if (!_canExtendScooter) {
        placed(grappled ? GameTrace::PickupPlace::Hang : GameTrace::PickupPlace::None);
        return;
    }

    const bool left = engine::Random::Range(0, 2) == 1;
    const bool stood =
        left ? AddStandingPerson(person, _leftStandPositions,
                                 {&_rightStandPositions, &_leftExtendedPositions, &_rightExtendedPositions})
             : AddStandingPerson(person, _rightStandPositions,
                                 {&_leftStandPositions, &_rightExtendedPositions, &_leftExtendedPositions});

    // The pickup rule: the outermost layer holding anyone, whatever happened to the layers in between.
    StandUsage usage = StandUsage::Main;
    if (CountStandingPeople(_leftExtendedPositions) > 0 || CountStandingPeople(_rightExtendedPositions) > 0)
        usage = StandUsage::ExtendedLayer;
    else if (CountStandingPeople(_leftStandPositions) > 0 || CountStandingPeople(_rightStandPositions) > 0)
        usage = StandUsage::SideLayer;

    GameTrace::PickupPlace where = GameTrace::PickupPlace::None;
    const StandPosition* taken = nullptr;
    if (grappled) {
        where = GameTrace::PickupPlace::Hang;
    } else if (stood) {
        const engine::Ref<StandPosition>& slot = person.GetStandPosition();
        const bool side = std::find(_leftStandPositions.begin(), _leftStandPositions.end(), slot) !=
                              _leftStandPositions.end() ||
                          std::find(_rightStandPositions.begin(), _rightStandPositions.end(), slot) !=
                              _rightStandPositions.end();
        where = side ? GameTrace::PickupPlace::Side : GameTrace::PickupPlace::Extended;
        taken = slot.Get();
    }
    tracePickup(where, taken);
    SetCurrentStandUsage(usage);
    TraceRiders();
}

bool PeopleHolder::AddStandingPerson(Person& person, Slots& targetPositions,
                                     const std::vector<Slots*>& fallbackPositionParams) {
    auto takeFirstFree = [&person](Slots& list) {
        for (const engine::Ref<StandPosition>& slot : list) {
            if (slot->HasStandingPerson()) continue;
            person.HopIn(*slot);
            return true;
        }
        return false;
    };
    // The preferred list is exhausted before the fallbacks, which are tried in the order given.
    // False means that every list was full and the person was not moved.
    if (takeFirstFree(targetPositions)) return true;
    for (Slots* list : fallbackPositionParams)
        if (takeFirstFree(*list)) return true;
    return false;
}

HangPosition& PeopleHolder::GetClosestGrapplePoint(Person& person) {
    const engine::Vec3 from = person.GetNode().Position();
    // Sorts the member list itself, so the order in which DropNHangingPeople and HopOnStage later
    // visit the points follows the latest grapple. Points at equal distance keep their earlier
    // order. The list must not be empty, as the front is returned unchecked.
    std::stable_sort(_hangPositions.begin(), _hangPositions.end(),
                     [from](const engine::Ref<HangPosition>& a, const engine::Ref<HangPosition>& b) {
                         return glm::distance(from, a->GetNode().Position()) <
                                glm::distance(from, b->GetNode().Position());
                     });
    return *_hangPositions.front();
}

// ---- Gate arithmetic ----

int PeopleHolder::MostPeopleToAdd() const {
    auto free = [](const Slots& list) { return static_cast<int>(list.size()) - CountStandingPeople(list); };
    int places = static_cast<int>(_mainStandPositions.size());
    int freePlaces = free(_mainStandPositions);
    if (_canExtendScooter) {
        for (const Slots* list : {&_leftStandPositions, &_rightStandPositions, &_leftExtendedPositions,
                                  &_rightExtendedPositions}) {
            places += static_cast<int>(list->size());
            freePlaces += free(*list);
        }
    }
    // Hanging riders take no slot: the hang points together count as a scooter's worth of places.
    if (_canGrapple && !_hangPositions.empty()) freePlaces += places;
    return freePlaces + places;
}

void PeopleHolder::AddNPeople(int amount, std::optional<engine::Vec3> flyFrom) {
    if (amount < 1) return;
    // Nothing to spawn from, or nowhere to spawn it: the gate adds nobody.
    if (_people.empty() || _spawnPositions.empty()) return;
    // A gate of a million riders once grew the game by gigabytes: no gate makes more riders than there are
    // places for them. Riders past the free places have always been made and ride along unplaced at the
    // spawn point, where they still touch what the scooter meets, so up to a scooter's worth of them is
    // kept and play goes on as it was.
    amount = std::min(amount, MostPeopleToAdd());
    for (int i = 0; i < amount; ++i) {
        const engine::Ref<Person>& prefab =
            _people[engine::Random::Range(0, static_cast<int>(_people.size()))];
        engine::Node& at =
            *_spawnPositions[engine::Random::Range(0, static_cast<int>(_spawnPositions.size()))];
        engine::SceneObject& copy =
            GetScene().Spawn(prefab->Owner(), &at, at.Position(), engine::Quat(1, 0, 0, 0));
        Person& person = *copy.GetComponent<Person>();
        PickupPerson(person);
        if (flyFrom && person.IsOnScooter()) person.FlyIn(*flyFrom);
    }
}

// Returns how many of the requested drops are still owed: asked for 5 with 3 hanging, it drops
// those 3 and returns 2.
int PeopleHolder::DropNHangingPeople(int amount) {
    int remainder = amount;
    for (const engine::Ref<HangPosition>& point : _hangPositions) {
        std::vector<engine::Ref<Person>> walked;
        for (const engine::Ref<Person>& person : point->HangingPeople()) {
            if (remainder < 1) break;
            person->LetScooterGo(*_droppedPeopleContainer);
            // Riders are gathered first and removed after the walk, since erasing from the list
            // inside this loop would invalidate its iterators.
            walked.push_back(person);
            --remainder;
        }
        point->DropPeopleRange(walked);
    }
    return remainder;
}

// Empties occupied slots in list order and returns the drops still owed. The amount must not be
// negative, because the loop stops only at exactly zero.
int PeopleHolder::DropNStandingPeople(Slots& positions, int amount) {
    int remainder = amount;
    for (const engine::Ref<StandPosition>& slot : positions) {
        if (remainder == 0) break;
        if (!slot->HasStandingPerson()) continue;
        slot->StandingPerson()->FlyAway();
        --remainder;
    }
    return remainder;
}

int PeopleHolder::DropRagdolls(Slots& positions) {
    int dropped = 0;
    for (const engine::Ref<StandPosition>& slot : positions) {
        if (!slot->HasStandingPerson()) continue;
        // A handle of its own keeps the rider reachable even if flying off changes what the slot
        // holds.
        const engine::Ref<Person> rider = slot->StandingPerson();
        if (!rider->IsInfinitelyRagdolled()) continue;
        rider->FlyAway(*_droppedPeopleContainer);
        ++dropped;
    }
    return dropped;
}

// Leaves the stand usage alone; DropNPeople and Co_HitObstacle refresh it themselves once their
// other drops are done.
int PeopleHolder::DropAllRagdolls() {
    const int dropped = DropRagdolls(_mainStandPositions) + DropRagdolls(_leftStandPositions) +
                        DropRagdolls(_rightStandPositions) + DropRagdolls(_leftExtendedPositions) +
                        DropRagdolls(_rightExtendedPositions);
    TraceRiders();
    return dropped;
}

void PeopleHolder::DropNPeople(int amount) {
    // A request to drop nobody (or fewer) leaves everyone, ragdolls included, where they are.
    if (amount < 1) return;
    int remainder = DropNHangingPeople(amount);
    // Only hanging riders have left at this point, and they play no part in the stand usage, so it
    // needs no refresh.
    if (remainder == 0) {
        TraceRiders();
        return;
    }
    // Every ragdoll goes, however few drops are owed, so the remainder can fall below zero: with 1
    // owed and 3 ragdolls it becomes -2, and the request counts as met.
    remainder -= DropAllRagdolls();
    if (remainder <= 0) {
        UpdateCurrentStandsUsage();
        TraceRiders();
        return;
    }
    // Taken after the ragdolls have gone, so the counts cover only the riders left; they serve
    // just to skip empty lists.
    const int leftCount = CountStandingPeople(_leftStandPositions);
    const int rightCount = CountStandingPeople(_rightStandPositions);
    const int leftExtendedCount = CountStandingPeople(_leftExtendedPositions);
    const int rightExtendedCount = CountStandingPeople(_rightExtendedPositions);
    const bool leftFirst = engine::Random::Range(0, 2) == 1;
    struct Step {
        Slots* list;
        int count;
    };
    // Both orders run from the extended layer inwards and differ only in which side is stripped
    // first, so the scooter loses its outer riders before its side ones.
    const Step leftOrder[] = {{&_leftExtendedPositions, leftExtendedCount},
                              {&_rightExtendedPositions, rightExtendedCount},
                              {&_leftStandPositions, leftCount},
                              {&_rightStandPositions, rightCount}};
    const Step rightOrder[] = {{&_rightExtendedPositions, rightExtendedCount},
                               {&_leftExtendedPositions, leftExtendedCount},
                               {&_rightStandPositions, rightCount},
                               {&_leftStandPositions, leftCount}};
    for (const Step& step : leftFirst ? leftOrder : rightOrder) {
        if (step.count < 1) continue;
        remainder = DropNStandingPeople(*step.list, remainder);
        if (remainder == 0) {
            UpdateCurrentStandsUsage();
            TraceRiders();
            return;
        }
    }
    // Reached when the outer layers could not cover the request. If the main slots cannot either,
    // the rest of the request lapses.
    DropNStandingPeople(_mainStandPositions, remainder);
    UpdateCurrentStandsUsage();
    TraceRiders();
}

void PeopleHolder::MultiplyPeopleBy(int value, std::optional<engine::Vec3> flyFrom) {
    const int64_t amount = static_cast<int64_t>(CountAllStandingPeople()) * (static_cast<int64_t>(value) - 1);
    AddNPeople(static_cast<int>(std::clamp<int64_t>(amount, 0, std::numeric_limits<int>::max())), flyFrom);
}

void PeopleHolder::DividePeopleBy(int value) {
    // Dividing by nothing is no division at all: everyone stays.
    if (value == 0) return;
    // Integer division rounds the kept share down: 7 riders divided by 2 keep 3, so 4 are dropped.
    // Dividing by 1 drops none.
    const int n = CountAllStandingPeople();
    DropNPeople(n - n / value);
}

// ---- Obstacles, jumps and landings ----

PeopleHolder::Slots PeopleHolder::GetPeopleSortedByDistance() const {
    Slots sorted;
    for (const Slots* list : {&_mainStandPositions, &_leftStandPositions, &_rightStandPositions,
                              &_leftExtendedPositions, &_rightExtendedPositions})
        sorted.insert(sorted.end(), list->begin(), list->end());
    // Slots within a hundredth of a unit of each other compare equal. That relation is not transitive, so
    // a merge sort, which never walks past the ends whatever the comparison says, does the sorting.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const engine::Ref<StandPosition>& a, const engine::Ref<StandPosition>& b) {
                         const float za = a->GetNode().Position().z;
                         const float zb = b->GetNode().Position().z;
                         // The cast cuts toward zero, so z values 1.000 and 1.005 differ by -0.5,
                         // which becomes 0 and ties, while 1.00 and 1.02 give about -2 and sort
                         // the smaller z first. Ties keep the order in which the lists were
                         // joined.
                         return static_cast<int64_t>(za * 100 - zb * 100) < 0;
                     });
    return sorted;
}

// Clears the ragdolls standing on slots as well as the hanging riders, so hits and jumps both
// start without them.
void PeopleHolder::DropHangingPeople() {
    for (const engine::Ref<HangPosition>& point : _hangPositions)
        point->DropAllPeople(*_droppedPeopleContainer);
    DropAllRagdolls();
}

void PeopleHolder::DropAllPeopleFrom(Slots& standPositions) {
    for (const engine::Ref<StandPosition>& slot : standPositions)
        if (slot->HasStandingPerson()) slot->StandingPerson()->FlyAway(*_droppedPeopleContainer);
}

void PeopleHolder::OnHitObstacle() {
    // Not kept in a handle: a second hit runs beside the first rather than replacing it.
    StartRoutine(Co_HitObstacle());
}

engine::Routine PeopleHolder::Co_HitObstacle() {
    // Everyone loosely attached leaves before the walk, so the rider who goes limp below is chosen
    // from those still standing.
    DropHangingPeople();
    _mainPerson->Shake();
    // Slots are captured here, not riders, so the walking order stays fixed over the frames that
    // follow while each slot's occupant is looked up anew.
    const Slots sorted = GetPeopleSortedByDistance();
    bool ragdolled = false;
    for (const engine::Ref<StandPosition>& slot : sorted) {
        // Read when reached: riders may have boarded or left since the hit.
        if (!slot->HasStandingPerson()) continue;
        Person& rider = *slot->StandingPerson();
        // Catches a rider who went limp after the clearing above, for instance through another
        // hit's walk running alongside. Such a rider flies off and does not use up this hit's one
        // ragdoll.
        if (rider.IsInfinitelyRagdolled()) {
            rider.FlyAway(*_droppedPeopleContainer);
            TraceRiders();
        } else if (ragdolled) {
            rider.Shake();
        } else {
            rider.BecomeRagdoll();
            ragdolled = true;
        }
        // Waits one frame per occupied slot, so the reaction travels through the riders as a wave;
        // empty slots cost no time.
        co_await engine::NextFrame{};
    }
    // Refreshed once the walk is over, so the scooter is resized at most once by this hit's walk.
    UpdateCurrentStandsUsage();
    TraceRiders();
}

void PeopleHolder::OnFatalHit() {
    DropHangingPeople();
    // The driver is held apart from the slot lists' sweep and is sent off explicitly. The stand
    // usage stays as it was, so no resize or zoom comes from here.
    _mainPerson->FlyAway();
    DropAllPeopleFrom(_mainStandPositions);
    DropAllPeopleFrom(_rightStandPositions);
    DropAllPeopleFrom(_leftStandPositions);
    DropAllPeopleFrom(_rightExtendedPositions);
    DropAllPeopleFrom(_leftExtendedPositions);
    TraceRiders();
}

void PeopleHolder::SendPeopleFlying() {
    DropHangingPeople();
}

void PeopleHolder::OnLand() {
    _mainPerson->Land();
    int told = 1;
    for (const engine::Ref<StandPosition>& slot : _mainStandPositions)
        if (slot->HasStandingPerson()) {
            slot->StandingPerson()->Land();
            ++told;
        }
    GameTrace::RidersLand(told);
}

// ---- The finish stage ----

void PeopleHolder::HopOnStage(engine::Node& position) {
    // One call moves one rider, the standing one with the smallest z, so emptying the scooter
    // takes a call per rider.
    for (const engine::Ref<StandPosition>& slot : GetPeopleSortedByDistance()) {
        if (!slot->HasStandingPerson()) continue;
        GameManager::Instance->PlayHaptic(engine::HapticKind::Light);
        slot->StandingPerson()->HopOnStage(position);
        // Checked after the hop, because the last rider must have left the slot for the total to
        // reach zero.
        if (CountAllStandingPeople() + CountHangingPeople() == 0) OnAllStandsEmptied.Raise();
        UpdateCurrentStandsUsage();
        TraceRiders();
        return;
    }
    // Reached only when no slot holds a rider, so hanging riders go last, the earliest arrival on
    // the first occupied point leading.
    for (const engine::Ref<HangPosition>& point : _hangPositions) {
        if (point->HangingPeople().empty()) continue;
        GameManager::Instance->PlayHaptic(engine::HapticKind::Light);
        // A copied handle is needed because DropPeopleRange erases the list entry it came from.
        // That removal precedes the count below, or the departing rider would still be included.
        const engine::Ref<Person> rider = point->HangingPeople().front();
        rider->HopOnStage(position);
        point->DropPeopleRange({rider});
        if (CountAllStandingPeople() + CountHangingPeople() == 0) OnAllStandsEmptied.Raise();
        TraceRiders();
        return;
    }
}

}  // namespace Custom::Scripts::Mechanics
