// Whole-game figures: the shipped game scene driven through the real App loop (the app's registration, asset
// loading and systems), played by the built-in player. Each level is its own benchmark, so the heaviest one
// shows in the table. "update" counters are the game's own frame, "loop" ones the whole pass of the loop with
// the built-in player's decisions, which a real player's finger does not cost:
//   ./scooter_bench --benchmark_filter=BM_GameHeadless          headless: frame cost, speed, start-up, level
//   swap xvfb-run -a -s "-screen 0 1280x1024x24" taskset -c 0,1 ./scooter_bench
//   --benchmark_filter=BM_GameRendered
// bench/game.sh runs both and the peak-memory runs; docs/performance.md holds the figures.
// BENCH_FRAME_PERIOD_MS=16.667 runs the frames at a display's rhythm instead of back to back, as a browser's
// animation frames do: a frame that starts after an idle gap finds colder caches and a slower core, so it costs
// more than the same frame in a tight loop, and only a paced run compares with a page's figures.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/App.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/PrefsStore.h"
#include "engine/platform/Services.h"
#include "game/Core/PlayerDataManager.h"
#include "game/GameManager.h"
#include "game/UIManager.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Game::Scripts::Core::PlayerDataManager;

// Bounds on a level run, in game seconds: a level that never ends (no finish after the reward count) stops
// this long after its ride, and any level stops at the hard bound.
constexpr double kAfterRideSeconds = 20.0;
constexpr double kLevelBoundSeconds = 300.0;
// Frames allowed for the boot scene and the start tap before a run counts as stuck.
constexpr int kStartFrameBound = 1200;
constexpr double kFrameTime = 1.0 / 60.0;

// The pause between frame starts that BENCH_FRAME_PERIOD_MS asks for; none (back to back) by default.
std::chrono::microseconds FramePeriod() {
    const char* text = std::getenv("BENCH_FRAME_PERIOD_MS");
    const double ms = text ? std::atof(text) : 0.0;
    return std::chrono::microseconds(ms > 0.0 ? static_cast<long>(ms * 1000.0) : 0);
}

double MsSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// CPU time of this thread: a frame's cost without the time the thread waited for a core on a busy machine.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Every thread of the process, the software rasteriser's included.
double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double PeakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// The value below which `fraction` of the samples lie (nearest rank).
double Percentile(std::vector<double> samples, double fraction) {
    if (samples.empty()) return 0.0;
    std::sort(samples.begin(), samples.end());
    const size_t rank = static_cast<size_t>(fraction * static_cast<double>(samples.size() - 1) + 0.5);
    return samples[std::min(rank, samples.size() - 1)];
}

fs::path AssetsDir() {
    return SCOOTER_ASSETS;
}

// The level numbers that play each level file once: the game's lists in order (tutorials first), the bonus
// level, played at the trophy road's last stop, taken at its first stop only.
std::vector<int> LevelNumbers() {
    int files = 0;
    for (const auto& entry : fs::directory_iterator(AssetsDir() / "templates" / "levels"))
        if (entry.path().extension() == ".json") ++files;
    int stops = 0;
    std::ifstream in(AssetsDir() / "scenes" / "game.json");
    const nlohmann::json scene = nlohmann::json::parse(in);
    for (const nlohmann::json& object : scene.at("objects"))
        for (const nlohmann::json& c : object.value("components", nlohmann::json::array()))
            if (c.value("type", "") == "LevelsContainer" && c.contains("_bonusLevel"))
                stops = c.value("_roadStops", 0);
    std::vector<int> numbers;
    for (int n = 0; static_cast<int>(numbers.size()) < files; ++n)
        if (stops < 1 || n % (stops + 1) != stops || n == stops) numbers.push_back(n);
    return numbers;
}

class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "hop-on-gamebench-XXXXXX").string();
        _path = ::mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& Path() const { return _path; }

private:
    fs::path _path;
};

// A game as the binary runs it, with its own data folder whose saved level number picks the level.
struct Game {
    TempDir data;
    std::unique_ptr<App> app;

    Game(int levelNumber, bool windowed, bool autoplay) {
        engine::PrefsStore prefs;
        if (!prefs.Open(data.Path()).ok || !prefs.SetInt(PlayerDataManager::kLevelKey, levelNumber))
            throw std::runtime_error("cannot write the saved level number");
        prefs.Close();
        Options options;
        options.headless = !windowed;
        options.autoplay = autoplay;
        options.seed = 1;
        // Every frame advances the game by the same step, so a rendered run plays the same level as a
        // headless one and nothing waits for the clock: what is timed is the work.
        options.fixedDt = kFrameTime;
        options.assetsDir = AssetsDir().string();
        options.dataDir = data.Path().string();
        app = std::make_unique<App>(std::move(options));
    }

    engine::Scene& GetScene() { return app->GetScene(); }

    void Step() {
        if (!app->Step())
            throw std::runtime_error("the game stopped (exit code " + std::to_string(app->ExitCode()) + ")");
    }

