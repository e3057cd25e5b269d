/*
 * Records in the routine's promise when it is next due and suspends it; Scene::RunRoutines later
 * compares that with the clock.
 */
#include "engine/core/Routine.h"

#include "engine/core/Time.h"

namespace engine {

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    wait = Wait::Frame;
    resumeFrame = Time::FrameCount() + 1;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitSeconds w) {
    wait = Wait::Time;
    resumeTime = Time::GameTimeExact() + static_cast<double>(w.seconds);
    return {};
}

}  // namespace engine
