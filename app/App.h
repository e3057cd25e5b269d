#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "app/Options.h"

namespace engine {
class Scene;
}

/// Exit codes of the scooter binary.
enum ExitCode { kExitOk = 0, kExitUsage = 1, kExitBadData = 2 };

/// The game application: sets up the services, the scene and its systems from the options, then runs the one
/// main loop (windowed or headless) until a stop condition is met.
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

    /// Sets up the services, the scene and its systems as Run() does; true when frames may follow (false when
    /// the set-up failed or the options asked for a run without frames: ExitCode() says which).
    bool Start();
    /// One pass of the main loop (input, the scene's frame, pictures); false once a stop condition holds or a
    /// scene failed to load.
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
    std::chrono::duration<double> LastUpdateTime() const { return _lastUpdate; }

private:
    struct State;
    int Setup();
    void ReadInput();
    void TakeScreenshots(long frame);
    bool WantsPicture(long frame) const;
    void Pace(std::chrono::steady_clock::time_point frameStart);
    void PreloadAhead(std::chrono::steady_clock::time_point frameStart);
    void ShowLastFrame();
    bool ShouldStop(long frame) const;

    Options _options;
    std::unique_ptr<State> _state;
    int _exitCode = kExitOk;
    std::chrono::duration<double> _lastUpdate{0};
    std::function<void(long, double)> _frameObserver;
};
