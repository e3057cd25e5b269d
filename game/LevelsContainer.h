#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"

class Level;

/// The level templates: the tutorials, played once first, then the regular levels in a cycle, with the
/// bonus level at the end of every stretch of the trophy road.
class LevelsContainer : public engine::Component {
public:
    /// The template for level number `lvl` (levels completed so far), or empty when there is none.
    /// A negative number is taken as 0.
    engine::Ref<Level> GetLevelPrefab(int lvl) const;
    /// Fields by their code names.
    static void Describe(engine::Fields<LevelsContainer>& f);

private:
    bool IsBonusLevel(int lvl) const;

    std::vector<engine::Ref<Level>> _listTutors;
    std::vector<engine::Ref<Level>> _listLevels;
    /// Played at the last stop of every stretch of the trophy road; none means every stop is ordinary.
    engine::Ref<Level> _bonusLevel;
    /// Ordinary stops before each bonus stop: the trophy road's stop count.
    int32_t _roadStops = 0;
};
