#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "app/Options.h"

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

private:
    struct State;
    int Setup();
    int Loop();
    void ReadInput();
    void TakeScreenshots(long frame);
    bool WantsPicture(long frame) const;
    void Pace(std::chrono::steady_clock::time_point frameStart) const;
    bool ShouldStop(long frame) const;

    Options _options;
    std::unique_ptr<State> _state;
    std::function<void(long, double)> _frameObserver;
};
