#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"

namespace engine {
class Node;
class Rigidbody;
}  // namespace engine

namespace Custom::Scripts::Mechanics {

class Person;

/// One hang point of the scooter; several riders can hang from it, kept in arrival order.
class HangPosition : public engine::Component {
public:
    /// The body a hanging rider's grapple joint holds to; riders are pulled against its node's forward.
    const engine::Ref<engine::Rigidbody>& ConnectPosition() const { return _connectPosition; }
    /// The riders hanging here, in arrival order.
    std::vector<engine::Ref<Person>>& HangingPeople() { return _hangingPeople; }
    const std::vector<engine::Ref<Person>>& HangingPeople() const { return _hangingPeople; }
    /// Appends a rider.
    void AddHangingPerson(engine::Ref<Person> person);
    /// Removes the first occurrence of each person of `range`.
    void DropPeopleRange(const std::vector<engine::Ref<Person>>& range);
    /// Lets every rider go into `_dropContainer`, in arrival order, then forgets them all.
    void DropAllPeople(engine::Node& _dropContainer);

    /// Fields by their code names.
    static void Describe(engine::Fields<HangPosition>& f);

private:
    engine::Ref<engine::Rigidbody> _connectPosition;
    std::vector<engine::Ref<Person>> _hangingPeople;
};

}  // namespace Custom::Scripts::Mechanics
