/*
 * Hands the animator its hand targets on each IK callback. The target nodes come from the
 * described fields or the setters and the weights from SetWeight; OnAnimatorIK reads them all
 * afresh, so a change shows at the next callback. OnCreate has to find the animator before that.
 */
#include "game/Animations/MainPersonIkHandler.h"

#include "engine/anim/Animator.h"
#include "engine/core/Node.h"
#include "engine/core/SceneObject.h"

namespace Custom::Scripts::Animations {

using engine::AvatarGoal;

void MainPersonIkHandler::Describe(engine::Fields<MainPersonIkHandler>& f) {
    f.Field("_leftHandPosition", &MainPersonIkHandler::_leftHandPosition);
    f.Field("_rightHandPosition", &MainPersonIkHandler::_rightHandPosition);
}

void MainPersonIkHandler::OnCreate() {
    _animator = Owner().GetComponent<engine::Animator>();
}

void MainPersonIkHandler::SetLeftHandPosition(engine::Node& position) {
    _leftHandPosition = position;
}

void MainPersonIkHandler::SetRightHandPosition(engine::Node& position) {
    _rightHandPosition = position;
}

// Stored as given, without clamping. A goal other than the two hands gains its entry here, which
// Weight relies on because at() throws for an absent key.
void MainPersonIkHandler::SetWeight(AvatarGoal goal, float weight) {
    avatarToWeight[goal] = weight;
}

// One weight drives both position and rotation of a hand, so 0.5 applies to both alike. The target
// nodes are dereferenced even at weight 0, so both have to be set by then.
void MainPersonIkHandler::OnAnimatorIK(int) {
    engine::Animator& animator = *_animator;
    const float right = avatarToWeight[AvatarGoal::RightHand];
    const float left = avatarToWeight[AvatarGoal::LeftHand];
    animator.SetIKPositionWeight(AvatarGoal::RightHand, right);
    animator.SetIKPositionWeight(AvatarGoal::LeftHand, left);
    animator.SetIKRotationWeight(AvatarGoal::RightHand, right);
    animator.SetIKRotationWeight(AvatarGoal::LeftHand, left);
    animator.SetIKRotation(AvatarGoal::RightHand, _rightHandPosition->Rotation());
    animator.SetIKRotation(AvatarGoal::LeftHand, _leftHandPosition->Rotation());
    animator.SetIKPosition(AvatarGoal::RightHand, _rightHandPosition->Position());
    animator.SetIKPosition(AvatarGoal::LeftHand, _leftHandPosition->Position());
}

}  // namespace Custom::Scripts::Animations
