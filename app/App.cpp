#include "app/App.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Input.h"
#include "engine/platform/InputScript.h"
#include "engine/platform/PrefsStore.h"
#include "engine/platform/ScriptedPointer.h"
#include "engine/platform/Services.h"
#include "engine/platform/Trace.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsSystem.h"
#include "game/GameComponents.h"

namespace fs = std::filesystem;

namespace {
constexpr double kHeadlessFrameTime = 1.0 / 60.0;

void PrintError(const std::string& message) { std::fprintf(stderr, "scooter: %s\n", message.c_str()); }
}  // namespace

struct App::State {
    fs::path assetsDir;
    fs::path dataDir;
    engine::PrefsStore prefs;
    std::unique_ptr<engine::FileAnalytics> analytics;
    std::unique_ptr<engine::GamepadHaptics> haptics;
    std::unique_ptr<engine::ScriptedPointer> script;
    std::unique_ptr<engine::Scene> scene;
    bool quit = false;
};

App::App(Options options) : _options(std::move(options)), _state(std::make_unique<State>()) {}

App::~App() {
    // The scene's components may still talk to the services while they are destroyed.
    _state->scene.reset();
    engine::Services::Reset();
    engine::Trace::Instance().Close();
}

int App::Run() {
    try {
        if (int code = Setup(); code != kExitOk) return code;
        return Loop();
    } catch (const engine::FatalError& e) {
        PrintError(e.what());
        return kExitBadData;
    }
}

int App::Setup() {
    State& s = *_state;
    s.assetsDir = _options.assetsDir.empty() ? fs::path(SCOOTER_SOURCE_DIR) / "assets" : fs::path(_options.assetsDir);

    engine::RegisterPhysicsComponents();
    RegisterGameComponents();
    engine::Time::Reset();
    if (_options.fixedDt) engine::Time::SetMaxDeltaTime(std::max(0.1f, static_cast<float>(*_options.fixedDt)));
    engine::Input::Reset();
    engine::Input::SetScreenSize({static_cast<float>(_options.windowWidth), static_cast<float>(_options.windowHeight)});

    if (!_options.traceFile.empty()) {
        if (std::string err = engine::Trace::Instance().Open(_options.traceFile); !err.empty()) {
            PrintError(err);
            return kExitBadData;
        }
    }

    s.dataDir = _options.dataDir.empty() ? engine::DefaultDataDir() : fs::path(_options.dataDir);
    if (s.dataDir.empty()) {
        PrintError("no data folder: set XDG_DATA_HOME or HOME, or pass --data-dir");
        return kExitBadData;
    }
    if (std::string err = engine::PrepareDataDir(s.dataDir); !err.empty()) {
        PrintError(err);
        return kExitBadData;
    }
    const engine::PrefsOpenResult opened = s.prefs.Open(s.dataDir);
    if (!opened.ok) {
        PrintError(opened.error);
        return kExitBadData;
    }
    if (!opened.notice.empty()) engine::Log::Warning(opened.notice);
    s.analytics = std::make_unique<engine::FileAnalytics>(s.dataDir);
    s.haptics = std::make_unique<engine::GamepadHaptics>();
    engine::Services::Reset();
    engine::Services::SetPrefs(&s.prefs);
    engine::Services::SetAnalytics(s.analytics.get());
    engine::Services::SetHaptics(s.haptics.get());
    engine::Services::SetLevelLimit(_options.levels ? std::optional<int>(*_options.levels) : std::nullopt);

    if (!_options.inputFile.empty()) {
        engine::InputScriptParse parsed = engine::InputScript::Load(_options.inputFile);
        if (!parsed.script) {
            for (const std::string& e : parsed.errors) PrintError(e);
            return kExitBadData;
        }
        s.script = std::make_unique<engine::ScriptedPointer>(std::move(*parsed.script));
    }

    s.scene = std::make_unique<engine::Scene>();
    engine::PhysicsSystem::Of(*s.scene);
    return kExitOk;
}

void App::ReadInput() {
    State& s = *_state;
    engine::PointerState& pointer = engine::Input::MutablePointer();
    if (s.script) {
        const std::string err = s.script->Update(
            engine::Time::FrameCount() + 1, engine::Time::GameTimeExact(),
            [](std::string_view) { return std::optional<engine::ScreenPoint>{}; }, pointer);
        if (!err.empty()) engine::Log::Warning(err);
    } else {
        pointer.BeginFrame();
    }
}

void App::TakeScreenshots(long) {}

bool App::ShouldStop(long frame) const {
    if (_state->quit || engine::Services::QuitRequested()) return true;
    if (_options.frames && frame >= *_options.frames) return true;
    if (_options.seconds && engine::Time::GameTimeExact() + 1e-9 >= *_options.seconds) return true;
    return false;
}

int App::Loop() {
    State& s = *_state;
    long frame = 0;
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    while (!ShouldStop(frame)) {
        double dt = kHeadlessFrameTime;
        if (_options.fixedDt) {
            dt = *_options.fixedDt;
        } else if (!_options.headless) {
            const auto now = Clock::now();
            dt = std::chrono::duration<double>(now - last).count();
            last = now;
        }
        ReadInput();
        s.scene->Frame(static_cast<float>(dt), !_options.headless);
        ++frame;
        TakeScreenshots(frame);
    }
    return kExitOk;
}
