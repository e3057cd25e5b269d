/*
 * Opens an SDL window with a GL context, turns SDL events into the game's own, and fits the game
 * image into whatever size the window has. PollEvents offers each event to the filter, then
 * Translate passes it to a handler by kind; the mouse and finger handlers share _finger and
 * _pointerDown so that one pointer at a time steers the game. Letterbox is the common geometry:
 * GameViewport flips its result for GL, and WindowToGame undoes it for pointer positions. Drawing
 * counts drawable pixels while pointers count window units, and the two can differ on high-DPI
 * displays.
 */
#include "engine/platform/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "engine/core/Sanitizers.h"

#if SCOOTER_ASAN
#include <sanitizer/lsan_interface.h>
#endif

namespace engine {

namespace {

// SDL needs a video driver to hold these and reads them when the window and context are created,
// so Open calls this between the two.
void SetContextAttributes() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // A window the game image fills exactly takes the 3D scene straight into its own buffers, depth included.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

// The GL driver keeps allocations made while a context is set up until the process ends (it is unloaded
// first, so they read as leaks); leak checking skips them, and only them.
struct DriverAllocations {
#if SCOOTER_ASAN
    // Disabling is counted per thread, so each call needs its enable on the same thread; the
    // object's scope pairs them.
    DriverAllocations() {
        __lsan_disable();
    }
    ~DriverAllocations() {
        __lsan_enable();
    }
#endif
};

}  // namespace

#if SCOOTER_ASAN
// The GL driver's worker threads get bookkeeping from the sanitizer runtime itself that is never released;
// those blocks are the runtime's, not the game's.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer finds this function by its exact C name. Each line is one pattern, matched
    // against the function, source file and module names in a leak's stack.
    return "leak:libubsan.so\n";
}
#endif

// A throw from here skips the destructor, so Open has to undo its own work before it returns
// false.
Window::Window(const WindowConfig& config) : _gameSize(config.size), _hidden(config.hidden) {
    if (config.size.x <= 0 || config.size.y <= 0) throw std::runtime_error("window size must be positive");
    std::string error;
    // A hidden window prefers SDL's offscreen driver (EGL, no X server); when that gives no GL context the
    // default driver is tried with a hidden window, which works under Xvfb.
    const bool driverForced = std::getenv("SDL_VIDEODRIVER") != nullptr;
    // A driver named in the environment is kept, which leaves a single attempt below.
    if (config.hidden && !driverForced) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (Open(config, error)) return;
        // Without the reset the second attempt would ask for the offscreen driver again.
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
    // Open overwrites error, so the first reason is saved to report both; it is empty when there
    // was no first attempt.
    std::string firstError = error;
    if (Open(config, error)) return;
    if (!firstError.empty()) error = firstError + "; " + error;
    throw std::runtime_error("cannot open a window with an OpenGL 3.3 core context: " + error);
}

