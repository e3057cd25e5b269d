#pragma once

#include <map>

#include "engine/anim/AnimatorIKListener.h"
#include "engine/anim/AvatarGoal.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"

namespace engine {
class Animator;
class Node;
}  // namespace engine

namespace Custom::Scripts::Animations {

/// Keeps the driver's hands on the handlebar grips through the animator's hand IK, each hand by its own
/// weight; a shake loosens the grip until the shake clip's end puts it back.
class MainPersonIkHandler : public engine::Component, public engine::AnimatorIKListener {
public:
    /// The left hand's target (a handlebar grip).
    void SetLeftHandPosition(engine::Node& position);
    /// The right hand's target.
    void SetRightHandPosition(engine::Node& position);
    /// Sets the IK weight of one hand.
    void SetWeight(engine::AvatarGoal goal, float weight);
    /// The IK weight of one hand.
    float Weight(engine::AvatarGoal goal) const { return avatarToWeight.at(goal); }

    /// Finds the animator on its object.
    void OnCreate() override;
    /// Pins each hand to its grip by its weight.
    void OnAnimatorIK(int layerIndex) override;

    /// Fields by their code names.
    static void Describe(engine::Fields<MainPersonIkHandler>& f);

private:
    engine::Ref<engine::Animator> _animator;
    engine::Ref<engine::Node> _leftHandPosition;
    engine::Ref<engine::Node> _rightHandPosition;
    std::map<engine::AvatarGoal, float> avatarToWeight{{engine::AvatarGoal::RightHand, 1.0f},
                                                       {engine::AvatarGoal::LeftHand, 1.0f}};
};

}  // namespace Custom::Scripts::Animations
