#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"

namespace engine {
class Rigidbody;
}

namespace Custom::Scripts::Mechanics {

class Person;

/// One stand slot on the scooter; holds at most one rider.
class StandPosition : public engine::Component {
public:
    /// The body a ragdolled rider's left leg is pinned to.
    const engine::Ref<engine::Rigidbody>& LeftLegStickPosition() const { return _leftLegStickPosition; }
    /// The body a ragdolled rider's right leg is pinned to.
    const engine::Ref<engine::Rigidbody>& RightLegStickPosition() const { return _rightLegStickPosition; }
    /// The rider on this slot, or empty.
    const engine::Ref<Person>& StandingPerson() const { return _standingPerson; }
    /// True exactly when the slot holds a rider.
    bool HasStandingPerson() const { return _hasStandingPerson; }
    /// Seats `standingPerson` (empty frees the slot); a destroyed person counts as absent.
    void SetStandingPerson(engine::Ref<Person> standingPerson);

    /// Fields by their code names.
    static void Describe(engine::Fields<StandPosition>& f);

private:
    engine::Ref<engine::Rigidbody> _leftLegStickPosition;
    engine::Ref<engine::Rigidbody> _rightLegStickPosition;
    engine::Ref<Person> _standingPerson;
    bool _hasStandingPerson = false;
};

}  // namespace Custom::Scripts::Mechanics
