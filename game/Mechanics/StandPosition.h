#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Custom::Scripts::Mechanics {

class Person;

/// One stand slot on the scooter; holds at most one rider.
class StandPosition : public engine::Component {
public:
    /// The rider on this slot, or empty.
    const engine::Ref<Person>& StandingPerson() const { return _standingPerson; }
    /// True exactly when the slot holds a rider.
    bool HasStandingPerson() const { return _hasStandingPerson; }
    /// Seats `standingPerson` (empty frees the slot); a destroyed person counts as absent.
    void SetStandingPerson(engine::Ref<Person> standingPerson);

private:
    engine::Ref<Person> _standingPerson;
    bool _hasStandingPerson = false;
};

}  // namespace Custom::Scripts::Mechanics
