#include "app/App.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <thread>

#include "app/AutoPlayer.h"
#include "app/Registration.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/DataTools.h"
#include "engine/platform/Audio.h"
#include "engine/render/Renderer.h"
#include "engine/render/ResolutionScale.h"
#include "engine/runtime/Engine.h"

namespace fs = std::filesystem;

namespace {
// Setup's answer when the run is complete without a loop (--check-data, --bake-data).
constexpr int kExitDone = -1;

void PrintError(const std::string& message) {
    std::fprintf(stderr, "scooter: %s\n", message.c_str());
}

engine::EngineConfig ConfigOf(const Options& o) {
    engine::EngineConfig c;
    c.assetsDir = o.assetsDir.empty() ? fs::path(SCOOTER_SOURCE_DIR) / "assets" : fs::path(o.assetsDir);
    c.dataDir = o.dataDir;
    c.seed = o.seed;
    c.fixedDt = o.fixedDt;
    c.width = o.windowWidth;
    c.height = o.windowHeight;
    c.headless = o.headless;
    c.pictures = !o.headless || !o.screenshots.empty();
    c.traceFile = o.traceFile;
    c.inputFile = o.inputFile;
    c.levels = o.levels;
    return c;
}

// --check-data's look at the sound bank and every file it names, as the game loads them at start (a folder
// without one is silent).
void CheckSoundBank(const std::string& assetsDir, engine::ErrorSink& errors) {
    if (fs::exists(fs::path(assetsDir) / engine::kSoundBankPath))
        engine::SoundService::Load((fs::path(assetsDir) / engine::kSoundBankPath).string(), errors);
}
}  // namespace

App::App(Options options)
    : _options(std::move(options)), _engine(std::make_unique<engine::Engine>(ConfigOf(_options))) {}

App::~App() = default;

int App::Run() {
    try {
        if (Start())
            while (Step()) {
            }
        _engine->ShowFrame();
        return _exitCode;
    } catch (const engine::FatalError& e) {
        PrintError(e.what());
        return kExitBadData;
    }
}

bool App::Start() {
    const int code = Setup();
    _exitCode = code == kExitDone ? kExitOk : code;
    return code == kExitOk;
}

void App::RestartClock() {
    _engine->RestartClock();
}

engine::Scene& App::GetScene() {
    return _engine->GetScene();
}

std::chrono::duration<double> App::LastUpdateTime() const {
    return _engine->LastUpdateTime();
}

void App::SetFrameObserver(std::function<void(long frame, double seconds)> observer) {
    _frameObserver = std::move(observer);
}

int App::Setup() {
    RegisterAllTypes();
    if (_options.checkData || _options.bakeData) {
        const std::string dir = ConfigOf(_options).assetsDir.string();
        const int errors =
            _options.checkData ? engine::CheckData(dir, std::cerr, CheckSoundBank) : engine::BakeData(dir, std::cout);
        return errors == 0 ? kExitDone : kExitBadData;
    }
    if (!_engine->Start()) {
        for (const std::string& e : _engine->Errors())
            PrintError(e);
        return kExitBadData;
    }
    if (_options.autoplay) {
        _autoplay = std::make_unique<AutoPlayer>();
        _engine->SetPointerDriver([this](engine::Scene& scene, engine::PointerState& pointer) {
            _autoplay->Update(scene, pointer);
        });
    }
    _engine->SetOnDrawn([this](long frame) { TakeScreenshots(frame); });
    SetUpSceneScale();
    if (!_options.frameTimesFile.empty()) {
        _frameTimes.open(_options.frameTimesFile);
        if (!_frameTimes) {
            PrintError("cannot write the frame times to " + _options.frameTimesFile);
            return kExitUsage;
        }
    }
    return kExitOk;
}

// A visible window on the wall clock draws its 3D scene at the size that holds the frame rate; fixed steps
// are for runs that must come out the same each time, pictures included, so they keep full size unless told.
void App::SetUpSceneScale() {
    engine::Renderer* renderer = _engine->GetRenderer();
    if (!renderer) return;
    if (_options.renderScale) {
        renderer->SetSceneScale(*_options.renderScale);
        return;
    }
#if !defined(__EMSCRIPTEN__)
    // A browser paces the loop itself and times nothing the game could tell work from waiting by.
    if (!_options.headless && !_options.fixedDt) _autoScale = std::make_unique<engine::ResolutionScale>();
#endif
}

