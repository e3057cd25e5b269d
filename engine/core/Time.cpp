/*
 * Keeps the game clock, whose state lives in the current context, so switching contexts switches
 * clocks. BeginFrame turns a measured frame time into the two deltas and adds the scaled one to
 * the game time; the getters then report the same values until the next frame.
 */
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Context.h"

namespace engine {
namespace {
TimeState& Clock() {
    return Context::Current().time;
}
}  // namespace

float Time::DeltaTime() {
    return Clock().deltaTime;
}
float Time::CallDeltaTime() {
    const TimeState& clock = Clock();
    return clock.inPhysicsStep ? clock.fixedDeltaTime : clock.deltaTime;
}
float Time::GameTime() {
    return static_cast<float>(Clock().gameTime);
}
double Time::GameTimeExact() {
    return Clock().gameTime;
}
double Time::GameTimeForLog() {
    return std::round(Clock().gameTime * 1e6) / 1e6;
}
float Time::FixedDeltaTime() {
    return Clock().fixedDeltaTime;
}
int64_t Time::FrameCount() {
    return Clock().frameCount;
}
int Time::TargetFrameRate() {
    return Clock().targetFrameRate;
}
void Time::SetTargetFrameRate(int fps) {
    Clock().targetFrameRate = fps;
}
void Time::SetFixedDeltaTime(float seconds) {
    // The floor of 0.1 ms keeps the step above zero even when the caller passes zero or a negative
    // number.
    Clock().fixedDeltaTime = std::max(seconds, 1e-4f);
}
float Time::MaxDeltaTime() {
    return Clock().maxDeltaTime;
}
void Time::SetMaxDeltaTime(float seconds) {
    Clock().maxDeltaTime = std::max(seconds, 1e-4f);
}

float Time::TimeScale() {
    return Clock().timeScale;
}
void Time::SetTimeScale(float scale) {
    Clock().timeScale = std::max(scale, 0.0f);
}
float Time::UnscaledDeltaTime() {
    return Clock().unscaledDeltaTime;
}

float Time::BeginFrame(float dt) {
    TimeState& clock = Clock();
    // With the default cap of 0.1, a dt of 0.5 counts as 0.1, and at a time scale of 0.5 deltaTime
    // becomes 0.05. At scale 0 game time stands still while frames still count.
    clock.unscaledDeltaTime = std::clamp(dt, 0.0f, clock.maxDeltaTime);
    // At the normal pace the product is exact, so a game that never slows keeps its frame times bit for bit.
    clock.deltaTime = clock.unscaledDeltaTime * clock.timeScale;
    clock.gameTime += clock.deltaTime;
    ++clock.frameCount;
    return clock.deltaTime;
}

void Time::SetInPhysicsStep(bool inStep) {
    Clock().inPhysicsStep = inStep;
}

}  // namespace engine
