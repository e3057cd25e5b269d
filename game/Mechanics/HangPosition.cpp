#include "game/Mechanics/HangPosition.h"

#include <algorithm>

#include "game/Mechanics/Person.h"

namespace Custom::Scripts::Mechanics {

void HangPosition::AddHangingPerson(engine::Ref<Person> person) {
    _hangingPeople.push_back(person);
}

void HangPosition::DropPeopleRange(const std::vector<engine::Ref<Person>>& range) {
    for (const engine::Ref<Person>& person : range) {
        auto it = std::find(_hangingPeople.begin(), _hangingPeople.end(), person);
        if (it != _hangingPeople.end()) _hangingPeople.erase(it);
    }
}

}  // namespace Custom::Scripts::Mechanics
