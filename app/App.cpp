#include "app/App.h"

#include <SDL.h>

#include <chrono>
#include <random>
#include <cstdio>
#include <iostream>
#include <filesystem>
#include <thread>

#include "app/AutoPlayer.h"
#include "app/Registration.h"
#include "engine/core/Errors.h"
#include "engine/data/Assets.h"
#include "engine/data/DataTools.h"
#include "engine/data/ErrorSink.h"
#include "engine/data/ProjectSettings.h"
#include "engine/data/SceneLoading.h"
#include "engine/debug/Inspector.h"
#include "engine/physics/LayerMatrix.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Audio.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Input.h"
#include "engine/platform/InputScript.h"
#include "engine/platform/PrefsStore.h"
#include "engine/platform/ScriptedPointer.h"
#include "engine/platform/Services.h"
#include "engine/platform/Trace.h"
#include "engine/platform/Window.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UIComponents.h"
#include "engine/ui/UISystem.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/Random.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsSystem.h"
#include "game/GameComponents.h"

namespace fs = std::filesystem;

namespace {
constexpr double kHeadlessFrameTime = 1.0 / 60.0;
// Setup's answer when the run is complete without a loop (--check-data, --bake-data).
constexpr int kExitDone = -1;

engine::LayerMatrix LayerMatrixOf(const engine::ProjectSettings& project) {
    engine::LayerMatrix m;
    for (int a = 0; a < engine::LayerMatrix::kLayerCount; ++a)
        for (int b = a; b < engine::LayerMatrix::kLayerCount; ++b) m.Set(a, b, project.CollidesWith(a, b));
    return m;
}

void PrintError(const std::string& message) { std::fprintf(stderr, "scooter: %s\n", message.c_str()); }

// The assets folder's sound bank with its sounds, and for a windowed run the output device too. Null with
// `errors` for a broken bank; null without for a folder that has none, which plays silent. Headless runs
// decide and trace every sound as a windowed one does, and play none.
std::unique_ptr<engine::SoundService> LoadSound(const fs::path& assetsDir, bool openDevice,
                                                engine::ErrorSink& errors) {
    if (!fs::exists(assetsDir / engine::kSoundBankPath)) {
        engine::Log::Info("no sound bank in ", assetsDir.string(), "; playing without sound");
        return nullptr;
    }
    std::unique_ptr<engine::SoundService> audio =
        engine::SoundService::Load((assetsDir / engine::kSoundBankPath).string(), errors);
    if (audio && openDevice) {
        if (std::string why = audio->OpenDevice(); !why.empty())
            engine::Log::Info(why, "; playing on without sound");
    }
    return audio;
}

// Sits between the 3D and the UI draws: world-space canvases are seen through the camera the frame was drawn with
// (shake included).
class WorldCanvasCamera : public engine::System {
public:
    WorldCanvasCamera(engine::Scene& scene, engine::RenderSystem& render) : _scene(scene), _render(render) {}
    void Draw() override {
        engine::UISystem::Of(_scene).SetViewProjection(_render.LastList().camera.ViewProjection());
    }

private:
    engine::Scene& _scene;
    engine::RenderSystem& _render;
};
}  // namespace

struct App::State {
    fs::path assetsDir;
    fs::path dataDir;
    engine::PrefsStore prefs;
    std::unique_ptr<engine::FileAnalytics> analytics;
    std::unique_ptr<engine::GamepadHaptics> haptics;
    std::unique_ptr<engine::SoundService> audio;
    std::unique_ptr<engine::ScriptedPointer> script;
    std::unique_ptr<AutoPlayer> autoplay;
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::Renderer> renderer;
    std::unique_ptr<engine::Inspector> inspector;  // windowed play only: headless runs never make one
    std::unique_ptr<engine::Scene> scene;
    engine::RenderSystem* renderSystem = nullptr;
    // The scenes' assets while their templates are still being loaded ahead (see PreloadAhead), else null.
    std::shared_ptr<engine::Assets> preloading;
    std::string bootScene;
    bool quit = false;
    bool pendingShot = false;
    // A windowed frame is shown (its buffers swapped) late: in the next frame, once the shadow map is queued,
    // so the game's update and that off-screen work overlap the end of this frame's drawing.
    bool swapPending = false;
    long frame = 0;  // frames run so far
    // Start of the frame being run: windowed runs without a fixed step time their frames with it.
    std::chrono::steady_clock::time_point last;
};

