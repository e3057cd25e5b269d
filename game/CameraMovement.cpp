#include "game/CameraMovement.h"

#include <cmath>

#include "engine/core/Errors.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Tween.h"
#include "engine/render/DebugDraw.h"
#include "game/GameTrace.h"
#include "game/Gameplay/Scooter.h"
#include "game/UIManager.h"

using Custom::Scripts::Core::UIStateToPosition;

namespace {
const engine::RefOrigin kInstanceOrigin{"CameraMovement", "Instance"};

// A zero vector has no direction; it stays zero rather than turning into NaN.
engine::Vec3 Normalized(engine::Vec3 v) {
    const float length = glm::length(v);
    // The threshold also catches tiny lengths, where the direction would be mostly rounding error.
    // For example, (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8).
    return length > 1e-5f ? v / length : engine::Vec3(0);
}
}  // namespace

engine::ContextRef<CameraMovement> CameraMovement::Instance{kInstanceOrigin};

void CameraMovement::Describe(engine::Fields<CameraMovement>& f) {
    f.Field("_confettiVfx", &CameraMovement::_confettiVfx);
    f.RequiredField("_cameraSettings", &CameraMovement::_cameraSettings);
    f.Field("_zoomDistance", &CameraMovement::_zoomDistance);
    f.Field("_zoomTime", &CameraMovement::_zoomTime);
    f.Field("_isZoomActive", &CameraMovement::_isZoomActive);
    f.Field("_heightLagTime", &CameraMovement::_heightLagTime);
}

void CameraMovement::OnCreate() {
    Instance = this;
}

engine::Node* CameraMovement::ScooterFollowNode() const {
    // A scene without a scooter (a menu, a test rig) has nothing to follow.
    if (!Game::Scripts::Gameplay::Scooter::Instance) return nullptr;
    return Game::Scripts::Gameplay::Scooter::Instance->FollowCameraComponent().Get();
}

void CameraMovement::OnStart() {
    if (_confettiVfx) _confettiVfx->SetActive(false);

    // A level without a Start framing is broken data: stop with a message rather than read nothing.
    const UIStateToPosition* start = _cameraSettings->GetSettingsFor(UIState::Start);
    if (!start) throw engine::FatalError(Owner().DebugName() + ": the camera settings have no Start framing");
    const UIStateToPosition& startFraming = *start;
    GetNode().SetPositionAndRotation(startFraming.Transform->Position(), startFraming.Transform->Rotation());
    _currentCameraPositionSettings = &startFraming;

    _target = ScooterFollowNode();
    if (const engine::Node* target = _target.Get())
        for (UIStateToPosition& framing : _cameraSettings->CameraPositions())
            framing.Offset = framing.Transform->Position() - target->Position();
    _initOffset = _currentOffset = startFraming.Offset;
    if (const engine::Node* target = _target.Get()) _followedHeight = target->Position().y;

    _trash.Retain(UIManager::Instance->SubscribeOnStateChanged(
        [this](UIState newState, UIState oldState) { OnStateChanged(newState, oldState); }));
    _trash.Retain(UIManager::Instance->SubscribeOnCompleteTransition(
        [this](UIState newState) { OnCompleteTransition(newState); }));
}

void CameraMovement::OnDestroy() {
    _trash.Dispose();
}

void CameraMovement::OnStateChanged(UIState newState, UIState oldState) {
    if (oldState == UIState::ActionPhase) _isZoomActive = false;
    _currentCameraPositionSettings = _cameraSettings->GetSettingsFor(newState);
    // A state without a framing starts no glide, so this rig reports no completion for it.
    if (_currentCameraPositionSettings) StartTransition(*_currentCameraPositionSettings);
}

void CameraMovement::StartTransition(const UIStateToPosition& framing) {
    engine::Scene& scene = GetScene();
    const engine::Vec3 euler = framing.Transform->EulerAngles();
    engine::Ref<CameraMovement> self(this);

    // Gliding the offset instead of the position lets the camera keep up with a moving target,
    // since OnLateUpdate adds the target's current position to whatever offset the tween has
    // reached.
    engine::TweenPtr offset = engine::tween::To(
        scene, [self] { return self->_currentOffset; },
        [self](const engine::Vec3& v) { self->_currentOffset = v; }, framing.Offset, framing.TransitionTime);
    offset->SetEase(framing.Ease).SetTarget(this);
    engine::TweenPtr rotation = engine::tween::Rotate(GetNode(), euler, framing.TransitionTime);

    // Neither kept nor stopped: a later state's glide runs alongside, and each reports its own state.
    auto sequence = engine::tween::MakeSequence(scene);
    // Join runs the rotation alongside the offset; both last TransitionTime, so the sequence
    // completes when the two are done.
    sequence->Append(offset).Join(rotation);
    const UIState state = framing.UIState;
    sequence->SetTarget(this).OnComplete([state] { UIManager::Instance->CompleteTransitionTo(state); });
}

void CameraMovement::OnCompleteTransition(UIState newState) {
    if (newState == UIState::Finish && _confettiVfx) _confettiVfx->SetActive(true);
    if (newState == UIState::ActionPhase) {
        // The pieces of a zoom in and back out, measured where the glide left the camera.
        if (const engine::Node* target = _target.Get()) {
            // The direction comes from the stored offset, the length from where the camera stands
            // now. With _initOffset (0, 3, 4), a distance of 10 and _zoomDistance 2, the results
            // are (0, 6, 8) and (0, 4.8, 6.4).
            const engine::Vec3 direction = Normalized(_initOffset);
            const float distance = glm::length(GetNode().Position() - target->Position());
            _initOffset = direction * distance;
            _zoomInOffset = direction * (distance - _zoomDistance);
        }
    }
}

void CameraMovement::OnLateUpdate() {
    const engine::Node* target = _target.Get();
    if (!target) return;
    engine::Vec3 followed = target->Position();
    if (_heightLagTime > 0) {
        // Eased by the frame time, so the lag is the same at any frame rate (and slows with the game).
        const float k = 1 - std::exp(-engine::Time::DeltaTime() / _heightLagTime);
        _followedHeight += (followed.y - _followedHeight) * k;
        followed.y = _followedHeight;
    }
    GetNode().SetPosition(followed + _currentOffset);
}

void CameraMovement::OnDrawGuides() {
    engine::DebugDraw::Sphere(GetNode().Position() - _initOffset + _zoomInOffset, 0.1f, {1, 1, 0, 1});
}

void CameraMovement::Zoom(float distance) {
    if (!_isZoomActive) return;
    if (_coroutine) StopRoutine(_coroutine);
    GameTrace::Zoom(distance);
    _coroutine = StartRoutine(Co_Zoom(distance));
}

void CameraMovement::ZoomInAndOut() {
    if (_coroutine) StopRoutine(_coroutine);
}

engine::Routine CameraMovement::Co_Zoom(float distance) {
    // Without a followed node there is no distance to change.
    const engine::Node* target = _target.Get();
    if (!target) co_return;
    const engine::Vec3 toCamera = GetNode().Position() - target->Position();
    const engine::Vec3 direction = Normalized(toCamera);
    const float d = glm::length(toCamera);
    const engine::Vec3 start = _currentOffset;
    const engine::Vec3 destination = direction * (d + distance);
    float elapsed = 0;
    while (elapsed < _zoomTime) {
        const float t = engine::Clamp01(elapsed / _zoomTime);
        _currentOffset = start + (destination - start) * t;
        // Started from a trigger, the first step counts the physics step it was started in.
        elapsed += engine::Time::CallDeltaTime();
        co_await engine::NextFrame{};
    }
}
