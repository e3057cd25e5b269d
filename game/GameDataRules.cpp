#include "game/GameDataRules.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/data/DataRules.h"
#include "game/Core/CameraSettings.h"
#include "game/DataReport.h"
#include "game/Gameplay/Scooter.h"
#include "game/Gameplay/StandUsageToSize.h"
#include "game/Mechanics/Gates/GateSetup.h"
#include "game/Mechanics/Gates/Operation.h"
#include "game/Mechanics/PeopleHolder.h"
#include "game/Mechanics/Person.h"
#include "game/Mechanics/StandPosition.h"
#include "game/Mechanics/StandUsage.h"
#include "game/UIManager.h"
#include "game/UIState.h"
#include "game/UIWinScreen.h"

using Custom::Scripts::Core::CameraSettings;
using Custom::Scripts::Mechanics::PeopleHolder;
using Custom::Scripts::Mechanics::StandPosition;
using Custom::Scripts::Mechanics::StandUsage;
using Custom::Scripts::Mechanics::Gates::GateSetup;
using Custom::Scripts::Mechanics::Gates::Operation;
using Game::Scripts::Gameplay::StandUsageToSize;

namespace {

using Slots = std::vector<engine::Ref<StandPosition>>;

// Every state the game enters: Start from GameManager.Init, ActionPhase from the start button, Lose,
// RewardCount and Finish from the level's end, Finish again when the reward count has emptied the stands.
constexpr UIState kEnteredStates[] = {UIState::Start, UIState::ActionPhase, UIState::Lose, UIState::Finish,
                                      UIState::RewardCount};

// The camera starts on the Start framing without looking, and a state without a framing never completes
// its transition, which leaves the riders and the router waiting for good.
void CheckCameraSettings(const engine::FileObject& at, const CameraSettings& settings, DataReport& r) {
    for (UIState state : kEnteredStates) {
        const auto& framings = settings.CameraPositions();
        if (std::none_of(framings.begin(), framings.end(), [&](const auto& f) { return f.UIState == state; }))
            r.Field(at, settings, "_cameraPositions",
                    std::string("no framing for the state ") + ToString(state) + ", which the game enters");
    }
}

// A state change shows the first entry of its state and reads it without a test.
void CheckStateViews(const engine::FileObject& at, const UIManager& manager, DataReport& r) {
    const auto& views = DescribedValue<std::vector<UIStateViewData>>(manager, "_stateViews");
    for (UIState state : kEnteredStates)
        if (std::none_of(views.begin(), views.end(), [&](const auto& v) { return v.uIState == state; }))
            r.Field(at, manager, "_stateViews",
                    std::string("no entry for the state ") + ToString(state) + ", which the game enters");
}

bool Holds(const Slots& list, const StandPosition* slot) {
    return slot && std::any_of(list.begin(), list.end(), [&](const auto& s) { return s.Get() == slot; });
}

// The stand layers a people holder can report. Riders reach the outer layers only by pickups when the
// scooter may extend; without that, only the driver's own slot can put a layer in use, when the data lists
// it among the side (and extended) slots.
std::vector<StandUsage> ReachableLayers(const PeopleHolder* holder) {
    if (!holder) return {StandUsage::Main, StandUsage::SideLayer, StandUsage::ExtendedLayer};
    const auto& left = DescribedValue<Slots>(*holder, "_leftStandPositions");
    const auto& right = DescribedValue<Slots>(*holder, "_rightStandPositions");
    const auto& leftExtended = DescribedValue<Slots>(*holder, "_leftExtendedPositions");
    const auto& rightExtended = DescribedValue<Slots>(*holder, "_rightExtendedPositions");
    const StandPosition* driver =
        DescribedValue<engine::Ref<StandPosition>>(*holder, "_mainStandPosition").Get();
    const bool canExtend = DescribedValue<bool>(*holder, "_canExtendScooter");
    const bool driverOnSide = Holds(left, driver) || Holds(right, driver);
    const bool driverExtended = Holds(leftExtended, driver) || Holds(rightExtended, driver);
    std::vector<StandUsage> layers{StandUsage::Main};
    if ((canExtend && (!left.empty() || !right.empty())) || driverOnSide)
        layers.push_back(StandUsage::SideLayer);
    if ((canExtend && (!leftExtended.empty() || !rightExtended.empty())) || (driverOnSide && driverExtended))
        layers.push_back(StandUsage::ExtendedLayer);
    return layers;
}

// The resize stretches the body by the size of the layer in use and shrinks parts by dividing by it.
void CheckScooter(const engine::FileObject& at, const Game::Scripts::Gameplay::Scooter& scooter,
                  DataReport& r) {
    const auto& table = DescribedValue<std::vector<StandUsageToSize>>(scooter, "_standsSetup");
    const PeopleHolder* holder = DescribedValue<engine::Ref<PeopleHolder>>(scooter, "_peopleHolder").Get();
    for (StandUsage usage : ReachableLayers(holder)) {
        const std::string name = Custom::Scripts::Mechanics::ToString(usage);
        // The last row for a layer is the one play uses.
        const StandUsageToSize* row = nullptr;
        for (const StandUsageToSize& entry : table)
            if (entry.StandUsage == usage) row = &entry;
        if (!row)
            r.Field(at, scooter, "_standsSetup", "no size for the stand layer " + name);
        else if (row->Size < 1)
            r.Field(at, scooter, "_standsSetup",
                    "size " + std::to_string(row->Size) + " for the stand layer " + name + " (at least 1)");
    }
}

// A gate adds riders through AddNPeople: Plus with a positive value, Multiply by more than 1.
bool AddsPeople(const GateSetup& gate) {
    for (const char* side : {"_left", "_right"}) {
        const auto op = DescribedValue<Operation>(gate, (std::string(side) + "Operation").c_str());
        const int32_t amount = DescribedValue<int32_t>(gate, (std::string(side) + "Amount").c_str());
        if ((op == Operation::Plus && amount >= 1) || (op == Operation::Multiply && amount >= 2)) return true;
    }
    return false;
}

// Spawned riders take a random template and a random spawn node; a grapple takes the closest hang point.
void CheckPeopleHolder(const engine::FileObject& at, const PeopleHolder& holder, bool gateAddsPeople,
                       DataReport& r) {
    if (gateAddsPeople) {
        if (DescribedValue<std::vector<engine::Ref<Custom::Scripts::Mechanics::Person>>>(holder, "_people")
                .empty())
            r.Field(at, holder, "_people", "empty, and a gate of this level adds people");
        if (DescribedValue<std::vector<engine::Ref<engine::Node>>>(holder, "_spawnPositions").empty())
            r.Field(at, holder, "_spawnPositions", "empty, and a gate of this level adds people");
    }
    if (DescribedValue<bool>(holder, "_canGrapple") &&
        DescribedValue<std::vector<engine::Ref<Custom::Scripts::Mechanics::HangPosition>>>(holder,
                                                                                           "_hangPositions")
            .empty())
        r.Field(at, holder, "_hangPositions", "no hang point, and _canGrapple is set");
}

// A coin moves at its speed toward its destination; the flight ends only when every coin has arrived.
void CheckWinScreen(const engine::FileObject& at, const UIWinScreen& screen, DataReport& r) {
    const engine::Vec2 speeds = DescribedValue<engine::Vec2>(screen, "_coinsSpeeds");
    if (speeds.x <= 0 || speeds.y <= 0)
        r.Field(at, screen, "_coinsSpeeds",
                "coin speeds must be positive, not " + std::to_string(speeds.x) + " and " +
                    std::to_string(speeds.y));
}

// The grapple jump lasts as long as the person's "jumpEditable" clip.
void CheckPerson(const engine::FileObject& at, const Custom::Scripts::Mechanics::Person& person,
                 DataReport& r) {
    const engine::Animator* animator =
        DescribedValue<engine::Ref<engine::Animator>>(person, "_animator").Get();
    if (!animator) return;  // reported as a required reference
    const auto& controller = animator->Controller();
    if (!controller)
        r.Field(at, person, "_animator", "its animator has no controller, so no clip \"jumpEditable\"");
    else if (controller->FindClip("jumpEditable") < 0)
        r.Field(at, person, "_animator",
                "the animation controller \"" + controller->Name() + "\" has no clip \"jumpEditable\"");
}

}  // namespace