App::App(Options options) : _options(std::move(options)), _state(std::make_unique<State>()) {}

App::~App() {
    // The scene's components may still talk to the services while they are destroyed; GL objects go before
    // their context.
    _state->scene.reset();
    _state->inspector.reset();
    _state->renderer.reset();
    _state->window.reset();
    engine::Services::Reset();
    engine::Trace::Instance().Close();
}

int App::Run() {
    try {
        if (Start())
            while (Step()) {
            }
        ShowLastFrame();
        return _exitCode;
    } catch (const engine::FatalError& e) {
        PrintError(e.what());
        return kExitBadData;
    }
}

bool App::Start() {
    const int code = Setup();
    _exitCode = code == kExitDone ? kExitOk : code;
    _state->last = std::chrono::steady_clock::now();
    return code == kExitOk;
}

engine::Scene& App::GetScene() {
    return *_state->scene;
}

void App::SetFrameObserver(std::function<void(long frame, double seconds)> observer) {
    _frameObserver = std::move(observer);
}

int App::Setup() {
    State& s = *_state;
    s.assetsDir = _options.assetsDir.empty() ? fs::path(SCOOTER_SOURCE_DIR) / "assets" : fs::path(_options.assetsDir);

    RegisterAllTypes();
    if (_options.checkData || _options.bakeData) {
        const std::string dir = s.assetsDir.string();
        const int errors = _options.checkData ? engine::CheckData(dir, std::cerr) : engine::BakeData(dir, std::cout);
        return errors == 0 ? kExitDone : kExitBadData;
    }
    engine::ErrorSink projectErrors;
    std::optional<engine::ProjectSettings> project =
        engine::ProjectSettings::Load((s.assetsDir / "project.json").string(), projectErrors);
    if (!project) {
        for (const std::string& e : projectErrors.Reported()) PrintError(e);
        return kExitBadData;
    }
    engine::ProjectSettings::SetCurrent(*project);
    // The scenes' and templates' files are parsed on a worker from here on, while the window opens and the
    // loading screen shows, so loading the game scene finds them ready.
    auto assets = std::make_shared<engine::Assets>(s.assetsDir.string(), *project);
    assets->SetCheckRules(true);
    assets->PrefetchDataFiles();
    engine::Time::Reset();
    engine::Random::Seed(_options.seed.value_or(std::random_device{}()));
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
    engine::ErrorSink soundErrors;
    s.audio = LoadSound(s.assetsDir, !_options.headless, soundErrors);
    if (!soundErrors.Empty()) {
        for (const std::string& e : soundErrors.Messages())
            PrintError(e);
        return kExitBadData;
    }
    engine::Services::Reset();
    engine::Services::SetPrefs(&s.prefs);
    engine::Services::SetAnalytics(s.analytics.get());
    engine::Services::SetHaptics(s.haptics.get());
    engine::Services::SetAudio(s.audio.get());
    engine::Services::SetLevelLimit(_options.levels ? std::optional<int>(*_options.levels) : std::nullopt);

    if (!_options.inputFile.empty()) {
        engine::InputScriptParse parsed = engine::InputScript::Load(_options.inputFile);
        if (!parsed.script) {
            for (const std::string& e : parsed.errors) PrintError(e);
            return kExitBadData;
        }
        s.script = std::make_unique<engine::ScriptedPointer>(std::move(*parsed.script));
    }
    if (_options.autoplay) s.autoplay = std::make_unique<AutoPlayer>();

    // A window whenever pictures are wanted: visible for play, hidden (offscreen) for headless screenshots.
    if (!_options.headless || !_options.screenshots.empty()) {
        engine::WindowConfig config;
        config.size = {_options.windowWidth, _options.windowHeight};
        config.hidden = _options.headless;
        try {
            s.window = std::make_unique<engine::Window>(config);
            s.renderer = std::make_unique<engine::Renderer>();
        } catch (const std::exception& e) {
            PrintError(std::string("cannot open a window with OpenGL 3.3: ") + e.what());
            return kExitBadData;
        }
    }

    if (s.window && !_options.headless) {
        s.renderer->SetBeforeWindowDraw([this] { ShowLastFrame(); });
        try {
            s.inspector = std::make_unique<engine::Inspector>(*s.window);
        } catch (const std::exception& e) {
            engine::Log::Warning(e.what(), "; playing on without it");
        }
    }

    s.scene = std::make_unique<engine::Scene>();
    engine::Time::SetFixedDeltaTime(project->physicsStep);
    engine::PhysicsSystem& physics = engine::PhysicsSystem::Of(*s.scene);
    physics.SetLayerMatrix(LayerMatrixOf(*project));
    physics.World().SetGravity(project->gravity);
    if (project->fallLimit) physics.World().SetFallLimit(*project->fallLimit);
    engine::AnimationSystem::Of(*s.scene);
    s.renderSystem = &s.scene->AddSystem<engine::RenderSystem>(*s.scene, s.renderer.get());
    s.scene->AddSystem<WorldCanvasCamera>(*s.scene, *s.renderSystem);
    engine::UISystem::Of(*s.scene);  // after the 3D, so the UI draws on top

    s.preloading = assets;
    s.bootScene = project->bootScene;
    s.scene->SetSceneLoader(engine::SceneLoaderFor(std::move(assets)));
    if (!s.scene->LoadSceneNow(project->bootScene)) {
        PrintError("the scene \"" + project->bootScene + "\" could not be loaded (see the messages above)");
        return kExitBadData;
    }
    return kExitOk;
}

