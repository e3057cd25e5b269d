#include "game/Mechanics/Person.h"

#include "engine/core/Node.h"
#include "game/Mechanics/StandPosition.h"

namespace Custom::Scripts::Mechanics {

void Person::SetInitStandPosition(engine::Ref<StandPosition> standPosition) {
    _standPosition = standPosition;
    _standPosition->SetStandingPerson(this);
}

void Person::FlyAway(engine::Node& droppedPeopleContainer) {
    if (_standPosition) _standPosition->SetStandingPerson(nullptr);
    GetNode().SetParent(&droppedPeopleContainer, true);
    // The ragdoll release (pulls off, rig live on "NonCollidableRig", grapple joints gone, the random
    // impulse) belongs to the person's rig, which comes with the passengers.
}

}  // namespace Custom::Scripts::Mechanics
