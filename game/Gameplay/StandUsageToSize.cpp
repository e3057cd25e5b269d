/*
 * Binds the field names of one size-table row to the members that hold them.
 */
#include "game/Gameplay/StandUsageToSize.h"

namespace Game::Scripts::Gameplay {

void StandUsageToSize::Describe(engine::Fields<StandUsageToSize>& f) {
    f.Field("StandUsage", &StandUsageToSize::StandUsage);
    f.Field("Size", &StandUsageToSize::Size);
}

}  // namespace Game::Scripts::Gameplay