// A frame's busy time runs from its start to the next frame's, less what the loop slept or chose to spend
// loading ahead: the main thread's work and the wait for the rasteriser to finish the picture.
void App::NoteLastFrame(std::chrono::steady_clock::time_point frameStart) {
    if (!_lastDrawnStart) return;
    const double busy = std::chrono::duration<double>(frameStart - *_lastDrawnStart - _lastIdle).count();
    _lastDrawnStart.reset();
    engine::Renderer* renderer = _engine->GetRenderer();
    if (_frameTimes.is_open()) {
        // Microseconds of a clock that counts from the machine's start: six decimals of a second.
        char line[96];
        std::snprintf(line, sizeof line, "%ld %.6f %.3f %.3f\n", _engine->FrameNumber(),
                      std::chrono::duration<double>(frameStart.time_since_epoch()).count(), busy * 1000.0,
                      static_cast<double>(renderer->SceneScale()));
        _frameTimes << line;
    }
    if (!_autoScale) return;
    // Uncapped, the frame still aims at the usual sixty.
    const int fps = engine::Time::TargetFrameRate();
    renderer->SetSceneScale(_autoScale->Update(busy, 1.0 / (fps > 0 ? fps : 60)));
}

bool App::WantsPicture(long frame) const {
    if (!_options.headless) return true;
    for (const auto& shot : _options.screenshots)
        if (shot.frame == frame) return true;
    return false;
}

void App::NoteKeys() {
    for (const engine::Key key : _engine->KeysPressed())
        if (key == engine::Key::F12) _pendingShot = true;
}

void App::TakeScreenshots(long frame) {
    NoteKeys();
    engine::Renderer& renderer = *_engine->GetRenderer();
    for (const auto& shot : _options.screenshots) {
        if (shot.frame != frame) continue;
        if (!renderer.SaveScreenshot(shot.file))
            engine::Log::Error("cannot write the screenshot ", shot.file);
    }
    if (_pendingShot) {
        _pendingShot = false;
        const std::string name = "screenshot-" + std::to_string(frame) + ".png";
        if (renderer.SaveScreenshot(name)) engine::Log::Info("saved ", name);
    }
}

bool App::ShouldStop() const {
    if (_engine->QuitRequested()) return true;
    if (_options.frames && _engine->FrameNumber() >= *_options.frames) return true;
    if (_options.seconds && engine::Time::GameTimeExact() + 1e-9 >= *_options.seconds) return true;
    return false;
}

// Vsync usually paces the loop; where it does not (some drivers, a hidden window), sleep off the rest of the
// frame. A frame with time to spare is shown before the wait, not after it: showing it late only pays while
// the next frame's work can overlap its drawing. Each frame is due a budget after the last one was due, not
// after this one started, so a sleep the host ends late is made up by the next frame instead of costing a
// frame; a loop more than a frame behind starts again from now rather than rushing to catch up.
void App::Pace(std::chrono::steady_clock::time_point frameStart) {
    const int fps = engine::Time::TargetFrameRate();
    if (fps <= 0) return;
    const auto budget =
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(1.0 / fps));
    auto due = _nextDue ? *_nextDue + budget : frameStart + budget;
    if (due <= frameStart) due = frameStart + budget;
    _nextDue = due;
    if (std::chrono::steady_clock::now() >= due) return;
    _engine->ShowFrame();
    const auto sleepStart = std::chrono::steady_clock::now();
    if (sleepStart >= due) return;
    std::this_thread::sleep_until(due - std::chrono::microseconds(500));
    _lastIdle += std::chrono::steady_clock::now() - sleepStart;
}

bool App::Step() {
    if (ShouldStop()) return false;
    const auto frameStart = std::chrono::steady_clock::now();
    NoteLastFrame(frameStart);
    const bool draw = WantsPicture(_engine->FrameNumber() + 1);
    if (!_engine->Frame(draw)) {
        for (const std::string& e : _engine->Errors())
            PrintError(e);
        _exitCode = kExitBadData;
        return false;
    }
    if (!draw) NoteKeys();  // a drawn frame noted them before its screenshots
    // A window fills the time its frame has left with loading ahead.
    const int fps = engine::Time::TargetFrameRate();
    const auto preloadStart = std::chrono::steady_clock::now();
    if (!_options.headless && fps > 0)
        _engine->PreloadUntil(frameStart + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                               std::chrono::duration<double>(1.0 / fps)));
    _lastIdle = std::chrono::steady_clock::now() - preloadStart;
    if (draw && !_options.headless) _lastDrawnStart = frameStart;
    // Observers time the work, not the wait for the next frame.
    if (_frameObserver)
        _frameObserver(_engine->FrameNumber(),
                       std::chrono::duration<double>(std::chrono::steady_clock::now() - frameStart).count());
#if !defined(__EMSCRIPTEN__)
    // The browser calls one Step per animation frame and shows it when the call returns: nothing to wait for.
    if (draw && !_options.headless) Pace(frameStart);
#endif
    return true;
}