void App::ReadInput() {
    State& s = *_state;
    engine::PointerState& pointer = engine::Input::MutablePointer();
    if (s.window) {
        for (const engine::WindowEvent& e : s.window->PollEvents()) {
            using T = engine::WindowEvent::Type;
            switch (e.type) {
                case T::Quit: s.quit = true; break;
                case T::KeyDown:
                    if (e.key == engine::Key::Escape && !_options.headless) s.quit = true;
                    if (e.key == engine::Key::F12) s.pendingShot = true;
                    if (e.key == engine::Key::F1 && s.inspector) s.inspector->Toggle();
                    if (e.key == engine::Key::F2 && !_options.headless)
                        engine::DebugDraw::SetEnabled(!engine::DebugDraw::Enabled());
                    break;
                case T::Hidden:
                    engine::Services::Audio().SetPaused(true);
                    break;
                case T::Shown:
                    engine::Services::Audio().SetPaused(false);
                    break;
                // The first touch is the gesture a browser waits for before it lets a page make sound.
                case T::PointerDown:
                    engine::Services::Audio().OnUserGesture();
                    break;
                default: break;
            }
            if (s.script || s.autoplay || _options.headless) continue;  // played runs ignore the real pointer
            if (e.type == T::PointerDown) pointer.Press(e.position.x, e.position.y);
            if (e.type == T::PointerMove) pointer.Move(e.position.x, e.position.y);
            if (e.type == T::PointerUp) pointer.Release();
        }
    } else if (SDL_WasInit(SDL_INIT_EVENTS) != 0) {
        // SDL turns SIGINT and SIGTERM into a quit event in its queue; without a window nothing else reads
        // that queue, so a headless run would go on after being asked to stop.
        SDL_Event e;
        while (SDL_PollEvent(&e) != 0)
            if (e.type == SDL_QUIT) s.quit = true;
    }
    if (s.script) {
        const std::string err = s.script->Update(
            engine::Time::FrameCount() + 1, engine::Time::GameTimeExact(),
            [&s](std::string_view name) -> std::optional<engine::ScreenPoint> {
                const std::optional<engine::Vec2> centre = engine::UISystem::Of(*s.scene).ScreenCenterOf(std::string(name));
                if (!centre) return std::nullopt;
                return engine::ScreenPoint{centre->x, centre->y};
            },
            pointer);
        if (!err.empty()) engine::Log::Warning(err);
    }
    if (s.autoplay) s.autoplay->Update(*s.scene, pointer);
}

bool App::WantsPicture(long frame) const {
    if (!_state->renderer) return false;
    if (!_options.headless) return true;
    for (const auto& shot : _options.screenshots)
        if (shot.frame == frame) return true;
    return false;
}

void App::TakeScreenshots(long frame) {
    State& s = *_state;
    if (!s.renderer) return;
    for (const auto& shot : _options.screenshots) {
        if (shot.frame != frame) continue;
        if (!s.renderer->SaveScreenshot(shot.file)) engine::Log::Error("cannot write the screenshot ", shot.file);
    }
    if (s.pendingShot) {
        s.pendingShot = false;
        const std::string name = "screenshot-" + std::to_string(frame) + ".png";
        if (s.renderer->SaveScreenshot(name)) engine::Log::Info("saved ", name);
    }
}

