#include "game/Mechanics/TurnTriggerContainer.h"

#include <algorithm>

#include "engine/core/Scene.h"

namespace Custom::Scripts::Mechanics {

void TurnTriggerContainer::Describe(engine::Fields<TurnTriggerContainer>& f) {
    f.Field("_player", &TurnTriggerContainer::_player);
}

void TurnTriggerContainer::OnCreate() {
    const engine::Vec3 origin = _player->Position();
    std::vector<TurnTrigger*> found = GetScene().FindAll<TurnTrigger>();
    // Markers less than a unit apart in distance may come out in either order. Ordering by the exact
    // distance is one of those orders, and unlike a comparison truncated to whole units it is a strict
    // weak order, which the sort needs to stay inside the list.
    auto distance = [origin](const TurnTrigger* t) { return glm::length(t->GetNode().Position() - origin); };
    std::sort(found.begin(), found.end(),
              [&](const TurnTrigger* a, const TurnTrigger* b) { return distance(a) < distance(b); });
    _turnTriggers.assign(found.begin(), found.end());
    for (size_t i = 0; i + 1 < found.size(); ++i)
        found[i]->SetNextTrigger(found[i + 1]);
}

}  // namespace Custom::Scripts::Mechanics
