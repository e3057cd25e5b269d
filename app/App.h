#pragma once

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/Options.h"

namespace engine {
class Engine;
class Scene;
}  // namespace engine

class AutoPlayer;
namespace engine {
class ResolutionScale;
}

/// Exit codes of the scooter binary.
enum ExitCode { kExitOk = 0, kExitUsage = 1, kExitBadData = 2 };

/// The desktop application: turns the options into the engine's set-up, adds the built-in player, and runs
/// the desktop loop around the engine's frame (stop conditions, screenshots, pacing) until a stop condition
/// is met.
class App {
public:
    explicit App(Options options);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    /// Runs to the end; returns the process exit code.
    int Run();
    /// Called after every frame with its number and the seconds it took before any pacing (benchmarks time
    /// the game through this).
    void SetFrameObserver(std::function<void(long frame, double seconds)> observer);

    // The same run a frame at a time, for tools that measure or watch it (benchmarks): Start(), then Step()
    // until it answers false, then ExitCode(). Data errors are thrown as engine::FatalError, not turned into
    // exit codes.

    /// Sets up the engine as Run() does; true when frames may follow (false when the set-up failed or the
    /// options asked for a run without frames: ExitCode() says which).
    bool Start();
    /// One pass of the desktop loop (the engine's frame, screenshots, pacing); false once a stop condition
    /// holds or a scene failed to load.
    bool Step();
    /// Forgets the time since the last frame, so the first frame after a pause (a hidden page) does not play
    /// it.
    void RestartClock();
    /// The process exit code of the run so far.
    int ExitCode() const { return _exitCode; }
    /// The scene in play; only after Start() answered true.
    engine::Scene& GetScene();
    /// Wall time of the scene's own frame in the last Step (the game's update, and its drawing when drawn),
    /// without reading input and handing it to the UI, the built-in player and presenting the picture.
    std::chrono::duration<double> LastUpdateTime() const;

private:
    int Setup();
    void NoteKeys();
    void TakeScreenshots(long frame);
    bool WantsPicture(long frame) const;
    void Pace(std::chrono::steady_clock::time_point frameStart);
    bool ShouldStop() const;
    void SetUpSceneScale();
    void NoteLastFrame(std::chrono::steady_clock::time_point frameStart);

    Options _options;
    std::unique_ptr<engine::Engine> _engine;
    std::unique_ptr<AutoPlayer> _autoplay;
    bool _pendingShot = false;
    int _exitCode = kExitOk;
    std::function<void(long, double)> _frameObserver;
    // The 3D scene's scale when it follows the frame time; null when it is fixed.
    std::unique_ptr<engine::ResolutionScale> _autoScale;
    // The last drawn frame: when it started, and how long of it the loop waited or loaded ahead by choice.
    std::optional<std::chrono::steady_clock::time_point> _lastDrawnStart;
    std::chrono::steady_clock::duration _lastIdle{};
    // When the frame after the last paced one is due.
    std::optional<std::chrono::steady_clock::time_point> _nextDue;
    std::ofstream _frameTimes;
};
