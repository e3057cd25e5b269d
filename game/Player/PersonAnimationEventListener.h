#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"

namespace Custom::Scripts::Mechanics {
class Person;
}

namespace Custom::Scripts::Player {

/// Receives the events of a person's clips, by their method names.
class PersonAnimationEventListener : public engine::Component {
public:
    /// The push-off clip reached the push: the scooter's speed ramp starts.
    void OnPushOff();
    /// The shake clip has ended: both hands go back onto the handlebar.
    void OnCompleteShake();

    /// Fields and bindable methods by their code names.
    static void Describe(engine::Fields<PersonAnimationEventListener>& f);

private:
    engine::Ref<Custom::Scripts::Mechanics::Person> _person;
};

}  // namespace Custom::Scripts::Player
