#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "engine/core/Object.h"
#include "engine/debug/FrameTimes.h"

union SDL_Event;

namespace engine {

class Component;
class Scene;
class SceneObject;
class Window;
struct FieldInfo;

/// The debug inspector drawn over a game window: the scene tree with the objects' active flags, the
/// selected object's pose and each component's described fields (edited through FieldEdit, so every change
/// calls the component's OnEdit), the editor-guide switch and a graph of recent frame times. Hidden until
/// toggled; only ever made for a visible window, never in a headless run.
class Inspector {
public:
    /// Sets up the UI library on the window's GL context and starts filtering its events; hidden at first.
    explicit Inspector(Window& window);
    /// Stops filtering the window's events and frees the UI library's GL objects (the context must still
    /// be current).
    ~Inspector();
    Inspector(const Inspector&) = delete;
    Inspector& operator=(const Inspector&) = delete;

    /// Whether the panels are shown.
    bool Visible() const { return _visible; }
    /// Shows or hides the panels.
    void Toggle() { _visible = !_visible; }
    /// Records the frame's time and, when shown, draws the panels over the whole window (after the game
    /// image has been presented, before the buffers are swapped).
    void Draw(Scene& scene);

private:
    bool HandleEvent(const SDL_Event& event);
    void DrawPanel(Scene& scene);
    void DrawFrameGraph();
    void DrawTree(SceneObject& object);
    void DrawSelection();
    void DrawComponent(Component& component);
    void DrawField(Component& component, const FieldInfo& field);

    Window& _window;
    bool _visible = false;
    FrameTimes _times;
    std::optional<std::chrono::steady_clock::time_point> _lastFrame;
    Ref<SceneObject> _selected;
    // The last refused edit and the field it was for, shown under that field; only compared, never followed.
    struct ErrorSite {
        const Component* component = nullptr;
        const FieldInfo* field = nullptr;
    };
    ErrorSite _errorAt;
    std::string _error;
};

}  // namespace engine
