#pragma once

#include <cstdint>

namespace engine {

/// What the game clock holds; the current context keeps one (see Context).
struct TimeState {
    float deltaTime = 0;
    double gameTime = 0;
    float fixedDeltaTime = 0.02f;
    float maxDeltaTime = 0.1f;
    int64_t frameCount = 0;
    int targetFrameRate = 60;
    bool inPhysicsStep = false;
    float timeScale = 1;
    float unscaledDeltaTime = 0;
};

/// The clock of the game: frame time, physics step time, game time and the frame count.
class Time {
public:
    /// Seconds of the current frame; physics-step code asks for FixedDeltaTime by name.
    static float DeltaTime();
    /// Seconds the call in progress advances the game by: the physics step while a physics step runs (its
    /// physics-step, trigger and collision calls, and the first step of a routine one of them starts), else
    /// DeltaTime. For the routines that may be started from either kind of call.
    static float CallDeltaTime();
    /// Seconds of game time since the start, at the start of the current frame.
    static float GameTime();
    /// Same as GameTime, in double precision.
    static double GameTimeExact();
    /// Game time rounded to microseconds, for logs and traces (frame times are floats summed in double).
    static double GameTimeForLog();
    /// The fixed physics step in seconds.
    static float FixedDeltaTime();
    /// Frames run so far; the first frame is number 1.
    static int64_t FrameCount();
    /// The frame rate the loop paces itself to in a window.
    static int TargetFrameRate();
    /// Sets the paced frame rate (0 or less: as fast as vsync allows).
    static void SetTargetFrameRate(int fps);
    /// Sets the physics step.
    static void SetFixedDeltaTime(float seconds);
    /// The longest frame time a single frame may advance the game by.
    static float MaxDeltaTime();
    static void SetMaxDeltaTime(float seconds);

    /// How fast game time runs against the frames' own time: 1 normally, below 1 for slow motion. The
    /// frame time, the physics steps, routines, tweens, animation and particles all follow it.
    static float TimeScale();
    /// Sets the time scale from the next frame on (negative values count as 0).
    static void SetTimeScale(float scale);
    /// Seconds of the current frame before the time scale: for what must last a fixed number of frames
    /// whatever the game's pace, such as a slow-motion spell itself.
    static float UnscaledDeltaTime();
    /// Advances to the next frame by `dt` seconds (capped, then scaled); used by the scene's frame loop.
    static float BeginFrame(float dt);
    /// Marks a physics step as running or done; used by the scene's frame loop.
    static void SetInPhysicsStep(bool inStep);
};

}  // namespace engine
