#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "game/Mechanics/HangPosition.h"
#include "game/Mechanics/StandPosition.h"

namespace Custom::Scripts::Mechanics {

/// Everything on the scooter that carries people: the stand slots of the three stand layers and the
/// hang points. The level end counts the riders through it.
class PeopleHolder : public engine::Component {
public:
    /// Riders standing on every slot of every stand layer (ragdolls still on their slot included).
    int CountAllStandingPeople() const;
    /// Riders hanging from every hang point.
    int CountHangingPeople() const;
    /// Sends every ragdoll still held on a slot flying off it; returns how many left.
    int DropAllRagdolls();

    /// Fields by their code names.
    static void Describe(engine::Fields<PeopleHolder>& f);

private:
    using Slots = std::vector<engine::Ref<StandPosition>>;

    static int CountStandingPeople(const Slots& standPositions);
    int DropRagdolls(const Slots& positions);

    Slots _mainStandPositions;
    Slots _rightStandPositions;
    Slots _rightExtendedPositions;
    Slots _leftStandPositions;
    Slots _leftExtendedPositions;
    std::vector<engine::Ref<HangPosition>> _hangPositions;
    engine::Ref<engine::Node> _droppedPeopleContainer;
};

}  // namespace Custom::Scripts::Mechanics
