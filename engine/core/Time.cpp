/*
 * Keeps one clock record for the whole program, which the static methods read and write without
 * locking. BeginFrame moves it on once per frame, and SetInPhysicsStep decides whether DeltaTime
 * answers with the frame's time or the fixed step.
 */
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
struct Clock {
    float deltaTime = 0;
    double gameTime = 0;
    float fixedDeltaTime = 0.02f;
    float maxDeltaTime = 0.1f;
    int64_t frameCount = 0;
    int targetFrameRate = 60;
    bool inPhysicsStep = false;
};
Clock g_clock;
}  // namespace

float Time::DeltaTime() {
    return g_clock.inPhysicsStep ? g_clock.fixedDeltaTime : g_clock.deltaTime;
}
float Time::GameTime() {
    return static_cast<float>(g_clock.gameTime);
}
double Time::GameTimeExact() {
    return g_clock.gameTime;
}
double Time::GameTimeForLog() { return std::round(g_clock.gameTime * 1e6) / 1e6; }
float Time::FixedDeltaTime() {
    return g_clock.fixedDeltaTime;
}
int64_t Time::FrameCount() {
    return g_clock.frameCount;
}
int Time::TargetFrameRate() {
    return g_clock.targetFrameRate;
}
void Time::SetTargetFrameRate(int fps) {
    g_clock.targetFrameRate = fps;
}
void Time::SetFixedDeltaTime(float seconds) {
    // The floor of 0.0001 s keeps the step above zero, even for zero or negative input.
    g_clock.fixedDeltaTime = std::max(seconds, 1e-4f);
}
float Time::MaxDeltaTime() {
    return g_clock.maxDeltaTime;
}
void Time::SetMaxDeltaTime(float seconds) {
    g_clock.maxDeltaTime = std::max(seconds, 1e-4f);
}
void Time::Reset() {
    g_clock = Clock{};
}

float Time::BeginFrame(float dt) {
    // Game time grows by the clamped value: with the default cap, a dt of 0.25 counts as 0.1, and
    // a negative one as 0.
    g_clock.deltaTime = std::clamp(dt, 0.0f, g_clock.maxDeltaTime);
    g_clock.gameTime += g_clock.deltaTime;
    ++g_clock.frameCount;
    return g_clock.deltaTime;
}

void Time::SetInPhysicsStep(bool inStep) {
    g_clock.inPhysicsStep = inStep;
}

}  // namespace engine
