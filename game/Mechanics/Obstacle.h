#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "game/Mechanics/ObstacleType.h"
#include "game/Utils/FloatRange.h"

namespace engine {
class ParticleEmitter;
class Rigidbody;
}  // namespace engine

namespace Custom::Scripts::Mechanics {

/// Marks a track object tagged "Obstacle" with what a hit does; the scooter reads it and reacts. A common
/// obstacle with a body is knocked away by the hit instead of letting the scooter drive through it.
class Obstacle : public engine::Component {
public:
    /// Common unless the level data says Fatal.
    ObstacleType Type() const { return _type; }
    /// True once a hit has sent it flying.
    bool IsKnockedAway() const { return _isKnockedAway; }

    /// Sends the obstacle flying away from a scooter at `scooterPosition` going `forwardSpeed` units a
    /// second: its body turns dynamic with a push forward, up and off to the side it stands on, and a
    /// spin; its hitboxes stop being obstacles, so it cannot be hit twice; the hit burst plays. Without a
    /// body only the burst plays. A second call does nothing.
    void KnockAway(engine::Vec3 scooterPosition, float forwardSpeed);

    /// Fields by their code names.
    static void Describe(engine::Fields<Obstacle>& f);

private:
    ObstacleType _type = ObstacleType::Common;
    engine::Ref<engine::Rigidbody> _body;
    // Speeds of the push in world units a second: ahead of the scooter's own speed, up, and sideways.
    Custom::Scripts::Utils::FloatRange _knockForward;
    Custom::Scripts::Utils::FloatRange _knockUp;
    Custom::Scripts::Utils::FloatRange _knockSide;
    // Degrees a second about each axis, a fresh draw per axis.
    Custom::Scripts::Utils::FloatRange _knockSpin;
    engine::Ref<engine::ParticleEmitter> _hitVfx;
    bool _isKnockedAway = false;
};

}  // namespace Custom::Scripts::Mechanics
