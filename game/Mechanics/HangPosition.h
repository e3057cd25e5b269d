#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Custom::Scripts::Mechanics {

class Person;

/// One hang point of the scooter; several riders can hang from it, kept in arrival order.
class HangPosition : public engine::Component {
public:
    /// The riders hanging here, in arrival order.
    std::vector<engine::Ref<Person>>& HangingPeople() { return _hangingPeople; }
    const std::vector<engine::Ref<Person>>& HangingPeople() const { return _hangingPeople; }
    /// Appends a rider.
    void AddHangingPerson(engine::Ref<Person> person);
    /// Removes the first occurrence of each person of `range`.
    void DropPeopleRange(const std::vector<engine::Ref<Person>>& range);

private:
    std::vector<engine::Ref<Person>> _hangingPeople;
};

}  // namespace Custom::Scripts::Mechanics
