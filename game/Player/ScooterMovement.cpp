#include "game/Player/ScooterMovement.h"

namespace Custom::Scripts::Player {
namespace {
const engine::RefOrigin kInstanceOrigin{"ScooterMovement", "Instance"};
}  // namespace

engine::Ref<ScooterMovement> ScooterMovement::Instance;

void ScooterMovement::OnCreate() {
    Instance = this;
    Instance.SetOrigin(&kInstanceOrigin);
}

}  // namespace Custom::Scripts::Player
