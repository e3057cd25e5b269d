#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/physics/Collision.h"
#include "game/Core/ActionDisposable.h"
#include "game/Core/Event.h"

namespace Custom::Scripts::Player {

/// Reports the start and end of physical contact with the ground and with jump pads.
class MainGroundCollisionTracker : public engine::Component {
public:
    /// Calls `call` when a collision with an object tagged "Ground" begins.
    Custom::Scripts::Core::ActionDisposable SubscribeOnEnterGround(std::function<void()> call);
    /// Calls `call` when a collision with an object tagged "Ground" ends.
    Custom::Scripts::Core::ActionDisposable SubscribeOnLeaveGround(std::function<void()> call);
    /// Calls `call` when a collision with an object tagged "JumpPad" begins.
    Custom::Scripts::Core::ActionDisposable SubscribeOnEnterJumpPad(std::function<void()> call);
    /// Calls `call` when a collision with an object tagged "JumpPad" ends.
    Custom::Scripts::Core::ActionDisposable SubscribeOnLeaveJumpPad(std::function<void()> call);

    /// Raises the enter event of the other object's tag.
    void OnCollisionEnter(const engine::Collision& collision) override;
    /// Raises the leave event of the other object's tag.
    void OnCollisionExit(const engine::Collision& collision) override;

private:
    Custom::Scripts::Core::Event<> OnEnterGround;
    Custom::Scripts::Core::Event<> OnLeaveGround;
    Custom::Scripts::Core::Event<> OnEnterJumpPad;
    Custom::Scripts::Core::Event<> OnLeaveJumpPad;
};

}  // namespace Custom::Scripts::Player
