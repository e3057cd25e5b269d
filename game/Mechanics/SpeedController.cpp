#include "game/Mechanics/SpeedController.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "game/GameTrace.h"
#include "game/SpeedUpgrade.h"
#include "game/UIManager.h"

namespace Custom::Scripts::Mechanics {
namespace {
const engine::RefOrigin kInstanceOrigin{"SpeedController", "Instance"};
const engine::RefOrigin kCameraOrigin{"SpeedController", "_camera"};
}  // namespace

engine::ContextRef<SpeedController> SpeedController::Instance{kInstanceOrigin};

void SpeedController::Describe(engine::Fields<SpeedController>& f) {
    f.Field("_initSpeed", &SpeedController::_initSpeed);
    f.Field("_speedStep", &SpeedController::_speedStep);
    f.Field("_maxSpeed", &SpeedController::_maxSpeed);
    f.Field("_fovStep", &SpeedController::_fovStep);
    f.Field("_fovCurve", &SpeedController::_fovCurve);
    f.Field("_speedGainTime", &SpeedController::_speedGainTime);
    f.Field("_speedDropTime", &SpeedController::_speedDropTime);
    f.RequiredField("_particleSystem", &SpeedController::_particleSystem);
    f.Field("_emissionPerStep", &SpeedController::_emissionPerStep);
    f.Field("_speedModifierStep", &SpeedController::_speedModifierStep);
    f.Field("_initSpeedModifier", &SpeedController::_initSpeedModifier);
    f.Field("_initEmission", &SpeedController::_initEmission);
    f.RequiredField("_animator", &SpeedController::_animator);
    f.Field("_wheelRotationSpeed", &SpeedController::_wheelRotationSpeed);
    f.RequiredField("_backWheel", &SpeedController::_backWheel);
    f.Field("_rewardCountSpeed", &SpeedController::_rewardCountSpeed);
    f.Field("_rewardCountFov", &SpeedController::_rewardCountFov);
    f.Field("_rewardCountTransitionTime", &SpeedController::_rewardCountTransitionTime);
    f.Field("_enableMovement", &SpeedController::_enableMovement);
}

void SpeedController::OnCreate() {
    // Other code reaches the controller through Instance, so it is set here, before any OnStart
    // that might need it; a later instance would replace it.
    Instance = this;
    _camera.SetOrigin(&kCameraOrigin);
    _camera = engine::Camera::Main(GetScene());
    // The camera's own setting at creation is the base view that StartMovement and DropSpeed
    // return to, so it must be read before any ramp changes it.
    _initFov = _camera->FieldOfView();
    _currentSpeed = 0;
}

void SpeedController::OnStart() {
    _trash.Retain(UIManager::Instance->SubscribeOnStateChanged(
        [this](UIState newState, UIState oldState) { OnStateChanged(newState, oldState); }));
}

void SpeedController::OnDestroy() {
    _trash.Dispose();
}

void SpeedController::OnUpdate() {
    // A top speed of zero would make the share undefined; the scooter then shows standing still.
    _animator->SetFloat(SpeedKey, _maxSpeed != 0 ? _currentSpeed / (_maxSpeed * _pace) : 0);
    // Degrees per frame, not per second: the wheel is a visual cue that turns faster with the speed.
    const float angle = _currentSpeed * _wheelRotationSpeed;
    engine::Node& wheel = *_backWheel;
    wheel.SetLocalRotation(glm::angleAxis(glm::radians(angle), engine::kRight) * wheel.LocalRotation());
}

void SpeedController::StartMovement() {
    GameTrace::Speed(GameTrace::SpeedRequest::Start);
    // Read when the ride begins, so an upgrade bought on the start screen counts in this very run. A level
    // played without the game scene (a test rig) has no upgrade and rides at its own pace.
    _pace = SpeedUpgrade::Instance ? SpeedUpgrade::Instance->PaceFactor() : 1.0f;
    GainSpeed(_initSpeed * _pace, _initFov, _initEmission, _initSpeedModifier);
    if (_particleSystem) _particleSystem->Play();
}

void SpeedController::GainSpeed() {
    // The whole scale rides at the upgraded pace, so a nitro pad gives as many steps as before.
    const float speed = _currentSpeed + _speedStep * _pace;
    // The top speed itself is out of reach: a gain that would land on it is refused whole.
    if (!(speed < _maxSpeed * _pace)) return;
    GameTrace::Speed(GameTrace::SpeedRequest::Gain);
    GainSpeed(speed, _camera->FieldOfView() + _fovStep, _particleSystem->EmissionRate() + _emissionPerStep,
              _particleSystem->SpeedModifier() + _speedModifierStep);
}

void SpeedController::GainSpeed(float speedDest, float fovDest, float emissionDest, float speedModDest) {
    _speedDestination = speedDest;
    _fovDestination = fovDest;
    _emissionDestination = emissionDest;
    _speedModifierDestination = speedModDest;
    StartRamp(_speedGainTime, true);
}

void SpeedController::DropSpeed() {
    GameTrace::Speed(GameTrace::SpeedRequest::Drop);
    _speedDestination = _initSpeed * _pace;
    _fovDestination = _initFov;
    _emissionDestination = _initEmission;
    _speedModifierDestination = _initSpeedModifier;
    StartRamp(_speedDropTime, false);
}

void SpeedController::TransitionToRewardCountState() {
    GameTrace::Speed(GameTrace::SpeedRequest::RewardCount);
    _speedDestination = _rewardCountSpeed;
    _fovDestination = _rewardCountFov;
    StartRamp(_rewardCountTransitionTime, false);
}

void SpeedController::Stop() {
    if (_coroutine) StopRoutine(_coroutine);
    _currentSpeed = 0;
    if (_particleSystem) _particleSystem->Stop();
}

void SpeedController::StartRamp(float time, bool useCurve) {
    // Two ramps at once would write the same values in turn. The new one starts from wherever the
    // old one stopped, so nothing jumps.
    if (_coroutine) StopRoutine(_coroutine);
    // The first step runs inside StartRoutine; a ramp of no length clears _coroutine there already.
    _coroutine = StartRoutine(Co_UpdateSpeed(time, useCurve));
}

engine::Routine SpeedController::Co_UpdateSpeed(float time, bool useCurve) {
    float elapsed = 0;
    const float startSpeed = _currentSpeed;
    const float startFov = _camera->FieldOfView();
    const float fovDifference = _fovDestination - startFov;
    const float startEmission = _particleSystem->EmissionRate();
    const float startModifier = _particleSystem->SpeedModifier();
    while (true) {
        // No final step: every value stops short of its destination by under one frame's share.
        if (!(elapsed < time)) {
            _coroutine.Reset();
            co_return;
        }
        const float t = elapsed / time;
        const float f = useCurve ? _fovCurve.Evaluate(t) : t;
        _camera->SetFieldOfView(startFov + f * fovDifference);
        _currentSpeed = startSpeed + (_speedDestination - startSpeed) * t;
        _particleSystem->SetEmissionRate(startEmission + (_emissionDestination - startEmission) * t);
        _particleSystem->SetSpeedModifier(startModifier + (_speedModifierDestination - startModifier) * t);
        // Started from a trigger, the first step counts the physics step it was started in.
        elapsed += engine::Time::CallDeltaTime();
        co_await engine::NextFrame{};
    }
}

void SpeedController::OnStateChanged(UIState newState, UIState) {
    switch (newState) {
        case UIState::Lose:
        case UIState::Finish:
            Stop();
            break;
        case UIState::RewardCount:
            TransitionToRewardCountState();
            if (_particleSystem) _particleSystem->Stop();
            break;
        case UIState::Start:
        case UIState::ActionPhase:
            break;
    }
}

}  // namespace Custom::Scripts::Mechanics
