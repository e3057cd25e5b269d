/*
 * Creates one hidden window and GL context on first request and hands the same object out for the
 * rest of the process. Drawing goes to a texture attached to a framebuffer, so the window's own
 * size does not matter. Shared has to come first, since it makes the context current and sets the
 * size that Clear, ReadPixels and WritePng then use.
 */
#include "tests/engine/ui/OffscreenGL.h"

#include <algorithm>
#include <cstdlib>

#include <SDL.h>
#include <stb_image_write.h>

#include "engine/render/gl/GL.h"

namespace engine::test {

// Creation is tried once: a failure is remembered and every later call returns nullptr with the
// same reason. As all callers share one object, asking for another size also resizes it for those
// holding an earlier pointer.
OffscreenGL* OffscreenGL::Shared(glm::ivec2 size, std::string& why) {
    static std::string failure;
    static OffscreenGL* shared = [] {
        std::unique_ptr<OffscreenGL> made = Create(failure);
        return made.release();
    }();
    if (!shared) {
        why = failure;
        return nullptr;
    }
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(shared->_window),
                       static_cast<SDL_GLContext>(shared->_context));
    // The stored size starts at zero, so the first request for a real size reaches Resize, which
    // gives the texture its storage. Repeating a size keeps the existing storage.
    if (shared->_size != size) shared->Resize(size);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        why = "framebuffer incomplete";
        return nullptr;
    }
    return shared;
}

std::unique_ptr<OffscreenGL> OffscreenGL::Create(std::string& why) {
    // The last argument, 0, keeps a value already in the environment. SDL picks its driver during
    // initialisation, so this has to come before it.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        why = std::string("SDL video: ") + SDL_GetError();
        return nullptr;
    }
    // SDL applies these attributes when the window and context are created, so they must be set
    // beforehand.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    std::unique_ptr<OffscreenGL> gl(new OffscreenGL());
    gl->_window = SDL_CreateWindow("ui-test", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!gl->_window) {
        why = std::string("SDL window: ") + SDL_GetError();
        return nullptr;
    }
    gl->_context = SDL_GL_CreateContext(static_cast<SDL_Window*>(gl->_window));
    if (!gl->_context) {
        why = std::string("GL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    // These calls need the current context that SDL_GL_CreateContext has just set. They only
    // reserve names; Resize allocates and attaches.
    glGenTextures(1, &gl->_colour);
    glGenFramebuffers(1, &gl->_framebuffer);
    return gl;
}

void OffscreenGL::Resize(glm::ivec2 size) {
    _size = size;
    glBindTexture(GL_TEXTURE_2D, _colour);
    // A null pointer allocates storage without filling it, so the pixels are undefined until Clear
    // or a draw.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _colour, 0);
    glViewport(0, 0, size.x, size.y);
}

void OffscreenGL::Clear(const glm::vec4& color) {
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glViewport(0, 0, _size.x, _size.y);
    glClearColor(color.r, color.g, color.b, color.a);
    glClear(GL_COLOR_BUFFER_BIT);
}

std::vector<std::uint8_t> OffscreenGL::ReadPixels() const {
    std::vector<std::uint8_t> bottomUp(static_cast<size_t>(_size.x) * _size.y * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, _size.x, _size.y, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<std::uint8_t> topDown(bottomUp.size());
    const size_t row = static_cast<size_t>(_size.x) * 4;
    for (int y = 0; y < _size.y; ++y) {
        // GL returns the bottom row first, so rows are swapped end for end: with a height of 3,
        // output row 0 comes from input row 2.
        std::copy_n(&bottomUp[static_cast<size_t>(_size.y - 1 - y) * row], row,
                    &topDown[static_cast<size_t>(y) * row]);
    }
    return topDown;
}

bool OffscreenGL::WritePng(const std::string& path, const std::vector<std::uint8_t>& rgba) const {
    // Width, height and stride come from the current size, so the pixels must have been read at
    // that same size.
    return stbi_write_png(path.c_str(), _size.x, _size.y, 4, rgba.data(), _size.x * 4) != 0;
}

glm::ivec4 PixelAt(const std::vector<std::uint8_t>& rgba, glm::ivec2 size, glm::ivec2 at) {
    // Four bytes per pixel, row by row: in an image 4 wide, the pixel at (1, 1) starts at byte (1
    // * 4 + 1) * 4 = 20. The position must lie inside the image.
    const size_t i = (static_cast<size_t>(at.y) * size.x + at.x) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

}  // namespace engine::test
