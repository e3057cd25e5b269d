#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine::test {

/// A hidden GL 3.3 core context with a colour framebuffer of a fixed size, for drawing tests. Uses SDL's
/// offscreen video driver unless SDL_VIDEODRIVER says otherwise, so it needs no display.
class OffscreenGL {
public:
    /// The one context of the test run, made current with a framebuffer of `size`; nullptr (with the
    /// reason in `why`) when this machine cannot make one. It lives until the process ends: tearing a
    /// Mesa context down leaves driver blocks that the leak checker would blame on the tests.
    static OffscreenGL* Shared(glm::ivec2 size, std::string& why);

    /// Framebuffer size in pixels.
    glm::ivec2 Size() const { return _size; }
    /// Binds the framebuffer and clears it to a colour.
    void Clear(const glm::vec4& color);
    /// Reads the framebuffer back as RGBA rows from the top.
    std::vector<std::uint8_t> ReadPixels() const;
    /// Writes pixels read by ReadPixels() as a PNG; false when the file cannot be written.
    bool WritePng(const std::string& path, const std::vector<std::uint8_t>& rgba) const;

private:
    OffscreenGL() = default;
    static std::unique_ptr<OffscreenGL> Create(std::string& why);
    void Resize(glm::ivec2 size);

    void* _window = nullptr;
    void* _context = nullptr;
    unsigned _framebuffer = 0;
    unsigned _colour = 0;
    glm::ivec2 _size{0};
};

/// One pixel of an RGBA image read from the top.
glm::ivec4 PixelAt(const std::vector<std::uint8_t>& rgba, glm::ivec2 size, glm::ivec2 at);

}  // namespace engine::test
