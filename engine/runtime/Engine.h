#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Context.h"
#include "engine/platform/Pointer.h"
#include "engine/platform/Window.h"

namespace engine {

class Assets;
class FileAnalytics;
class Haptics;
class Inspector;
class PrefsStore;
class RenderSystem;
class Renderer;
class Scene;
class ScriptedPointer;
class SoundService;

/// What a run of the engine is set up with; the app fills it from its command line, another platform from
/// wherever it keeps such things.
struct EngineConfig {
    /// The assets folder (project.json, scenes, templates).
    std::filesystem::path assetsDir;
    /// Where saved progress and analytics live; empty: the default data folder.
    std::filesystem::path dataDir;
    /// Seed of the random generator; none: a fresh one each run.
    std::optional<std::uint32_t> seed;
    /// Every frame advances by exactly this many seconds; none: 1/60 headless, the wall clock in a window.
    std::optional<double> fixedDt;
    /// The game image in pixels (the window's, or the headless screen's).
    int width = 540;
    int height = 960;
    /// No visible window: the same frame, with nothing shown and the real pointer ignored.
    bool headless = false;
    /// A window (hidden when headless) is opened so frames can be drawn.
    bool pictures = false;
    /// The trace file; empty: no trace.
    std::string traceFile;
    /// Scripted pointer input (JSON lines); empty: none.
    std::string inputFile;
    /// The run asks to quit once this many levels have ended.
    std::optional<int> levels;
};

/// The engine of one run: owns the context (clock, input, random generator, trace, project settings and
/// services), the window and renderer, and the scene with its systems, and runs the frame. Start() once, then
/// Frame() once per frame from whatever loop the platform has: the desktop loop paces and takes screenshots
/// around it, a browser calls it from its animation-frame callback. Frame() never blocks, sleeps or paces.
class Engine {
public:
    /// Reads the current pointer and may move it (the built-in player); called in the frame's input step.
    using PointerDriver = std::function<void(Scene&, PointerState&)>;

    /// An engine whose context is current from now until it is destroyed; nothing is loaded yet.
    explicit Engine(EngineConfig config);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// Loads the project settings, opens the trace, the saved progress, analytics and haptics, the window and
    /// renderer when pictures are wanted, builds the scene and its systems and loads the boot scene. False
    /// when any of it failed: Errors() says why, one line each.
    bool Start();
    /// One frame: input, the scene's frame (drawn when `draw` and there is a renderer), the picture shown in
    /// a visible window, one template loaded ahead. False once a scene failed to load (Errors() says which).
    bool Frame(bool draw);

    /// Why Start or Frame failed.
    const std::vector<std::string>& Errors() const { return _errors; }
    /// True once the window was closed, Escape pressed in play, or the game asked to quit.
    bool QuitRequested() const;
    /// Frames run so far.
    long FrameNumber() const { return _frame; }
    /// Keys pressed during the last frame's input step (the app binds its own, such as screenshots).
    const std::vector<Key>& KeysPressed() const { return _keys; }
    /// Called after a frame is drawn and before it is shown, with its number (screenshots read it here).
    void SetOnDrawn(std::function<void(long frame)> onDrawn) { _onDrawn = std::move(onDrawn); }
    /// Moves the pointer instead of the real one (the built-in player); scripted input comes first.
    void SetPointerDriver(PointerDriver driver) { _driver = std::move(driver); }

    /// Forgets the time since the last frame, so the first frame after a pause (a hidden page) does not play
    /// it.
    void RestartClock();
    /// Shows the frame drawn last if it is not shown yet: a visible window swaps late, once the next frame's
    /// off-screen work is queued, or before the loop waits.
    void ShowFrame();
    /// Keeps loading templates ahead while the loading screen shows and another would end before `due`.
    void PreloadUntil(std::chrono::steady_clock::time_point due);

    /// The scene in play; only after Start() answered true.
    Scene& GetScene() { return *_scene; }
    /// The renderer, or null when nothing is drawn.
    Renderer* GetRenderer() { return _renderer.get(); }
    /// The window, or null when there is none.
    Window* GetWindow() { return _window.get(); }
    /// The engine's context.
    Context& GetContext() { return _context; }
    /// Wall time of the scene's own frame in the last Frame (its update, and its drawing when drawn).
    std::chrono::duration<double> LastUpdateTime() const { return _lastUpdate; }

private:
    bool Fail(std::string message);
    bool LoadProject();
    bool OpenServices();
    bool OpenSound();
    bool OpenInputScript();
    bool OpenWindow();
    void ShowBootColor();
    void BuildScene();
    double NextDeltaTime();
    void ReadInput();
    void WarmUpAfterFirstFrame();
    void ReadWindowEvents(PointerState& pointer);
    void PreloadOne();

    Context _context;
    ContextScope _scope{_context};
    EngineConfig _config;
    std::vector<std::string> _errors;
    std::unique_ptr<PrefsStore> _prefs;
    std::unique_ptr<FileAnalytics> _analytics;
    std::unique_ptr<Haptics> _haptics;
    std::unique_ptr<SoundService> _audio;  // null without a sound bank: the game plays silent
    std::unique_ptr<ScriptedPointer> _script;
    std::unique_ptr<Window> _window;
    std::unique_ptr<Renderer> _renderer;
#if !defined(__EMSCRIPTEN__)
    std::unique_ptr<Inspector> _inspector;  // windowed play only: headless runs never make one
#endif
    std::unique_ptr<Scene> _scene;
    RenderSystem* _renderSystem = nullptr;
    // The scenes' assets while their templates are still being loaded ahead (see PreloadOne), else null.
    std::shared_ptr<Assets> _preloading;
    std::chrono::steady_clock::duration _lastPreload{};  // what the last template loaded ahead took
    std::string _bootScene;
    PointerDriver _driver;
    std::function<void(long)> _onDrawn;
    std::vector<Key> _keys;
    bool _quit = false;
    bool _swapPending = false;
    // Whether the renderer has compiled its passes (after the first frame drawn, see Frame).
    bool _warmedUp = false;
    long _frame = 0;
    std::chrono::steady_clock::time_point _last;  // start of the last frame, for wall-clock frame times
    std::chrono::duration<double> _lastUpdate{0};
};

}  // namespace engine
