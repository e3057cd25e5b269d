/*
 * Lets animation clips drive game code through two handlers registered by name: one starts the
 * scooter's speed ramp, the other restores the rider's hand grip.
 */
#include "game/Player/PersonAnimationEventListener.h"

#include "engine/anim/AvatarGoal.h"
#include "game/Animations/MainPersonIkHandler.h"
#include "game/Mechanics/Person.h"
#include "game/Mechanics/SpeedController.h"

namespace Custom::Scripts::Player {

void PersonAnimationEventListener::Describe(engine::Fields<PersonAnimationEventListener>& f) {
    f.Field("_person", &PersonAnimationEventListener::_person);
    // The strings are what gets bound, so they must stay in step with the clips' events.
    f.Method("OnPushOff", &PersonAnimationEventListener::OnPushOff);
    f.Method("OnCompleteShake", &PersonAnimationEventListener::OnCompleteShake);
}

void PersonAnimationEventListener::OnPushOff() {
    // Needs a SpeedController to have registered itself before the event arrives.
    Custom::Scripts::Mechanics::SpeedController::Instance->StartMovement();
}

void PersonAnimationEventListener::OnCompleteShake() {
    Custom::Scripts::Animations::MainPersonIkHandler& ik = *_person->IkHandler();
    ik.SetWeight(engine::AvatarGoal::LeftHand, 1);
    ik.SetWeight(engine::AvatarGoal::RightHand, 1);
}

}  // namespace Custom::Scripts::Player
