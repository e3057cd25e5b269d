#include "game/SpeedUpgrade.h"

#include <algorithm>

#include "game/Core/PlayerDataManager.h"

namespace {
const engine::RefOrigin kInstanceOrigin{"SpeedUpgrade", "Instance"};
}  // namespace

engine::ContextRef<SpeedUpgrade> SpeedUpgrade::Instance{kInstanceOrigin};

void SpeedUpgrade::Describe(engine::Fields<SpeedUpgrade>& f) {
    f.Field("_paceStep", &SpeedUpgrade::_paceStep);
    f.Field("_maxLevels", &SpeedUpgrade::_maxLevels);
}

void SpeedUpgrade::OnCreate() {
    Instance = this;
}

float SpeedUpgrade::PaceFactor() const {
    // A count beyond the limit (a damaged save, or prices added later) adds nothing more, so the scooter
    // never rides faster than the levels were tuned for.
    const int32_t levels = std::clamp(Game::Scripts::Core::PlayerDataManager::Instance->UpgradeElement(), 0,
                                      std::max(_maxLevels, 0));
    return 1.0f + _paceStep * static_cast<float>(levels);
}