    bool InGameScene() { return UIManager::Instance.Get() && GameManager::Instance.Get(); }

    UIState State() { return UIManager::Instance->GetCurrentState(); }

    // Runs until the game scene is in play and in `state`.
    void StepUntil(UIState state) {
        for (int i = 0; i < kStartFrameBound; ++i) {
            if (InGameScene() && State() == state) return;
            Step();
        }
        throw std::runtime_error(std::string("the game did not reach ") + ToString(state));
    }
};

struct LevelRun {
    // Wall times per frame: the whole pass of the loop (the built-in player included) and the game's own
    // update.
    std::vector<double> loopMs, updateMs;
    // The same for the frames of the ride itself (the action phase), the busiest part.
    std::vector<double> rideLoopMs, rideUpdateMs;
    std::vector<double> rideLoopCpuMs;     // the ride's loop passes in CPU time of the main thread
    std::vector<double> rideProcessCpuMs;  // the same in CPU time of every thread (a software GL's included)
    double gameSeconds = 0.0;
    double loopTotalMs = 0.0, updateTotalMs = 0.0;
    bool ended = false;
    bool won = false;  // the level ended at its finish, not in a loss
    std::string level;
};

// Plays the level from the start tap until it ends (a win or a loss) or a bound is reached.
LevelRun PlayLevel(Game& game) {
    game.StepUntil(UIState::ActionPhase);
    LevelRun run;
    run.level =
        GameManager::Instance->CurrentLevel() ? GameManager::Instance->CurrentLevel()->Owner().Name() : "";
    const double start = engine::Time::GameTimeExact();
    const int endedBefore = engine::Services::LevelsEnded();
    double rideOver = -1.0;
    const auto period = FramePeriod();
    auto nextFrame = Clock::now();
    while (true) {
        if (period.count() > 0) {
            nextFrame += period;
            std::this_thread::sleep_until(nextFrame);
        }
        const double now = engine::Time::GameTimeExact() - start;
        if (engine::Services::LevelsEnded() > endedBefore) {
            run.ended = true;
            run.won = game.State() != UIState::Lose;
            break;
        }
        if (rideOver < 0.0 && game.State() != UIState::ActionPhase) rideOver = now;
        if (rideOver >= 0.0 && now - rideOver >= kAfterRideSeconds) break;
        if (now >= kLevelBoundSeconds) break;
        const bool riding = rideOver < 0.0;
        const auto t = Clock::now();
        const double cpu = ThreadCpuMs();
        const double processCpu = ProcessCpuMs();
        game.Step();
        const double loop = MsSince(t);
        const double loopCpu = ThreadCpuMs() - cpu;
        const double loopProcessCpu = ProcessCpuMs() - processCpu;
        const double update = std::chrono::duration<double, std::milli>(game.app->LastUpdateTime()).count();
        run.loopMs.push_back(loop);
        run.updateMs.push_back(update);
        run.loopTotalMs += loop;
        run.updateTotalMs += update;
        if (riding) {
            run.rideLoopMs.push_back(loop);
            run.rideUpdateMs.push_back(update);
            run.rideLoopCpuMs.push_back(loopCpu);
            run.rideProcessCpuMs.push_back(loopProcessCpu);
        }
    }
    run.gameSeconds = engine::Time::GameTimeExact() - start;
    return run;
}

void ReportLevel(benchmark::State& state, const LevelRun& run) {
    auto& c = state.counters;
    state.SetIterationTime(run.loopTotalMs / 1000.0);
    state.SetLabel(run.level + (!run.ended ? " (did not end)" : run.won ? "" : " (lost)"));
    c["frames"] = static_cast<double>(run.loopMs.size());
    c["ride_frames"] = static_cast<double>(run.rideLoopMs.size());
    c["update_median_ms"] = Percentile(run.rideUpdateMs, 0.5);
    c["update_p99_ms"] = Percentile(run.rideUpdateMs, 0.99);
    c["loop_median_ms"] = Percentile(run.rideLoopMs, 0.5);
    c["loop_p99_ms"] = Percentile(run.rideLoopMs, 0.99);
    c["loop_cpu_median_ms"] = Percentile(run.rideLoopCpuMs, 0.5);
    c["loop_cpu_p99_ms"] = Percentile(run.rideLoopCpuMs, 0.99);
    c["process_cpu_median_ms"] = Percentile(run.rideProcessCpuMs, 0.5);
    c["level_update_median_ms"] = Percentile(run.updateMs, 0.5);
    c["level_update_p99_ms"] = Percentile(run.updateMs, 0.99);
    c["max_ms"] = Percentile(run.loopMs, 1.0);
    const double frames = static_cast<double>(run.loopMs.size());
    c["fps"] = run.loopTotalMs > 0.0 ? 1000.0 * frames / run.loopTotalMs : 0.0;
    c["x_realtime"] = run.loopTotalMs > 0.0 ? run.gameSeconds / (run.loopTotalMs / 1000.0) : 0.0;
    c["x_realtime_game"] = run.updateTotalMs > 0.0 ? run.gameSeconds / (run.updateTotalMs / 1000.0) : 0.0;
    c["game_s"] = run.gameSeconds;
    c["ended"] = run.ended ? 1 : 0;
    c["won"] = run.won ? 1 : 0;
    c["peak_rss_mb"] = PeakRssMb();
}

