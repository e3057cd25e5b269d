/*
 * Registers the obstacle's type so that level data can set it.
 */
#include "game/Mechanics/Obstacle.h"

namespace Custom::Scripts::Mechanics {

void Obstacle::Describe(engine::Fields<Obstacle>& f) {
    f.Field("_type", &Obstacle::_type);
}

}  // namespace Custom::Scripts::Mechanics
