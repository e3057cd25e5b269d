#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "game/Mechanics/ObstacleType.h"

namespace Custom::Scripts::Mechanics {

/// Marks a track object tagged "Obstacle" with what a hit does; the scooter reads it and reacts.
class Obstacle : public engine::Component {
public:
    /// Common unless the level data says Fatal.
    ObstacleType Type() const { return _type; }

    /// Fields by their code names.
    static void Describe(engine::Fields<Obstacle>& f);

private:
    ObstacleType _type = ObstacleType::Common;
};

}  // namespace Custom::Scripts::Mechanics
