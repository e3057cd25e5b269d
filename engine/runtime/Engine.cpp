#include "engine/runtime/Engine.h"

#include <algorithm>
#include <random>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/data/Assets.h"
#include "engine/data/ErrorSink.h"
#include "engine/data/ProjectSettings.h"
#include "engine/data/SceneLoading.h"
#if !defined(__EMSCRIPTEN__)
#include "engine/debug/Inspector.h"  // the page has no desktop GUI library to draw it with
#endif
#include "engine/physics/LayerMatrix.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Audio.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Input.h"
#include "engine/platform/InputScript.h"
#include "engine/platform/PrefsStore.h"
#include "engine/platform/QuitSignal.h"
#include "engine/platform/ScriptedPointer.h"
#include "engine/platform/Services.h"
#include "engine/platform/Trace.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/Objects.h"
#include "engine/ui/UISystem.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace engine {
namespace {

constexpr double kHeadlessFrameTime = 1.0 / 60.0;

LayerMatrix LayerMatrixOf(const ProjectSettings& project) {
    LayerMatrix m;
    for (int a = 0; a < LayerMatrix::kLayerCount; ++a)
        for (int b = a; b < LayerMatrix::kLayerCount; ++b)
            m.Set(a, b, project.CollidesWith(a, b));
    return m;
}

// Sits between the 3D and the UI draws: world-space canvases are seen through the camera the frame was drawn
// with (shake included).
class WorldCanvasCamera : public System {
public:
    WorldCanvasCamera(Scene& scene, RenderSystem& render) : _scene(scene), _render(render) {}
    void Draw() override {
        UISystem::Of(_scene).SetViewProjection(_render.LastList().camera.ViewProjection());
    }

private:
    Scene& _scene;
    RenderSystem& _render;
};

std::string NotLoaded(const std::string& scene) {
    return "the scene \"" + scene + "\" could not be loaded (see the messages above)";
}

}  // namespace

Engine::Engine(EngineConfig config) : _config(std::move(config)) {}

Engine::~Engine() {
    // The scene's components may still talk to the services while they are destroyed; GL objects go before
    // their context. The services and the trace go with the engine's context after that.
    _scene.reset();
#if !defined(__EMSCRIPTEN__)
    _inspector.reset();
#endif
    _renderer.reset();
    _window.reset();
    // What the last frames saved lands, and is traced, before the trace closes.
    if (_prefs) _prefs->Flush();
    Trace::Instance().Close();
}

bool Engine::Fail(std::string message) {
    _errors.push_back(std::move(message));
    return false;
}

bool Engine::Start() {
    if (!LoadProject() || !OpenServices() || !OpenInputScript() || !OpenWindow()) return false;
    BuildScene();
    if (!_scene->LoadSceneNow(_bootScene)) return Fail(NotLoaded(_bootScene));
    _last = std::chrono::steady_clock::now();
    return true;
}

bool Engine::LoadProject() {
    ErrorSink projectErrors;
    std::optional<ProjectSettings> project =
        ProjectSettings::Load((_config.assetsDir / "project.json").string(), projectErrors);
    if (!project) {
        for (const std::string& e : projectErrors.Reported())
            _errors.push_back(e);
        return false;
    }
    ProjectSettings::SetCurrent(*project);
    // The scenes' and templates' files are parsed on a worker from here on, while the window opens and the
    // loading screen shows, so loading the game scene finds them ready.
    _preloading = std::make_shared<Assets>(_config.assetsDir.string(), *project);
    _preloading->SetCheckRules(true);
    _preloading->PrefetchDataFiles();
    _bootScene = project->bootScene;
    Random::Seed(_config.seed.value_or(std::random_device{}()));
    if (_config.fixedDt) Time::SetMaxDeltaTime(std::max(0.1f, static_cast<float>(*_config.fixedDt)));
    Input::SetScreenSize({static_cast<float>(_config.width), static_cast<float>(_config.height)});
    return true;
}

bool Engine::OpenServices() {
    if (!_config.traceFile.empty())
        if (std::string err = Trace::Instance().Open(_config.traceFile); !err.empty()) return Fail(err);
    const std::filesystem::path dataDir = _config.dataDir.empty() ? DefaultDataDir() : _config.dataDir;
    if (dataDir.empty()) return Fail("no data folder: set XDG_DATA_HOME or HOME, or pass --data-dir");
    if (std::string err = PrepareDataDir(dataDir); !err.empty()) return Fail(err);
    _prefs = std::make_unique<PrefsStore>();
    const PrefsOpenResult opened = _prefs->Open(dataDir);
    if (!opened.ok) return Fail(opened.error);
    if (!opened.notice.empty()) Log::Warning(opened.notice);
    // A save's syncs take tens of milliseconds on a slow disk: a shown frame only hands the values on. A
    // headless run shows nothing, and its trace keeps each save in the frame that made it.
    if (!_config.headless) _prefs->WriteBehind();
    _analytics = std::make_unique<FileAnalytics>(dataDir);
#if defined(__EMSCRIPTEN__)
    // A phone's browser has one vibration motor and a call that takes a pulse length.
    _haptics = std::make_unique<PulseHaptics>([](std::uint32_t ms) {
        EM_ASM(
            {
                if (navigator.vibrate) navigator.vibrate($0);
            },
            ms);
    });
#else
    _haptics = std::make_unique<GamepadHaptics>();
#endif
    if (!OpenSound()) return false;
    Services::SetPrefs(_prefs.get());
    Services::SetAnalytics(_analytics.get());
    Services::SetHaptics(_haptics.get());
    Services::SetAudio(_audio.get());
    Services::SetLevelLimit(_config.levels);
    return true;
}

