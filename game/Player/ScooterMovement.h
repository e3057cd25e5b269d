#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/ContextRef.h"
#include "engine/core/Curve.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/render/Camera.h"
#include "game/Animations/CameraShakeParams.h"
#include "game/Core/ActionDisposable.h"
#include "game/Core/Event.h"
#include "game/Mechanics/PeopleHolder.h"
#include "game/Mechanics/SpeedController.h"
#include "game/Player/LayerCollisionTracker.h"
#include "game/Player/MovableToUpdateSpeed.h"
#include "game/Player/MovementState.h"
#include "game/Utils/FloatRange.h"

namespace Custom::Scripts::Player {

/// Moves the scooter every frame: forward at the speed controller's pace, sideways after the player's
/// drag within the side limits, and up and down by riding, falling, jumping and landing as the ground
/// probes find the track. Then drags its followers after it. The level measures its progress from this
/// node.
class ScooterMovement : public engine::Component {
public:
    /// The scooter of the level in play, set on creation.
    static engine::ContextRef<ScooterMovement> Instance;

    /// Calls `call` at every landing.
    Custom::Scripts::Core::ActionDisposable SubscribeOnLand(std::function<void()> call);
    /// How far sideways one pixel of horizontal drag moves the scooter now (0 before steering is enabled).
    float SidewaysPerPixel() const;
    /// How far either side of the track's centre line steering may take the scooter.
    const Custom::Scripts::Utils::FloatRange& SideLimits() const { return _sideLimits; }
    /// Turns steering on and measures the pointer's depth: the camera's distance from the scooter now.
    void EnableControl();
    /// Turns steering off; the scooter keeps the x it has.
    void DisableControl();
    /// With steering off, puts the scooter back on x = 0 at the next move.
    void ResetXPosition();
    /// One speed step up (a nitro pad).
    void SpeedUp();
    /// Back to the initial speed (a common obstacle).
    void DropSpeed();

    /// The vertical movement state.
    MovementState GetMovementState() const { return _movementState; }
    /// True while steering is on.
    bool IsControlEnabled() const { return _isControlEnabled; }

    /// Registers as the Instance and takes the main camera.
    void OnCreate() override;
    /// The first probe reading, which never plays a landing.
    void OnStart() override;
    /// Aligns, steers, moves, reads the probes and drags the followers.
    void OnUpdate() override;

    /// Fields by their code names.
    static void Describe(engine::Fields<ScooterMovement>& f);

    /// The scooter animation's lean value.
    static constexpr int DirectionKey = engine::Animator::StringToHash("direction");
    /// The scooter animation's trigger fired at each landing.
    static constexpr int MoveKey = engine::Animator::StringToHash("move");

private:
    void CalculateNewX();
    void Move();
    float CalculateJumpDisplacement();
    void DetectCollisions(bool playLanding);
    void AlignToSurface();
    void LandOnGround();
    void MoveRelatedObjects();
    // Ends the level as a loss once a fall has lasted longer than _maxFallTime.
    void EndEndlessFall();
    static float ClampPositionX(float x, const Custom::Scripts::Utils::FloatRange& limits);
    void SetUpDirection(engine::Vec3 up);
    void SetMovementState(MovementState state);

    engine::Ref<Custom::Scripts::Mechanics::PeopleHolder> _peopleHolder;
    Custom::Scripts::Utils::FloatRange _sideLimits;
    float _gravity = -10;
    float _maxAboveGround = 0.2f;
    float _minAboveGround = 0.15f;
    engine::Curve _jumpCurve;
    float _jumpTime = 1;
    float _maxFallTime = 4;  // a fall longer than this ends the level as a loss
    std::vector<MovableToUpdateSpeed> _movableTransforms;
    std::shared_ptr<const Custom::Scripts::Animations::CameraShakeParams> _shakeOnLand;
    engine::Ref<engine::Animator> _animator;
    std::vector<engine::Ref<LayerCollisionTracker>> _layerCollisionTrackers;
    float _horizontalMovementSensitivity = 2;
    float _moveResponsiveness = 0.9f;
    engine::Ref<Custom::Scripts::Mechanics::SpeedController> _speedController;
    engine::Ref<engine::Camera> _camera;
    bool _isControlEnabled = false;
    bool _isPressedInPreviousFrame = false;
    float _distanceToCamera = 0;
    engine::Vec3 _previousMousePosition{0};
    float _newX = 0;
    MovementState _movementState = MovementState::Falling;
    float _yBeforeJump = 0;
    float _jumpTimeElapsed = 0;
    float _fallTime = 0;      // seconds in the current fall
    bool _fallEnded = false;  // this fall has ended the level already
    std::vector<LayerCollisionTracker*> _collidingTrackers;
    Custom::Scripts::Core::Event<> OnLand;
};

}  // namespace Custom::Scripts::Player
