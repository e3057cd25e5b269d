/*
 * Carries the scooter through a fixed sequence of steps each frame. OnUpdate tilts a riding
 * scooter to the road and turns a drag into _newX and a yaw; Move then writes the new position,
 * the probes are read there, the followers catch up, and a long fall may end the level.
 * _movementState links the steps: DetectCollisions and CalculateJumpDisplacement change it through
 * SetMovementState, and AlignToSurface and Move act on it. The alignment works from the probe
 * readings taken at the end of the previous frame, or by OnStart before the first one.
 */
#include "game/Player/ScooterMovement.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/platform/Services.h"
#include "engine/render/CameraShaker.h"
#include "game/CameraMovement.h"
#include "game/Core/InstanceRef.h"
#include "game/GameManager.h"
#include "game/GameTrace.h"
#include "game/Level.h"
#include "game/UIManager.h"

namespace Custom::Scripts::Player {
namespace {
const engine::RefOrigin kInstanceOrigin{"ScooterMovement", "Instance"};
const engine::RefOrigin kCameraOrigin{"ScooterMovement", "_camera"};
const std::string kGroundTag = "Ground";
const std::string kJumpPadTag = "JumpPad";

// Steering leans the scooter by 2 x 100 degrees per world unit of drag, up to this much either way.
constexpr float kMaxSteerYaw = 20;
// In the second half of a jump the scooter turns this share of the way back to level each frame.
constexpr float kLevelingPerFrame = 0.05f;

// A zero vector has no direction; it stays zero rather than turning into NaN.
engine::Vec3 Normalized(engine::Vec3 v) {
    const float length = glm::length(v);
    return length > 1e-5f ? v / length : engine::Vec3(0);
}
}  // namespace

engine::Ref<ScooterMovement> ScooterMovement::Instance =
    Custom::Scripts::Core::InstanceRef<ScooterMovement>(kInstanceOrigin);

// The references that the methods use without a null test are registered as required. _shakeOnLand
// is optional, and LandOnGround tests it before use.
void ScooterMovement::Describe(engine::Fields<ScooterMovement>& f) {
    f.RequiredField("_peopleHolder", &ScooterMovement::_peopleHolder);
    f.Field("_sideLimits", &ScooterMovement::_sideLimits);
    f.Field("_gravity", &ScooterMovement::_gravity);
    f.Field("_maxAboveGround", &ScooterMovement::_maxAboveGround);
    f.Field("_minAboveGround", &ScooterMovement::_minAboveGround);
    f.Field("_jumpCurve", &ScooterMovement::_jumpCurve);
    f.Field("_jumpTime", &ScooterMovement::_jumpTime);
    f.Field("_maxFallTime", &ScooterMovement::_maxFallTime);
    f.Field("_movableTransforms", &ScooterMovement::_movableTransforms);
    f.Field("_shakeOnLand", &ScooterMovement::_shakeOnLand);
    f.RequiredField("_animator", &ScooterMovement::_animator);
    f.RequiredField("_layerCollisionTrackers", &ScooterMovement::_layerCollisionTrackers);
    f.Field("_horizontalMovementSensitivity", &ScooterMovement::_horizontalMovementSensitivity);
    f.Field("_moveResponsiveness", &ScooterMovement::_moveResponsiveness);
    f.RequiredField("_speedController", &ScooterMovement::_speedController);
}

void ScooterMovement::OnCreate() {
    _camera.SetOrigin(&kCameraOrigin);
    _camera = engine::Camera::Main(GetScene());
    Instance = this;
}

// Settles the state before the first update: a scooter placed on the road begins as Riding instead
// of the default Falling, without the landing sound and shake.
void ScooterMovement::OnStart() {
    DetectCollisions(false);
}

// The order matters. AlignToSurface replaces the whole rotation, so it must run before steering
// adds its yaw, and Move needs that yaw for its forward direction. The probes are read only after
// the move, so the state matches the new position.
void ScooterMovement::OnUpdate() {
    AlignToSurface();
    if (_isControlEnabled) CalculateNewX();
    Move();
    DetectCollisions(true);
    MoveRelatedObjects();
    EndEndlessFall();
}

// Sums the frame times spent in either falling state and starts again from zero once the scooter
// rides or jumps. With the defaults, 4 seconds at -10 units per second is a drop of about 40
// units. _fallEnded makes one fall end the level only once. Outside the action phase the flag
// stays unset, so the test is repeated on the next frame.
void ScooterMovement::EndEndlessFall() {
    const bool falling =
        _movementState == MovementState::Falling || _movementState == MovementState::FallingAfterJump;
    if (!falling) {
        _fallTime = 0;
        _fallEnded = false;
        return;
    }
    _fallTime += engine::Time::DeltaTime();
    if (_fallEnded || !(_fallTime > _maxFallTime)) return;
    // Only a level still being ridden can be lost; past the finish line the run has its result.
    const UIManager* ui = UIManager::Instance.Get();
    if (ui && ui->GetCurrentState() != UIState::ActionPhase) return;
    // With no ground anywhere below (a scooter steered off the road) the fall never ends by itself, and
    // nothing else would end the level.
    _fallEnded = true;
    GameTrace::FallEndsLevel(_fallTime);
    GameManager* game = GameManager::Instance.Get();
    if (game && game->CurrentLevel()) game->CurrentLevel()->FinishLevel(false);
}

Custom::Scripts::Core::ActionDisposable ScooterMovement::SubscribeOnLand(std::function<void()> call) {
    return OnLand.Subscribe(std::move(call));
}

// Steering and SidewaysPerPixel both use this distance as the depth for ScreenToWorldPoint. It
// stays fixed until the next call, even if the camera moves nearer or further away.
void ScooterMovement::EnableControl() {
    _isControlEnabled = true;
    _distanceToCamera = glm::length(_camera->GetNode().Position() - GetNode().Position());
}

void ScooterMovement::DisableControl() {
    _isControlEnabled = false;
}

void ScooterMovement::ResetXPosition() {
    _newX = 0;
}

void ScooterMovement::SpeedUp() {
    _speedController->GainSpeed();
}

void ScooterMovement::DropSpeed() {
    _speedController->DropSpeed();
}

void ScooterMovement::CalculateNewX() {
    engine::Node& node = GetNode();
    // Each steering frame starts from the x the node really has, so an unpressed frame leaves the
    // scooter where it is and a drag adds only this frame's movement.
    _newX = node.Position().x;
    const bool pressed = engine::Input::IsPressed();
    if (pressed) {
        const engine::Vec2 pointer = engine::Input::PointerPosition();
        const engine::Vec3 world = _camera->ScreenToWorldPoint({pointer.x, pointer.y, _distanceToCamera});
        // The first pressed frame only sets the anchor.
        if (_isPressedInPreviousFrame) {
            const float delta = world.x - _previousMousePosition.x;
            _animator->SetFloat(DirectionKey, 2 * delta);
            const engine::Vec3 euler = node.EulerAngles();
            // A drag of 0.05 world units in one frame gives 2 * 0.05 * 100 = 10 degrees; from 0.1
            // units on, the yaw stays at 20.
            const float yaw = std::clamp(2 * delta * 100, -kMaxSteerYaw, kMaxSteerYaw);
            node.SetEulerAngles({euler.x, yaw, euler.z});
            // The x moves by delta * sensitivity * responsiveness. With the defaults, a delta of
            // 0.05 gives 0.05 * 2 * 0.9 = 0.09 units.
            _newX = engine::Lerp(_newX, _newX + delta * _horizontalMovementSensitivity, _moveResponsiveness);
            _newX = ClampPositionX(_newX, _sideLimits);
        }
        _previousMousePosition = world;
    } else if (_isPressedInPreviousFrame) {
        // The end of a drag: where it left the scooter.
        GameTrace::Steer(_newX, node.Position().z);
    }
    _isPressedInPreviousFrame = pressed;
}

// Projects two points one pixel apart at the screen's centre to the steering depth and applies the
// same two factors as CalculateNewX, so a change to the steering formula must be repeated here.
// The side limits are not taken into account.
float ScooterMovement::SidewaysPerPixel() const {
    if (!_camera || _distanceToCamera <= 0) return 0;
    const engine::Vec2 screen = engine::Input::ScreenSize();
    const engine::Vec3 a = _camera->ScreenToWorldPoint({screen.x / 2, screen.y / 2, _distanceToCamera});
    const engine::Vec3 b = _camera->ScreenToWorldPoint({screen.x / 2 + 1, screen.y / 2, _distanceToCamera});
    return std::abs(b.x - a.x) * _horizontalMovementSensitivity * _moveResponsiveness;
}

float ScooterMovement::ClampPositionX(float x, const Custom::Scripts::Utils::FloatRange& limits) {
    if (x < limits.From) return limits.From;
    if (x > limits.To) return limits.To;
    return x;
}

void ScooterMovement::Move() {
    engine::Node& node = GetNode();
    const bool alongScooter =
        _movementState == MovementState::Jumping || _movementState == MovementState::Riding;
    const engine::Vec3 dir = alongScooter ? node.Forward() : engine::kForward;
    const float dt = engine::Time::DeltaTime();
    const float step = _speedController->CurrentSpeed() * dt;
    // This call can end the jump and change the state, so it must come before the switch below. On
    // that frame dir is still the scooter's own forward, while y already takes the falling branch
    // and the returned 0 goes unused.
    const float jumpHeight = CalculateJumpDisplacement();

    const engine::Vec3 p = node.Position();
    // The sideways position comes from steering alone; the forward direction's x is dropped.
    const float x = _newX;
    float y = p.y + dir.y * step;
    const float z = p.z + dir.z * step;
    switch (_movementState) {
        case MovementState::Jumping:
            y = _yBeforeJump + jumpHeight;
            break;
        case MovementState::Riding:
            break;
        case MovementState::Falling:
        case MovementState::FallingAfterJump:
            // A constant vertical speed, not an acceleration.
            y += _gravity * dt;
            break;
    }
    node.SetPosition({x, y, z});
}

// Returns the height above _yBeforeJump for the current moment of the jump. The curve is read
// before the time is advanced, so a jump begins at t = 0 and t stays below 1.
float ScooterMovement::CalculateJumpDisplacement() {
    if (_movementState != MovementState::Jumping) return 0;
    // This test also keeps the division below from dividing by zero: a _jumpTime of 0 ends the
    // jump at once.
    if (!(_jumpTime > _jumpTimeElapsed)) {
        SetMovementState(MovementState::FallingAfterJump);
        return 0;
    }
    const float t = _jumpTimeElapsed / _jumpTime;
    if (t > 0.5f) {
        const engine::Vec3 up = GetNode().Up();
        // Each frame leaves 95% of the remaining tilt vector, so about half of it is gone after 14
        // frames.
        SetUpDirection(up + (engine::kUp - up) * kLevelingPerFrame);
    }
    const float h = _jumpCurve.Evaluate(t);
    _jumpTimeElapsed += engine::Time::DeltaTime();
    return h;
}

// Refreshes all the probes first, then picks the state from their combined result. With no probe
// in reach the scooter jumps if it has just left a pad, and otherwise falls unless a jump is
// running. An empty probe list therefore counts as having no ground.
void ScooterMovement::DetectCollisions(bool playLanding) {
    for (const engine::Ref<LayerCollisionTracker>& probe : _layerCollisionTrackers)
        probe->CheckLayer();

    const bool anyInReach =
        std::any_of(_layerCollisionTrackers.begin(), _layerCollisionTrackers.end(),
                    [](const engine::Ref<LayerCollisionTracker>& p) { return p->IsCurrentlyInLayer(); });
    if (!anyInReach) {
        const bool leftJumpPad = std::any_of(
            _layerCollisionTrackers.begin(), _layerCollisionTrackers.end(),
            [](const engine::Ref<LayerCollisionTracker>& p) { return p->PreviousTag() == kJumpPadTag; });
        if (leftJumpPad) {
            // Also a restart: a pad touched and left again during a jump throws the scooter anew.
            GameTrace::Jump();
            engine::Services::Audio().Play("jump");
            SetMovementState(MovementState::Jumping);
            _peopleHolder->SendPeopleFlying();
            // On a restart SetMovementState returns early because the state is already Jumping, so
            // the clock and the base height have to be reset here.
            _jumpTimeElapsed = 0;
            _yBeforeJump = GetNode().Position().y;
        } else if (_movementState != MovementState::Jumping) {
            SetMovementState(MovementState::Falling);
        }
        return;
    }

    int wasIn = 0, pads = 0, grounds = 0;
    for (const engine::Ref<LayerCollisionTracker>& probe : _layerCollisionTrackers) {
        if (probe->IsPreviouslyInLayer()) ++wasIn;
        if (probe->CurrentTag() == kJumpPadTag) ++pads;
        if (probe->CurrentTag() == kGroundTag) ++grounds;
    }
    // It is a landing only if no probe was in the layer at the previous reading; rolling from one
    // piece of road to the next does not count. Listeners run before the state becomes Riding.
    if (grounds >= 1 && wasIn == 0 && playLanding) LandOnGround();
    // One probe still on a pad is enough to keep the current state, even when others touch ground.
    if (pads == 0 && grounds >= 1) SetMovementState(MovementState::Riding);
}

// Takes the summed normals of the probes in reach as the new up direction, then corrects the
// height above the road. A scooter that is not riding, or has no probe in reach, is left alone.
void ScooterMovement::AlignToSurface() {
    if (_movementState != MovementState::Riding) return;
    engine::Vec3 n{0};
    _collidingTrackers.clear();
    for (const engine::Ref<LayerCollisionTracker>& probe : _layerCollisionTrackers) {
        if (!probe->IsCurrentlyInLayer()) continue;
        n += probe->Normal();
        _collidingTrackers.push_back(probe.Get());
    }
    if (_collidingTrackers.empty()) return;
    SetUpDirection(Normalized(n));

    // Ties keep the earliest probe in list order.
    const LayerCollisionTracker* far = _collidingTrackers.front();
    const LayerCollisionTracker* near = _collidingTrackers.front();
    for (const LayerCollisionTracker* probe : _collidingTrackers) {
        if (probe->Distance() > far->Distance()) far = probe;
        if (probe->Distance() < near->Distance()) near = probe;
    }
    // With limits of 0.15 and 0.2, distances of 0.10 and 0.12 lift the scooter by 0.03, and 0.25
    // and 0.30 lower it by 0.05. A mixed pair such as 0.10 and 0.30 changes nothing.
    engine::Node& node = GetNode();
    const engine::Vec3 up = node.Up();
    // Pushed up only when every probe is too close, pulled down only when every probe is too far.
    if (far->Distance() < _minAboveGround) node.Translate(up * (_minAboveGround - far->Distance()));
    if (near->Distance() > _maxAboveGround) node.Translate(up * -(near->Distance() - _maxAboveGround));
}

void ScooterMovement::LandOnGround() {
    OnLand.Raise();
    _animator->SetTrigger(MoveKey);
    CameraMovement::Instance->ZoomInAndOut();
    // Without a shaker the landing still plays its sound and is traced with 0 active shakes.
    engine::CameraShaker* shaker = engine::CameraShaker::Instance();
    if (_shakeOnLand && shaker)
        shaker->ShakeOnce(_shakeOnLand->Magnitude, _shakeOnLand->Roughness, _shakeOnLand->FadeInTime,
                          _shakeOnLand->FadeOutTime);
    GameTrace::Land(shaker ? shaker->ActiveShakes() : 0);
    engine::Services::Audio().Play("land");
}

// Runs after Move, so followers chase this frame's position. A speed of 0.1 closes 1 unit of a
// 10-unit gap, then 0.9 of the remaining 9; a speed of 1 or more snaps to the scooter, and the
// clamp prevents overshooting.
void ScooterMovement::MoveRelatedObjects() {
    const engine::Node& node = GetNode();
    const engine::Vec3 position = node.Position();
    const engine::Quat rotation = node.Rotation();
    // Shares of the gap closed once per frame, not scaled by the frame time.
    for (const MovableToUpdateSpeed& movable : _movableTransforms) {
        engine::Node& follower = *movable.Transform;
        if (movable.ClonePosition) {
            const engine::Vec3 p = follower.Position();
            follower.SetPosition(p + (position - p) * engine::Clamp01(movable.PositionUpdateSpeed));
        }
        if (movable.CloneRotation)
            follower.SetRotation(engine::BlendRotation(follower.Rotation(), rotation,
                                                       engine::Clamp01(movable.RotationUpdateSpeed)));
    }
}

// Sets the whole rotation from the up direction alone, so a steering yaw applied earlier is lost.
void ScooterMovement::SetUpDirection(engine::Vec3 up) {
    GetNode().SetRotation(engine::FromToRotation(engine::kUp, up));
}

// Setting the current state again does nothing, so callers may repeat it every frame. Only a
// change from Riding to Falling is traced as a fall; the end of a jump is not.
void ScooterMovement::SetMovementState(MovementState state) {
    if (state == _movementState) return;
    if (state == MovementState::Falling && _movementState == MovementState::Riding) GameTrace::Fall();
    _movementState = state;
}

}  // namespace Custom::Scripts::Player
