#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/ContextRef.h"
#include "engine/core/Curve.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/core/Routine.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleEmitter.h"
#include "game/Core/AllAtOnceDisposer.h"
#include "game/UIState.h"

namespace Custom::Scripts::Mechanics {

/// The scooter's forward speed and what goes with it: the camera's field of view, the speed-line
/// particles, the "speed" animation value and the back wheel's spin. Every change is a ramp over time.
class SpeedController : public engine::Component {
public:
    /// The speed controller of the level in play, set on creation.
    static engine::ContextRef<SpeedController> Instance;

    /// The speed now, world units per second; 0 while movement is not enabled.
    float CurrentSpeed() const { return _enableMovement ? _currentSpeed : 0; }

    /// The ride begins: ramp to the initial speed, raised by the SPEED upgrade bought, view and particles,
    /// and start the particles.
    void StartMovement();
    /// One step faster, unless that would reach the top speed.
    void GainSpeed();
    /// Back to the initial speed, view and particles.
    void DropSpeed();
    /// The pace of the reward count.
    void TransitionToRewardCountState();
    /// Stands still at once: the ramp in progress and the speed lines stop (as at the end of a level).
    void Stop();

    /// Registers as the Instance and takes the main camera and its field of view.
    void OnCreate() override;
    /// Listens to the state machine.
    void OnStart() override;
    /// Sets "speed" and turns the back wheel.
    void OnUpdate() override;
    /// Releases the subscription.
    void OnDestroy() override;

    /// Fields by their code names.
    static void Describe(engine::Fields<SpeedController>& f);

    /// The animation value that shows the speed as a share of the top speed.
    static constexpr int SpeedKey = engine::Animator::StringToHash("speed");

private:
    void GainSpeed(float speedDest, float fovDest, float emissionDest, float speedModDest);
    void StartRamp(float time, bool useCurve);
    engine::Routine Co_UpdateSpeed(float time, bool useCurve);
    void OnStateChanged(UIState newState, UIState oldState);

    float _initSpeed = 0;
    float _speedStep = 0;
    float _maxSpeed = 0;
    float _fovStep = 0;
    engine::Curve _fovCurve;
    float _speedGainTime = 0;
    float _speedDropTime = 0;
    engine::Ref<engine::ParticleEmitter> _particleSystem;
    float _emissionPerStep = 20;
    float _speedModifierStep = 0.2f;
    float _initSpeedModifier = 1;
    float _initEmission = 0;
    engine::Ref<engine::Animator> _animator;
    float _wheelRotationSpeed = 10;
    engine::Ref<engine::Node> _backWheel;
    float _rewardCountSpeed = 0;
    float _rewardCountFov = 0;
    float _rewardCountTransitionTime = 0.5f;
    bool _enableMovement = false;
    engine::Ref<engine::Camera> _camera;
    float _initFov = 0;
    float _speedDestination = 0;
    float _fovDestination = 0;
    float _emissionDestination = 0;
    float _speedModifierDestination = 0;
    float _currentSpeed = 0;
    float _pace = 1;
    Custom::Scripts::Core::AllAtOnceDisposer _trash;
    engine::RoutineHandle _coroutine;
};

}  // namespace Custom::Scripts::Mechanics
