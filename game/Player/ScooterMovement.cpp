#include "game/Player/ScooterMovement.h"

#include "game/Core/InstanceRef.h"

namespace Custom::Scripts::Player {
namespace {
const engine::RefOrigin kInstanceOrigin{"ScooterMovement", "Instance"};
}  // namespace

engine::Ref<ScooterMovement> ScooterMovement::Instance =
    Custom::Scripts::Core::InstanceRef<ScooterMovement>(kInstanceOrigin);

void ScooterMovement::OnCreate() {
    Instance = this;
}

}  // namespace Custom::Scripts::Player
