/*
 * Keeps the list of riders on one hang point. Riders join at the back, leave singly through
 * DropPeopleRange or all together through DropAllPeople.
 */
#include "game/Mechanics/HangPosition.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/physics/Rigidbody.h"
#include "game/Mechanics/Person.h"

namespace Custom::Scripts::Mechanics {

void HangPosition::Describe(engine::Fields<HangPosition>& f) {
    f.RequiredField("_connectPosition", &HangPosition::_connectPosition);
}

void HangPosition::AddHangingPerson(engine::Ref<Person> person) {
    _hangingPeople.push_back(person);
}

void HangPosition::DropPeopleRange(const std::vector<engine::Ref<Person>>& range) {
    for (const engine::Ref<Person>& person : range) {
        // Erases one entry per person in the range and skips anyone not listed: with A, B, A
        // hanging, a range of A leaves B, A.
        auto it = std::find(_hangingPeople.begin(), _hangingPeople.end(), person);
        if (it != _hangingPeople.end()) _hangingPeople.erase(it);
    }
}

void HangPosition::DropAllPeople(engine::Node& _dropContainer) {
    // A copy: letting go must not depend on what a rider's release does to this list.
    const std::vector<engine::Ref<Person>> people = _hangingPeople;
    for (const engine::Ref<Person>& person : people)
        if (Person* p = person.Get()) p->LetScooterGo(_dropContainer);
    // Empties the list even of handles that were null and so were skipped above.
    _hangingPeople.clear();
}

}  // namespace Custom::Scripts::Mechanics
