#include "game/LevelsContainer.h"

#include <algorithm>

#include "game/Level.h"

void LevelsContainer::Describe(engine::Fields<LevelsContainer>& f) {
    f.Field("_listTutors", &LevelsContainer::_listTutors);
    f.Field("_listLevels", &LevelsContainer::_listLevels);
    f.Field("_bonusLevel", &LevelsContainer::_bonusLevel);
    f.Field("_roadStops", &LevelsContainer::_roadStops);
}

// The road counts from the saved level number itself, tutorials included, as the trophy road shows it.
bool LevelsContainer::IsBonusLevel(int lvl) const {
    if (!_bonusLevel || _roadStops < 1) return false;
    const int64_t road = static_cast<int64_t>(_roadStops) + 1;
    return std::max(lvl, 0) % road == _roadStops;
}

engine::Ref<Level> LevelsContainer::GetLevelPrefab(int lvl) const {
    if (IsBonusLevel(lvl)) return _bonusLevel;
    size_t level = static_cast<size_t>(std::max(lvl, 0));
    // The bonus stops passed so far are not ordinary levels: the tutorials and the cycle go on where they
    // were, so no ordinary level is skipped for a bonus.
    if (_bonusLevel && _roadStops > 0) level -= level / (static_cast<size_t>(_roadStops) + 1);
    if (level < _listTutors.size()) return _listTutors[level];
    if (_listLevels.empty()) return nullptr;
    return _listLevels[(level - _listTutors.size()) % _listLevels.size()];
}