// On failure undoes its finished steps in reverse order and leaves both handles null, so that it
// can be called again with another driver.
bool Window::Open(const WindowConfig& config, std::string& error) {
    // Declared first so that every return below, failures included, turns leak checking back on.
    [[maybe_unused]] const DriverAllocations driver;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return false;
    }
    // Stops SDL from making mouse events out of touches, which would deliver each touch twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SetContextAttributes();
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
    _window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               config.size.x, config.size.y, flags);
    if (_window == nullptr) {
        error = std::string(SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "?") + ": " +
                SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    _context = SDL_GL_CreateContext(_window);
    if (_context == nullptr) {
        // The message is copied before the clean-up, whose SDL calls could replace it.
        error = std::string(SDL_GetCurrentVideoDriver()) + ": " + SDL_GetError();
        SDL_DestroyWindow(_window);
        _window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    // The version is ten times major plus minor, so 33 means 3.3. Asking needs a current context,
    // which SDL_GL_CreateContext has just provided.
    if (epoxy_gl_version() < 33) {
        error =
            std::string(SDL_GetCurrentVideoDriver()) + ": GL version " + std::to_string(epoxy_gl_version());
        SDL_GL_DeleteContext(_context);
        SDL_DestroyWindow(_window);
        _context = nullptr;
        _window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    // Offscreen frames are read back, never shown, so waiting for a display refresh would only slow them.
    SDL_GL_SetSwapInterval(config.vsync && !config.hidden ? 1 : 0);
    return true;
}

// Reverse order of Open: the context goes before its window. SDL counts starts of the video
// subsystem, so the last call gives back only this window's share.
Window::~Window() {
    if (_context != nullptr) SDL_GL_DeleteContext(_context);
    if (_window != nullptr) SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::vector<WindowEvent> Window::PollEvents() {
    std::vector<WindowEvent> events;
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        // An event taken by the filter is not translated, so it leaves _finger and _pointerDown
        // unchanged too.
        if (_filter && _filter(e)) continue;
        WindowEvent out;
        if (Translate(e, out)) events.push_back(out);
    }
    return events;
}

bool Window::Translate(const SDL_Event& e, WindowEvent& out) {
    switch (e.type) {
        case SDL_QUIT:
            out.type = WindowEvent::Type::Quit;
            return true;
        case SDL_WINDOWEVENT:
            return TranslateWindow(e, out);
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
            return TranslateMouse(e, out);
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            return TranslateFinger(e, out);
        case SDL_KEYDOWN:
            return TranslateKey(e, out);
        // Other events, key releases among them, are read and dropped.
        default:
            return false;
    }
}

bool Window::TranslateWindow(const SDL_Event& e, WindowEvent& out) {
    switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            out.type = WindowEvent::Type::Resize;
            // Asked of the window because the event carries window units, not drawable pixels.
            out.size = DrawableSize();
            return true;
        // A browser reports its page's visibility as these, a desktop its minimising.
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_MINIMIZED:
            out.type = WindowEvent::Type::Hidden;
            return true;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
            out.type = WindowEvent::Type::Shown;
            return true;
        default:
            return false;
    }
}

bool Window::TranslateMouse(const SDL_Event& e, WindowEvent& out) {
    if (e.type == SDL_MOUSEMOTION) {
        // Motion counts with or without a button held, but not while a finger steers.
        if (e.motion.which == SDL_TOUCH_MOUSEID || _finger >= 0) return false;
        out.type = WindowEvent::Type::PointerMove;
        out.position = MapPointer({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
        return true;
    }
    if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
    // A finger is refused while the button is held, so this cannot swallow the release of a press
    // already passed on.
    if (_finger >= 0) return false;
    _pointerDown = e.type == SDL_MOUSEBUTTONDOWN;
    out.type = _pointerDown ? WindowEvent::Type::PointerDown : WindowEvent::Type::PointerUp;
    out.position = MapPointer({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
    return true;
}

bool Window::TranslateFinger(const SDL_Event& e, WindowEvent& out) {
    // Only the first finger steers; a second one is ignored until the first lifts.
    if (e.type == SDL_FINGERDOWN) {
        // The held mouse button locks fingers out just as a finger locks out the mouse, so their
        // downs and ups do not mix.
        if (_finger >= 0 || _pointerDown) return false;
        _finger = static_cast<long long>(e.tfinger.fingerId);
        out.type = WindowEvent::Type::PointerDown;
    } else if (static_cast<long long>(e.tfinger.fingerId) != _finger) {
        // With finger 7 steering, the down of finger 8 is refused above and its motion and lift
        // end here.
        return false;
    } else if (e.type == SDL_FINGERUP) {
        // -1 means no finger is down, which lets the next finger or the mouse take over.
        _finger = -1;
        out.type = WindowEvent::Type::PointerUp;
    } else {
        out.type = WindowEvent::Type::PointerMove;
    }
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    // SDL gives touches as fractions of the window, so they are scaled first: 0.5 across a window
    // 540 wide is 270.
    out.position = MapPointer({e.tfinger.x * static_cast<float>(w), e.tfinger.y * static_cast<float>(h)});
    return true;
}

bool Window::TranslateKey(const SDL_Event& e, WindowEvent& out) {
    // A held key sends repeats; only the first press counts.
    if (e.key.repeat != 0) return false;
    out.type = WindowEvent::Type::KeyDown;
    switch (e.key.keysym.sym) {
        case SDLK_F1:
            out.key = Key::F1;
            return true;
        case SDLK_F2:
            out.key = Key::F2;
            return true;
        case SDLK_F12:
            out.key = Key::F12;
            return true;
        case SDLK_ESCAPE:
            out.key = Key::Escape;
            return true;
        default:
            // The type is already set in out here, but PollEvents discards it on false.
            return false;
    }
}

void Window::SwapBuffers() {
    SDL_GL_SwapWindow(_window);
}

glm::ivec2 Window::DrawableSize() const {
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    return {w, h};
}

PixelRect Window::GameViewport() const {
    const glm::ivec2 drawable = DrawableSize();
    PixelRect rect = Letterbox(drawable, _gameSize);
    // Turns the distance from the top into one from the bottom. A 540 by 960 game in a 540 by 963
    // drawable has 1 spare row above and 2 below, so y goes from 1 to 963 - 1 - 960 = 2.
    rect.y = drawable.y - rect.y - rect.height;
    return rect;
}

bool Window::GameFillsWindow() const {
    const glm::ivec2 drawable = DrawableSize();
    const PixelRect rect = GameViewport();
    // The corner alone is not enough: with one spare column, x is 1 / 2 = 0 while the width is
    // still one short.
    return rect.x == 0 && rect.y == 0 && rect.width == drawable.x && rect.height == drawable.y;
}

void Window::SetSize(glm::ivec2 size) {
    // Takes window units, not drawable pixels.
    SDL_SetWindowSize(_window, size.x, size.y);
}

std::string Window::VideoDriver() const {
    const char* name = SDL_GetCurrentVideoDriver();
    return name != nullptr ? name : "";
}

PixelRect Window::Letterbox(glm::ivec2 drawable, glm::ivec2 game) {
    PixelRect rect;
    // The all-zero rectangle tells WindowToGame that there is nothing to map through.
    if (drawable.x <= 0 || drawable.y <= 0 || game.x <= 0 || game.y <= 0) return rect;
    // Compare aspect ratios in integers so an exact fit never loses a pixel to rounding.
    const long long wide = static_cast<long long>(drawable.x) * game.y;
    const long long tall = static_cast<long long>(drawable.y) * game.x;
    // A relatively wider drawable gets bars at the sides, a taller one above and below. For a 540
    // by 960 game in 1080 by 1080, wide is 1036800 and tall 583200, so the height is 1080, the
    // width 583200 / 960 = 607 after truncation, and x is 236.
    if (wide >= tall) {
        rect.height = drawable.y;
        rect.width = static_cast<int>(tall / game.y);
    } else {
        rect.width = drawable.x;
        rect.height = static_cast<int>(wide / game.x);
    }
    // Truncation can reach zero: a 540 by 960 game in a 1 by 1 drawable gives 540 / 960 = 0. Zero
    // is kept for the case without a size.
    rect.width = std::max(rect.width, 1);
    rect.height = std::max(rect.height, 1);
    rect.x = (drawable.x - rect.width) / 2;
    rect.y = (drawable.y - rect.height) / 2;
    return rect;
}

glm::vec2 Window::WindowToGame(glm::vec2 windowPoint, glm::ivec2 windowSize, glm::ivec2 game) {
    const PixelRect rect = Letterbox(windowSize, game);
    if (rect.width == 0 || rect.height == 0) return windowPoint;
    // Takes off the bar, then scales. For a 540 by 960 game in a 1280 by 960 window the bar is
    // 370, so x 640 becomes 270. Points over the bars are not clamped: x 100 becomes -270.
    return {(windowPoint.x - static_cast<float>(rect.x)) * static_cast<float>(game.x) /
                static_cast<float>(rect.width),
            (windowPoint.y - static_cast<float>(rect.y)) * static_cast<float>(game.y) /
                static_cast<float>(rect.height)};
}

glm::vec2 Window::MapPointer(glm::vec2 windowPoint) const {
    int w = 0;
    int h = 0;
    // The window size, not the drawable size, because SDL reports the mouse in window units.
    SDL_GetWindowSize(_window, &w, &h);
    return WindowToGame(windowPoint, {w, h}, _gameSize);
}

}  // namespace engine