void CheckGameData(const engine::LoadedFile& file, engine::ErrorSink& errors) {
    const std::vector<engine::FileObject> objects = engine::FileObjects(file);
    // Gates reach the scooter of their own level, which lies in the same file.
    const bool gateAddsPeople = std::any_of(objects.begin(), objects.end(), [](const engine::FileObject& at) {
        const auto gates = at.object->GetComponents<GateSetup>();
        return std::any_of(gates.begin(), gates.end(), [](const GateSetup* g) { return AddsPeople(*g); });
    });
    DataReport r(file, errors);
    for (const engine::FileObject& at : objects) {
        for (const auto* c : at.object->GetComponents<CameraSettings>())
            CheckCameraSettings(at, *c, r);
        for (const auto* c : at.object->GetComponents<UIManager>())
            CheckStateViews(at, *c, r);
        for (const auto* c : at.object->GetComponents<Game::Scripts::Gameplay::Scooter>())
            CheckScooter(at, *c, r);
        for (const auto* c : at.object->GetComponents<PeopleHolder>())
            CheckPeopleHolder(at, *c, gateAddsPeople, r);
        for (const auto* c : at.object->GetComponents<UIWinScreen>())
            CheckWinScreen(at, *c, r);
        for (const auto* c : at.object->GetComponents<Custom::Scripts::Mechanics::Person>())
            CheckPerson(at, *c, r);
    }
}

void RegisterGameDataRules() {
    static const bool registered = [] {
        engine::DataRules::Add(CheckGameData);
        return true;
    }();
    (void)registered;
}
