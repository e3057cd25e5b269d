#pragma once

#include "engine/core/Component.h"
#include "engine/core/ContextRef.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/core/Routine.h"
#include "game/Core/AllAtOnceDisposer.h"
#include "game/Core/CameraSettings.h"
#include "game/Core/UIStateToPosition.h"
#include "game/UIState.h"

/// The camera rig: follows the scooter at an offset, glides to each state's framing and tells the state
/// machine when the glide into a state has ended. Zooms out and in while the scooter grows and shrinks,
/// until the run is over.
class CameraMovement : public engine::Component {
public:
    /// The camera rig of the level in play, set on creation.
    static engine::ContextRef<CameraMovement> Instance;

    /// Moves the camera `distance` units further from the scooter (nearer when negative) over _zoomTime;
    /// does nothing once the action phase has been left.
    void Zoom(float distance);
    /// Stops a running zoom where it is.
    void ZoomInAndOut();

    /// Registers as the Instance.
    void OnCreate() override;
    /// Takes the Start framing, the followed node and every framing's offset, and subscribes.
    void OnStart() override;
    /// Follows the target at the current offset.
    void OnLateUpdate() override;
    /// Releases the subscriptions.
    void OnDestroy() override;
    /// Editor guides: where the camera would stand at the near end of a zoom in.
    void OnDrawGuides() override;

    /// Fields by their code names.
    static void Describe(engine::Fields<CameraMovement>& f);

protected:
    /// The node to follow: the scooter's camera node, or nullptr while the level has no scooter to give
    /// one (the rig then still glides and reports, but stays where the framings put it).
    virtual engine::Node* ScooterFollowNode() const;

private:
    void OnStateChanged(UIState newState, UIState oldState);
    void OnCompleteTransition(UIState newState);
    void StartTransition(const Custom::Scripts::Core::UIStateToPosition& framing);
    engine::Routine Co_Zoom(float distance);

    engine::Ref<engine::SceneObject> _confettiVfx;
    engine::Ref<Custom::Scripts::Core::CameraSettings> _cameraSettings;
    float _zoomDistance = 1;
    float _zoomTime = 1;
    engine::Ref<engine::Node> _target;
    engine::Vec3 _initOffset{0};
    engine::Vec3 _zoomInOffset{0};
    engine::Vec3 _currentOffset{0};
    bool _isZoomActive = true;
    Custom::Scripts::Core::AllAtOnceDisposer _trash;
    // Points into _cameraSettings' list, which lives as long as the level this rig belongs to.
    const Custom::Scripts::Core::UIStateToPosition* _currentCameraPositionSettings = nullptr;
    engine::RoutineHandle _coroutine;
    // The camera follows the scooter's height this many seconds behind (0: rigidly), so a take-off
    // lifts the scooter up the screen before the camera rises after it.
    float _heightLagTime = 0;
    float _followedHeight = 0;
};