// The assets folder's sound bank with its sounds, and for a visible run the output device too. A folder
// without a bank plays silent; a broken bank is bad data. Headless runs decide and trace every sound as a
// windowed one does, and play none.
bool Engine::OpenSound() {
    const std::filesystem::path bank = _config.assetsDir / kSoundBankPath;
    if (!std::filesystem::exists(bank)) {
        Log::Info("no sound bank in ", _config.assetsDir.string(), "; playing without sound");
        return true;
    }
    ErrorSink errors;
    _audio = SoundService::Load(bank.string(), errors);
    if (!errors.Empty()) {
        for (const std::string& e : errors.Messages())
            _errors.push_back(e);
        return false;
    }
    if (_audio && !_config.headless)
        if (std::string why = _audio->OpenDevice(); !why.empty())
            Log::Info(why, "; playing on without sound");
    return true;
}

bool Engine::OpenInputScript() {
    if (_config.inputFile.empty()) return true;
    InputScriptParse parsed = InputScript::Load(_config.inputFile);
    if (!parsed.script) {
        for (const std::string& e : parsed.errors)
            _errors.push_back(e);
        return false;
    }
    _script = std::make_unique<ScriptedPointer>(std::move(*parsed.script));
    return true;
}

// A window whenever pictures are wanted: visible for play, hidden (offscreen) for headless screenshots.
bool Engine::OpenWindow() {
    if (!_config.pictures) return true;
    WindowConfig config;
    config.size = {_config.width, _config.height};
    config.hidden = _config.headless;
    try {
        _window = std::make_unique<Window>(config);
        ShowBootColor();
        _renderer = std::make_unique<Renderer>();
    } catch (const std::exception& e) {
        return Fail(std::string("cannot open a window with OpenGL 3.3: ") + e.what());
    }
    if (_config.headless) return true;
    _renderer->SetBeforeWindowDraw([this] { ShowFrame(); });
#if !defined(__EMSCRIPTEN__)
    try {
        _inspector = std::make_unique<Inspector>(*_window);
    } catch (const std::exception& e) {
        Log::Warning(e.what(), "; playing on without it");
    }
#endif
    return true;
}

// A visible window shows the loading screen's colour at once: compiling the renderer's shaders, loading the
// boot scene and drawing its first frame take about as long again as opening the window. The browser's page
// shows a loading screen of its own until the first frame.
void Engine::ShowBootColor() {
#if !defined(__EMSCRIPTEN__)
    const Color& c = ProjectSettings::Current().bootColor;
    if (_config.headless || c.a <= 0.0f) return;
    gl::ClearWindow(_window->DrawableSize(), glm::vec4(c.r, c.g, c.b, c.a));
    _window->SwapBuffers();
#endif
}

// The systems run in the order they are added at each step of the frame: physics, animation, the 3D draw,
// the world-space canvases' camera, then the UI, which draws on top.
void Engine::BuildScene() {
    const ProjectSettings& project = ProjectSettings::Current();
    _scene = std::make_unique<Scene>();
    Time::SetFixedDeltaTime(project.physicsStep);
    PhysicsSystem& physics = PhysicsSystem::Of(*_scene);
    physics.SetLayerMatrix(LayerMatrixOf(project));
    physics.World().SetGravity(project.gravity);
    if (project.fallLimit) physics.World().SetFallLimit(*project.fallLimit);
    AnimationSystem::Of(*_scene);
    _renderSystem = &_scene->AddSystem<RenderSystem>(*_scene, _renderer.get());
    _scene->AddSystem<WorldCanvasCamera>(*_scene, *_renderSystem);
    // A scaled 3D scene takes the world-space UI at its own size, then is stretched under the screen UI.
    UISystem::Of(*_scene).SetBetweenCanvases([this] {
        if (_renderer) _renderer->BindGameImage();
    });
    _scene->SetSceneLoader(SceneLoaderFor(_preloading));
}

bool Engine::QuitRequested() const {
    return _quit || Services::QuitRequested();
}

void Engine::RestartClock() {
    _last = std::chrono::steady_clock::now();
}

double Engine::NextDeltaTime() {
    if (_config.fixedDt) return *_config.fixedDt;
    if (_config.headless) return kHeadlessFrameTime;
    const auto now = std::chrono::steady_clock::now();
    const double dt = std::chrono::duration<double>(now - _last).count();
    _last = now;
    return dt;
}

