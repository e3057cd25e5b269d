#pragma once

#include <functional>
#include <glm/vec2.hpp>
#include <string>
#include <vector>

struct SDL_Window;
union SDL_Event;

namespace engine {

/// Settings a window is opened with.
struct WindowConfig {
    /// Game image size in pixels; the window opens at this size and the game keeps its aspect ratio.
    glm::ivec2 size{540, 960};
    /// Title shown by the desktop.
    std::string title = "Hop On";
    /// No visible window: renders offscreen (no X server needed) for headless runs with pictures.
    bool hidden = false;
    /// Wait for the display's refresh on swap; ignored when hidden.
    bool vsync = true;
    /// Whether the user may resize the window.
    bool resizable = true;
};

/// A rectangle in pixels.
struct PixelRect {
    /// Left edge.
    int x = 0;
    /// Top edge (window convention) or bottom edge (GL convention), as stated where it is used.
    int y = 0;
    /// Width.
    int width = 0;
    /// Height.
    int height = 0;
};

/// Keys the engine itself listens to.
enum class Key { F1, F2, F12, Escape };

/// One thing that happened to the window since the last pump.
struct WindowEvent {
    /// What happened.
    enum class Type { Quit, Resize, PointerDown, PointerMove, PointerUp, KeyDown, Hidden, Shown };
    /// What happened.
    Type type = Type::Quit;
    /// Pointer position in game-image pixels, origin top left (pointer events only).
    glm::vec2 position{0.0f};
    /// The key pressed (KeyDown only).
    Key key = Key::Escape;
    /// (Hidden and Shown: the window, or the page holding it, went out of sight or came back.)
    /// New drawable size in pixels (Resize only).
    glm::ivec2 size{0};
};

/// An SDL window with an OpenGL 3.3 core context; the game image is letterboxed into it at a fixed aspect
/// ratio.
class Window {
public:
    /// Opens the window and makes its GL context current; throws std::runtime_error when that is impossible.
    explicit Window(const WindowConfig& config = {});
    /// Closes the window and its context.
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Reads every pending event; pointer positions are mapped into the game image.
    std::vector<WindowEvent> PollEvents();
    /// Shows the frame drawn into the default framebuffer.
    void SwapBuffers();

    /// The game image's logical size (the size pointer positions and the camera's screen use).
    glm::ivec2 GameSize() const { return _gameSize; }
    /// The size of the default framebuffer in pixels.
    glm::ivec2 DrawableSize() const;
    /// Where the game image sits in the default framebuffer, in GL convention (y from the bottom).
    PixelRect GameViewport() const;
    /// Whether the game's viewport is the whole drawable (no letterbox bars).
    bool GameFillsWindow() const;
    /// Resizes the window (the game image's logical size stays).
    void SetSize(glm::ivec2 size);
    /// True when the window is hidden and renders offscreen.
    bool Hidden() const { return _hidden; }
    /// Name of the SDL video driver in use ("x11", "offscreen", ...).
    std::string VideoDriver() const;
    /// The SDL window (for tools drawn over the game, such as the debug inspector).
    SDL_Window* Handle() const { return _window; }
    /// The window's GL context.
    void* GLContext() const { return _context; }
    /// Sees every raw event before the game does; an event it returns true for never reaches the game.
    using EventFilter = std::function<bool(const SDL_Event&)>;
    /// Sets the filter (an empty one lets everything through).
    void SetEventFilter(EventFilter filter) { _filter = std::move(filter); }

    /// The largest rectangle of the game's aspect ratio centred in a drawable of the given size (y from the
    /// top).
    static PixelRect Letterbox(glm::ivec2 drawable, glm::ivec2 game);
    /// Maps a point in window pixels (origin top left) into game-image pixels through the letterbox.
    static glm::vec2 WindowToGame(glm::vec2 windowPoint, glm::ivec2 windowSize, glm::ivec2 game);

private:
    bool Open(const WindowConfig& config, std::string& error);
    glm::vec2 MapPointer(glm::vec2 windowPoint) const;
    // The game's event for one SDL event, if it makes one (a left button, the first finger, the keys the game
    // knows).
    bool Translate(const SDL_Event& e, WindowEvent& out);
    // The window's own changes: a new size, out of sight, back in sight.
    bool TranslateWindow(const SDL_Event& e, WindowEvent& out);
    bool TranslateMouse(const SDL_Event& e, WindowEvent& out);
    bool TranslateFinger(const SDL_Event& e, WindowEvent& out);
    static bool TranslateKey(const SDL_Event& e, WindowEvent& out);

    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    glm::ivec2 _gameSize{540, 960};
    bool _hidden = false;
    bool _pointerDown = false;
    long long _finger = -1;
    EventFilter _filter;
};

}  // namespace engine