bool App::ShouldStop(long frame) const {
    if (_state->quit || engine::Services::QuitRequested()) return true;
    if (_options.frames && frame >= *_options.frames) return true;
    if (_options.seconds && engine::Time::GameTimeExact() + 1e-9 >= *_options.seconds) return true;
    return false;
}

// While the boot scene shows its loading screen, the templates are loaded ahead of the game scene, which then
// finds them in the store instead of loading them all in one frame. Each frame loads one, and a windowed frame
// more while the time it has left before its next frame is due would hold another like the last.
void App::PreloadAhead(std::chrono::steady_clock::time_point frameStart) {
    State& s = *_state;
    if (!s.preloading) return;
    if (s.scene->Name() != s.bootScene) {
        s.preloading.reset();  // past the loading screen, scenes load what they need themselves
        return;
    }
    const int fps = engine::Time::TargetFrameRate();
    const auto due = frameStart + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                      std::chrono::duration<double>(fps > 0 ? 1.0 / fps : 0.0));
    const bool fillFrame = !_options.headless && fps > 0;
    auto t = std::chrono::steady_clock::now();
    std::chrono::steady_clock::duration last{};  // what the last template took
    do {
        if (!s.preloading->PreloadTemplate()) {
            s.preloading.reset();
            return;
        }
        const auto now = std::chrono::steady_clock::now();
        last = now - t;
        t = now;
    } while (fillFrame && t + last < due);
}

void App::ShowLastFrame() {
    State& s = *_state;
    if (!s.swapPending || !s.window) return;
    s.swapPending = false;
    s.window->SwapBuffers();
}

// Vsync usually paces the loop; where it does not (some drivers, a hidden window), sleep off the rest of the frame.
// A frame with time to spare is shown before the wait, not after it: showing it late only pays while the next
// frame's work can overlap its drawing.
void App::Pace(std::chrono::steady_clock::time_point frameStart) {
    const int fps = engine::Time::TargetFrameRate();
    if (fps <= 0) return;
    const auto budget = std::chrono::duration<double>(1.0 / fps);
    if (std::chrono::steady_clock::now() - frameStart >= budget) return;
    ShowLastFrame();
    const auto spent = std::chrono::steady_clock::now() - frameStart;
    if (spent < budget) std::this_thread::sleep_for(budget - spent - std::chrono::microseconds(500));
}

bool App::Step() {
    State& s = *_state;
    if (ShouldStop(s.frame)) return false;
    const auto frameStart = std::chrono::steady_clock::now();
    double dt = kHeadlessFrameTime;
    if (_options.fixedDt) {
        dt = *_options.fixedDt;
    } else if (!_options.headless) {
        const auto now = std::chrono::steady_clock::now();
        dt = std::chrono::duration<double>(now - s.last).count();
        s.last = now;
    }
    // Pointer events happen at the start of the frame they belong to; the pointer forgets last frame's edges.
    engine::Input::MutablePointer().BeginFrame();
    ReadInput();
    engine::UISystem::Of(*s.scene).ProcessPointer(engine::Input::Pointer());
    const long number = s.frame + 1;
    const bool draw = WantsPicture(number);
    if (s.window) {
        const engine::PixelRect vp = s.window->GameViewport();
        s.renderSystem->SetImageSize({vp.width, vp.height});
        // A window the game fills exactly is drawn into in place; a letterboxed one gets a copy.
        if (s.renderer) s.renderer->DrawIntoWindow(!_options.headless && s.window->GameFillsWindow());
    }
    const auto updateStart = std::chrono::steady_clock::now();
    s.scene->Frame(static_cast<float>(dt), draw);
    _lastUpdate = std::chrono::steady_clock::now() - updateStart;
    s.frame = number;
    if (s.scene->LoadFailed()) {
        PrintError("the scene \"" + s.scene->FailedName() + "\" could not be loaded (see the messages above)");
        _exitCode = kExitBadData;
        return false;
    }
    if (draw) {
        TakeScreenshots(s.frame);
        if (!_options.headless) {
            s.renderer->Present(s.window->GameViewport(), s.window->DrawableSize());
            if (s.inspector) s.inspector->Draw(*s.scene);
            s.swapPending = true;  // Present has shown the last one
        }
    }
    PreloadAhead(frameStart);
    // Observers time the work, not the wait for the next frame.
    if (_frameObserver)
        _frameObserver(s.frame, std::chrono::duration<double>(std::chrono::steady_clock::now() - frameStart).count());
    if (draw && !_options.headless) Pace(frameStart);
    return true;
}
