/*
 * Turns the engine's collision callbacks into four events, for contact with ground and with jump
 * pads beginning and ending. A subscriber hands in a call and gets back a disposable; the
 * callbacks compare the other object's tag and raise the matching event, and other tags raise
 * nothing.
 */
#include "game/Player/MainGroundCollisionTracker.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"

namespace Custom::Scripts::Player {
namespace {
const std::string kGroundTag = "Ground";
const std::string kJumpPadTag = "JumpPad";
}  // namespace

Custom::Scripts::Core::ActionDisposable MainGroundCollisionTracker::SubscribeOnEnterGround(
    std::function<void()> call) {
    return OnEnterGround.Subscribe(std::move(call));
}

Custom::Scripts::Core::ActionDisposable MainGroundCollisionTracker::SubscribeOnLeaveGround(
    std::function<void()> call) {
    return OnLeaveGround.Subscribe(std::move(call));
}

Custom::Scripts::Core::ActionDisposable MainGroundCollisionTracker::SubscribeOnEnterJumpPad(
    std::function<void()> call) {
    return OnEnterJumpPad.Subscribe(std::move(call));
}

Custom::Scripts::Core::ActionDisposable MainGroundCollisionTracker::SubscribeOnLeaveJumpPad(
    std::function<void()> call) {
    return OnLeaveJumpPad.Subscribe(std::move(call));
}

void MainGroundCollisionTracker::OnCollisionEnter(const engine::Collision& collision) {
    const engine::SceneObject& other = collision.collider->Owner();
    // Contacts are not counted: touching a second ground object while still on the first raises
    // the event again.
    if (other.CompareTag(kGroundTag)) OnEnterGround.Raise();
    if (other.CompareTag(kJumpPadTag)) OnEnterJumpPad.Raise();
}

void MainGroundCollisionTracker::OnCollisionExit(const engine::Collision& collision) {
    const engine::SceneObject& other = collision.collider->Owner();
    // Raised for each ground object left, even while another is still touched.
    if (other.CompareTag(kGroundTag)) OnLeaveGround.Raise();
    if (other.CompareTag(kJumpPadTag)) OnLeaveJumpPad.Raise();
}

}  // namespace Custom::Scripts::Player
