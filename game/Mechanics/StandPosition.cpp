/*
 * Binds the two leg anchors to data and keeps the rider reference and its occupied flag in step.
 */
#include "game/Mechanics/StandPosition.h"

#include "engine/physics/Rigidbody.h"
#include "game/Mechanics/Person.h"

namespace Custom::Scripts::Mechanics {

void StandPosition::Describe(engine::Fields<StandPosition>& f) {
    f.Field("_leftLegStickPosition", &StandPosition::_leftLegStickPosition);
    f.Field("_rightLegStickPosition", &StandPosition::_rightLegStickPosition);
}

void StandPosition::SetStandingPerson(engine::Ref<Person> standingPerson) {
    _standingPerson = standingPerson;
    // Taken once per call, so the flag changes only through this method.
    _hasStandingPerson = static_cast<bool>(_standingPerson);
}

}  // namespace Custom::Scripts::Mechanics
