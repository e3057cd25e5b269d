/*
 * Maps a level number to a template from two lists.
 */
#include "game/LevelsContainer.h"

#include <algorithm>

#include "game/Level.h"

void LevelsContainer::Describe(engine::Fields<LevelsContainer>& f) {
    f.Field("_listTutors", &LevelsContainer::_listTutors);
    f.Field("_listLevels", &LevelsContainer::_listLevels);
}

engine::Ref<Level> LevelsContainer::GetLevelPrefab(int lvl) const {
    const size_t level = static_cast<size_t>(std::max(lvl, 0));
    if (level < _listTutors.size()) return _listTutors[level];
    // Must come before the modulo, which would otherwise divide by zero.
    if (_listLevels.empty()) return nullptr;
    // With 2 tutorials and 3 levels, number 6 gives (6 - 2) % 3 = 1.
    return _listLevels[(level - _listTutors.size()) % _listLevels.size()];
}
