#include "game/Mechanics/Obstacle.h"

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleEmitter.h"

namespace Custom::Scripts::Mechanics {

namespace {
const char* const kObstacleTag = "Obstacle";

float Draw(const Custom::Scripts::Utils::FloatRange& range) {
    return engine::Random::Range(range.From, range.To);
}
}  // namespace

void Obstacle::Describe(engine::Fields<Obstacle>& f) {
    f.Field("_type", &Obstacle::_type);
    f.Field("_body", &Obstacle::_body);
    f.Field("_knockForward", &Obstacle::_knockForward);
    f.Field("_knockUp", &Obstacle::_knockUp);
    f.Field("_knockSide", &Obstacle::_knockSide);
    f.Field("_knockSpin", &Obstacle::_knockSpin);
    f.Field("_hitVfx", &Obstacle::_hitVfx);
}

void Obstacle::KnockAway(engine::Vec3 scooterPosition, float forwardSpeed) {
    if (_isKnockedAway) return;
    _isKnockedAway = true;
    if (engine::ParticleEmitter* burst = _hitVfx.Get()) burst->Play();
    engine::Rigidbody* body = _body.Get();
    if (!body) return;
    // The scooter's sensor would meet the flying pieces again further down the road: they are scenery now.
    for (engine::Collider* box : Owner().GetComponentsInChildren<engine::Collider>())
        if (box->Owner().Tag() == kObstacleTag) box->Owner().SetTag("Untagged");
    // Off the side it stands on, so it clears the road; dead centre picks a side at random.
    const float dx = GetNode().Position().x - scooterPosition.x;
    const float side = dx > 0.01f    ? 1.0f
                       : dx < -0.01f ? -1.0f
                                     : (engine::Random::Range(0, 2) == 1 ? 1.0f : -1.0f);
    // One draw per statement: the order of the draws is the order of the random numbers, and an
    // expression's operands may be evaluated in any order.
    const float ahead = Draw(_knockForward);
    const float up = Draw(_knockUp);
    const float away = Draw(_knockSide);
    const float pitch = Draw(_knockSpin);
    const float yaw = Draw(_knockSpin);
    const float roll = Draw(_knockSpin);
    const engine::Vec3 velocity =
        engine::kForward * (forwardSpeed + ahead) + engine::kUp * up + engine::kRight * (side * away);
    const engine::Vec3 spin{pitch, yaw * side, -roll * side};
    body->SetIsKinematic(false);
    body->WakeUp();
    body->SetVelocity(velocity);
    body->SetAngularVelocity(glm::radians(spin));
}

}  // namespace Custom::Scripts::Mechanics
