#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine {

/// RGBA8 pixels in memory, rows top to bottom, colour premultiplied by alpha.
struct UIPixels {
    glm::ivec2 size{0};              ///< Width and height.
    std::vector<std::uint8_t> rgba;  ///< size.x * size.y * 4 bytes.
};

/// The next smaller mipmap level: each texel the average of a 2x2 block (sizes halve, rounding down, to at
/// least 1; a side of 1 stays 1).
UIPixels HalfSize(const UIPixels& from);

/// How the UI shader fills a quad.
enum class UIShape : int {
    Plain = 0,    ///< Colour times texel.
    Rounded = 1,  ///< A rounded box with a border, as a distance field.
    Shadow = 2,   ///< The blurred shadow of a rounded box.
    Text = 3,     ///< Glyphs from a distance-field atlas, with an outline.
};

/// One corner of a UI quad; four in a row make a quad.
struct UIVertex {
    glm::vec2 position;  ///< Draw units, mapped to clip space by the pass.
    glm::vec2 uv;        ///< Texels of the batch's texture.
    glm::vec2 local;     ///< From the shape's centre, unscaled draw units.
    glm::vec4 color;     ///< Fill colour, straight alpha.
    glm::vec4 outline;   ///< Border or outline colour.
    glm::vec4 shape;     ///< Per shape: half size, radius, border or blur; text: spread, outline.
    float mode;          ///< The UIShape, as a float attribute.
};

/// What a run of quads samples. With no key it is a white texel (flat colours); a sprite is uploaded once,
/// with its smaller levels, and kept under its key until released; a font atlas (one byte a texel) is sent
/// again whenever its version changes.
struct UITextureSource {
    const void* key = nullptr;            ///< Who owns the pixels; the GL copy is kept under it.
    const UIPixels* sprite = nullptr;     ///< A sprite's premultiplied pixels.
    const std::uint8_t* atlas = nullptr;  ///< A font atlas's texels, rows top to bottom.
    glm::ivec2 atlasSize{0};              ///< The atlas's width and height.
    std::uint64_t atlasVersion = 0;       ///< Changes whenever the atlas's texels do.
};

/// Quads [firstQuad, firstQuad + quads) of a pass, drawn with one texture in one draw call.
struct UIBatch {
    UITextureSource texture;    ///< What they sample.
    std::size_t firstQuad = 0;  ///< The first quad's index in the pass.
    std::size_t quads = 0;      ///< How many quads.
    unsigned shapes = 0;  ///< Bit (1 << UIShape) of every shape among them, so cheaper shaders can serve.
};

/// One pass of UI drawing: quads in submission order, with one matrix from draw units to clip space.
struct UIPass {
    glm::mat4 drawToClip{1.0f};      ///< Draw units to clip space.
    bool depthTest = false;          ///< Whether the quads are depth-tested against the 3D scene (world UI).
    std::vector<UIVertex> vertices;  ///< Four a quad.
    std::vector<UIBatch> batches;    ///< Runs of quads by texture, in order.
};

}  // namespace engine
