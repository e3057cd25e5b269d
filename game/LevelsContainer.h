#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"

class Level;

/// The level templates: the tutorials, played once first, then the regular levels in a cycle.
class LevelsContainer : public engine::Component {
public:
    /// The template for level number `lvl` (levels completed so far), or empty when there is none.
    /// A negative number is taken as 0.
    engine::Ref<Level> GetLevelPrefab(int lvl) const;

    /// Fields by their code names.
    static void Describe(engine::Fields<LevelsContainer>& f);

private:
    std::vector<engine::Ref<Level>> _listTutors;
    std::vector<engine::Ref<Level>> _listLevels;
};