// Steps 2 to 9 of the frame are the scene's (Scene::Frame); step 1, input, is read here first.
bool Engine::Frame(bool draw) {
    const double dt = NextDeltaTime();
    // Pointer events happen at the start of the frame they belong to; the pointer forgets last frame's edges.
    Input::MutablePointer().BeginFrame();
    ReadInput();
    UISystem::Of(*_scene).ProcessPointer(Input::Pointer());
    draw = draw && _renderer;
    if (_window) {
        const PixelRect vp = _window->GameViewport();
        _renderSystem->SetImageSize({vp.width, vp.height});
        // A window the game fills exactly is drawn into in place; a letterboxed one gets a copy.
        if (_renderer) _renderer->DrawIntoWindow(!_config.headless && _window->GameFillsWindow());
    }
    const auto updateStart = std::chrono::steady_clock::now();
    _scene->Frame(static_cast<float>(dt), draw);
    // Everything the frame saved goes to the disk together, while the next frame is made.
    if (_prefs) _prefs->Submit();
    _lastUpdate = std::chrono::steady_clock::now() - updateStart;
    ++_frame;
    if (_scene->LoadFailed()) return Fail(NotLoaded(_scene->FailedName()));
    if (draw) {
        if (_onDrawn) _onDrawn(_frame);
        if (!_config.headless) {
            _renderer->Present(_window->GameViewport(), _window->DrawableSize());
#if !defined(__EMSCRIPTEN__)
            if (_inspector) _inspector->Draw(*_scene);
#endif
            _swapPending = true;  // Present has shown the last one
        }
        WarmUpAfterFirstFrame();
    }
    PreloadOne();
    return true;
}

// The first frame (the loading screen) is shown before the renderer compiles the passes it did not need,
// which the loading screen's time then absorbs.
void Engine::WarmUpAfterFirstFrame() {
    if (_warmedUp) return;
    _warmedUp = true;
    ShowFrame();
    _renderer->WarmUp();
}

void Engine::ReadInput() {
    PointerState& pointer = Input::MutablePointer();
    _keys.clear();
    if (_window) {
        ReadWindowEvents(pointer);
    } else if (QuitSignalled()) {
        _quit = true;
    }
    if (_script) {
        const std::string err = _script->Update(
            Time::FrameCount() + 1, Time::GameTimeExact(),
            [this](std::string_view name) -> std::optional<ScreenPoint> {
                const std::optional<Vec2> centre = UISystem::Of(*_scene).ScreenCenterOf(std::string(name));
                if (!centre) return std::nullopt;
                return ScreenPoint{centre->x, centre->y};
            },
            pointer);
        if (!err.empty()) Log::Warning(err);
    }
    if (_driver) _driver(*_scene, pointer);
}

void Engine::ReadWindowEvents(PointerState& pointer) {
    const bool play = !_config.headless;
    // Played runs (a script, the built-in player, headless) ignore the real pointer.
    const bool realPointer = play && !_script && !_driver;
    for (const WindowEvent& e : _window->PollEvents()) {
        using T = WindowEvent::Type;
        if (e.type == T::Quit) _quit = true;
        // Sound pauses while the window is hidden; the first touch is the gesture a browser waits for before
        // it lets a page make sound.
        if (e.type == T::Hidden) Services::Audio().SetPaused(true);
        if (e.type == T::Shown) Services::Audio().SetPaused(false);
        if (e.type == T::PointerDown) Services::Audio().OnUserGesture();
        if (e.type == T::KeyDown) {
            _keys.push_back(e.key);
            if (e.key == Key::Escape && play) _quit = true;
#if !defined(__EMSCRIPTEN__)
            if (e.key == Key::F1 && _inspector) _inspector->Toggle();
#endif
            if (e.key == Key::F2 && play) DebugDraw::SetEnabled(!DebugDraw::Enabled());
        }
        if (!realPointer) continue;
        if (e.type == T::PointerDown) pointer.Press(e.position.x, e.position.y);
        if (e.type == T::PointerMove) pointer.Move(e.position.x, e.position.y);
        if (e.type == T::PointerUp) pointer.Release();
    }
}

void Engine::ShowFrame() {
    if (!_swapPending || !_window) return;
    _swapPending = false;
    _window->SwapBuffers();
}

// While the boot scene shows its loading screen, the templates are loaded ahead of the game scene, which then
// finds them in the store instead of loading them all in one frame: one each frame, and more while the loop
// has time to spare (PreloadUntil).
void Engine::PreloadOne() {
    if (!_preloading) return;
    if (_scene->Name() != _bootScene) {
        _preloading.reset();  // past the loading screen, scenes load what they need themselves
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    if (!_preloading->PreloadTemplate()) _preloading.reset();
    _lastPreload = std::chrono::steady_clock::now() - start;
}

void Engine::PreloadUntil(std::chrono::steady_clock::time_point due) {
    while (_preloading && std::chrono::steady_clock::now() + _lastPreload < due)
        PreloadOne();
}

}  // namespace engine
