#pragma once

#include <cstdint>

namespace engine {

/// The clock of the game: frame time, physics step time, game time and the frame count.
class Time {
public:
    /// Seconds of the current frame (the physics step time inside physics-step calls).
    static float DeltaTime();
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
    /// Back to the start: time 0, frame 0, defaults for the step and the cap.
    static void Reset();

    /// Advances to the next frame by `dt` seconds (capped); used by the scene's frame loop.
    static float BeginFrame(float dt);
    /// Switches DeltaTime to the physics step while physics-step calls run.
    static void SetInPhysicsStep(bool inStep);
};

}  // namespace engine
