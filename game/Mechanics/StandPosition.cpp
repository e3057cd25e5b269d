#include "game/Mechanics/StandPosition.h"

#include "game/Mechanics/Person.h"

namespace Custom::Scripts::Mechanics {

void StandPosition::SetStandingPerson(engine::Ref<Person> standingPerson) {
    _standingPerson = standingPerson;
    _hasStandingPerson = static_cast<bool>(_standingPerson);
}

}  // namespace Custom::Scripts::Mechanics
