#include "game/Mechanics/PeopleHolder.h"

#include "game/Mechanics/Person.h"

namespace Custom::Scripts::Mechanics {

void PeopleHolder::Describe(engine::Fields<PeopleHolder>& f) {
    f.Field("_mainStandPositions", &PeopleHolder::_mainStandPositions);
    f.Field("_rightStandPositions", &PeopleHolder::_rightStandPositions);
    f.Field("_rightExtendedPositions", &PeopleHolder::_rightExtendedPositions);
    f.Field("_leftStandPositions", &PeopleHolder::_leftStandPositions);
    f.Field("_leftExtendedPositions", &PeopleHolder::_leftExtendedPositions);
    f.Field("_hangPositions", &PeopleHolder::_hangPositions);
    f.Field("_droppedPeopleContainer", &PeopleHolder::_droppedPeopleContainer);
}

int PeopleHolder::CountStandingPeople(const Slots& standPositions) {
    int count = 0;
    for (const engine::Ref<StandPosition>& slot : standPositions)
        if (slot->HasStandingPerson()) ++count;
    return count;
}

int PeopleHolder::CountAllStandingPeople() const {
    return CountStandingPeople(_mainStandPositions) + CountStandingPeople(_leftStandPositions) +
           CountStandingPeople(_rightStandPositions) + CountStandingPeople(_leftExtendedPositions) +
           CountStandingPeople(_rightExtendedPositions);
}

int PeopleHolder::CountHangingPeople() const {
    int count = 0;
    for (const engine::Ref<HangPosition>& point : _hangPositions)
        count += static_cast<int>(point->HangingPeople().size());
    return count;
}

int PeopleHolder::DropRagdolls(const Slots& positions) {
    int dropped = 0;
    for (const engine::Ref<StandPosition>& slot : positions) {
        if (!slot->HasStandingPerson()) continue;
        const engine::Ref<Person> rider = slot->StandingPerson();
        if (!rider->IsInfinitelyRagdolled()) continue;
        rider->FlyAway(*_droppedPeopleContainer);
        ++dropped;
    }
    return dropped;
}

int PeopleHolder::DropAllRagdolls() {
    return DropRagdolls(_mainStandPositions) + DropRagdolls(_leftStandPositions) +
           DropRagdolls(_rightStandPositions) + DropRagdolls(_leftExtendedPositions) +
           DropRagdolls(_rightExtendedPositions);
}

}  // namespace Custom::Scripts::Mechanics
