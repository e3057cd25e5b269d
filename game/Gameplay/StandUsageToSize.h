#pragma once

#include <cstdint>

#include "engine/core/Reflect.h"
#include "game/Mechanics/StandUsage.h"

namespace Game::Scripts::Gameplay {

/// One row of the scooter's size table: how many times its recorded length the body takes for a stand
/// layer.
struct StandUsageToSize {
    /// The stand layer this row is for.
    Custom::Scripts::Mechanics::StandUsage StandUsage = Custom::Scripts::Mechanics::StandUsage::Main;
    /// The length factor; 1 is the recorded size.
    int32_t Size = 0;

    /// Fields by their code names.
    static void Describe(engine::Fields<StandUsageToSize>& f);
};

}  // namespace Game::Scripts::Gameplay