// A whole level under the built-in player; range(0) is the level number.
void BM_GameLevel(benchmark::State& state, bool windowed) {
    for (auto _ : state) {
        try {
            Game game(static_cast<int>(state.range(0)), windowed, true);
            if (!game.app->Start()) {
                state.SkipWithError("the game did not start (see the messages above)");
                return;
            }
            ReportLevel(state, PlayLevel(game));
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            return;
        }
    }
}

// Start-up to the first frame of the game scene, the loading screen's wait left out: the set-up (services,
// window, boot scene), the boot scene's first frame, the frame that loads the game scene and the game scene's
// first frame (its level spawned). Counters are medians over the iterations.
void BM_GameStartup(benchmark::State& state, bool windowed) {
    std::vector<double> setup, bootFrame, load, first, total;
    for (auto _ : state) {
        try {
            auto t = Clock::now();
            Game game(0, windowed, false);
            if (!game.app->Start()) {
                state.SkipWithError("the game did not start (see the messages above)");
                return;
            }
            setup.push_back(MsSince(t));
            t = Clock::now();
            game.Step();
            bootFrame.push_back(MsSince(t));
            const std::string boot = game.GetScene().Name();
            double loadMs = 0.0;
            for (int i = 0; i < kStartFrameBound && game.GetScene().Name() == boot; ++i) {
                t = Clock::now();
                game.Step();
                loadMs = MsSince(t);  // the last one is the frame whose end loaded the game scene
            }
            if (game.GetScene().Name() == boot) throw std::runtime_error("the game scene was never loaded");
            load.push_back(loadMs);
            t = Clock::now();
            game.Step();
            first.push_back(MsSince(t));
            total.push_back(setup.back() + bootFrame.back() + load.back() + first.back());
            state.SetIterationTime(total.back() / 1000.0);
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            return;
        }
    }
    state.counters["setup_ms"] = Percentile(setup, 0.5);
    state.counters["boot_frame_ms"] = Percentile(bootFrame, 0.5);
    state.counters["load_ms"] = Percentile(load, 0.5);
    state.counters["first_frame_ms"] = Percentile(first, 0.5);
    state.counters["median_ms"] = Percentile(total, 0.5);
    state.counters["max_ms"] = Percentile(total, 1.0);
}

// Replacing the level in play by the next one, as the end screen does: the spawn of the new level and the
// frame that destroys the old one and gives the new one its first frame.
void BM_GameLevelReplace(benchmark::State& state) {
    std::unique_ptr<Game> game;
    try {
        game = std::make_unique<Game>(0, false, false);
        if (!game->app->Start()) {
            state.SkipWithError("the game did not start (see the messages above)");
            return;
        }
        game->StepUntil(UIState::Start);
        for (int i = 0; i < 10; ++i)
            game->Step();
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    std::vector<int> levels = LevelNumbers();
    if (levels.empty()) levels.push_back(0);
    std::vector<double> spawn, frame, total;
    size_t next = 1;
    for (auto _ : state) {
        // Saving the number syncs to disk; it is the end screen's cost, not the swap's.
        PlayerDataManager::Instance->SetLevelNum(levels[next++ % levels.size()]);
        auto t = Clock::now();
        GameManager::Instance->Init();
        spawn.push_back(MsSince(t));
        t = Clock::now();
        try {
            game->Step();
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            return;
        }
        frame.push_back(MsSince(t));
        total.push_back(spawn.back() + frame.back());
        state.SetIterationTime(total.back() / 1000.0);
    }
    state.counters["spawn_median_ms"] = Percentile(spawn, 0.5);
    state.counters["frame_median_ms"] = Percentile(frame, 0.5);
    state.counters["median_ms"] = Percentile(total, 0.5);
    state.counters["max_ms"] = Percentile(total, 1.0);
}

void RegisterGameBenchmarks() {
    for (const int level : LevelNumbers()) {
        benchmark::RegisterBenchmark("BM_GameHeadlessLevel", BM_GameLevel, false)
            ->Arg(level)
            ->ArgName("level")
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_GameRenderedLevel", BM_GameLevel, true)
            ->Arg(level)
            ->ArgName("level")
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("BM_GameHeadlessStartup", BM_GameStartup, false)
        ->Iterations(5)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_GameRenderedStartup", BM_GameStartup, true)
        ->Iterations(5)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_GameHeadlessLevelReplace", BM_GameLevelReplace)
        ->Iterations(30)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

// Registered before benchmark_main parses the filter; the level count is read from the shipped assets.
[[maybe_unused]] const bool kRegistered = (RegisterGameBenchmarks(), true);

}  // namespace
