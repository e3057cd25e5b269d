#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "engine/render/UIDrawList.h"
#include "engine/ui/Rect2D.h"
#include "engine/ui/TextLayout.h"

namespace engine {

class Font;
class UIPainter;

/// Fill, rounding, border and drop shadow of a UI shape; lengths in draw units.
struct ShapeStyle {
    glm::vec4 color{1.0f};      ///< Fill colour, straight alpha.
    float radius = 0.0f;        ///< Corner radius; half the shorter side makes a capsule.
    float outlineWidth = 0.0f;  ///< Border width, drawn inside the edge.
    glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 1.0f};  ///< Border colour.
    float shadowBlur = 0.0f;                         ///< Softness of the shadow's edge.
    glm::vec2 shadowOffset{0.0f};  ///< Shadow displacement (y down); no shadow when both are 0.
    glm::vec4 shadowColor{0.0f, 0.0f, 0.0f, 0.3f};  ///< Shadow colour.
};

/// Layout, colour, outline and drop shadow of a text; lengths in draw units.
struct TextStyle {
    TextLayoutOptions layout;                        ///< Size, alignment, wrapping.
    glm::vec4 color{1.0f};                           ///< Fill colour, straight alpha.
    float outlineWidth = 0.0f;                       ///< Outline width around the glyphs.
    glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 1.0f};  ///< Outline colour.
    glm::vec2 shadowOffset{0.0f};                    ///< Drop shadow displacement (y down); none when zero.
    glm::vec4 shadowColor{0.0f, 0.0f, 0.0f, 0.35f};  ///< Drop shadow colour.
};

/// Turns the UI's 2D drawing into passes of quads, batched into as few draws as the textures allow, in
/// submission order, and has the renderer's UI painter draw each pass as it ends. Draw units have x right and
/// y down; a pass maps them to clip space with one matrix (pixels for a screen overlay, a canvas node's plane
/// for world-space UI). Rounded rectangles, circles and text are distance fields evaluated per pixel, so
/// edges stay smooth at any scale. Needs a current GL context, for the painter.
class UIRenderer {
public:
    /// Makes the painter; throws std::runtime_error with the GL log when its program fails.
    UIRenderer();
    ~UIRenderer();
    UIRenderer(const UIRenderer&) = delete;
    UIRenderer& operator=(const UIRenderer&) = delete;

    /// Starts a pass whose draw units are screen pixels, origin top left.
    void BeginScreen(glm::vec2 screenSize);
    /// Starts a pass with a matrix from draw units to clip space; depthTest keeps world UI behind nearer 3D.
    void Begin(const glm::mat4& drawToClip, bool depthTest = false);
    /// Ends the pass: the painter draws what is batched and restores the GL state the pass changed.
    void End();

    /// Places the following shapes with a 2D affine transform of draw units (identity after Begin).
    void SetTransform(const glm::mat3& transform) { _transform = transform; }

    /// A flat colour rectangle.
    void DrawQuad(const Rect2D& rect, const glm::vec4& color);
    /// A sprite tinted by a colour, uv given as fractions of the texture (0, 0 top left).
    void DrawSprite(const Rect2D& rect, const UIPixels& sprite, const glm::vec4& tint,
                    const Rect2D& uv = {{0.0f, 0.0f}, {1.0f, 1.0f}});
    /// A rectangle with rounded corners, border and shadow; a sprite, if given, fills it, tinted by the
    /// colour.
    void DrawRoundedRect(const Rect2D& rect, const ShapeStyle& style, const UIPixels* sprite = nullptr);
    /// A circle (the radius of the style is ignored).
    void DrawCircle(glm::vec2 center, float radius, const ShapeStyle& style,
                    const UIPixels* sprite = nullptr);
    /// Lays out and draws UTF-8 text in a box; returns the layout (for its measured size).
    TextLayoutResult DrawText(Font& font, std::string_view utf8, const Rect2D& box, const TextStyle& style);

    /// Forgets the atlas texture of a font about to be destroyed.
    void ReleaseFont(const Font& font);
    /// Forgets the texture of a sprite's pixels, which are about to go or have gone (only the address is
    /// used).
    void ReleaseSprite(const UIPixels* sprite);
    /// GL draw calls made by the last finished pass.
    int DrawCallsLastPass() const { return _drawCallsLastPass; }

private:
    void Use(const UIPixels* sprite, Font* font);
    void PushQuad(const Rect2D& rect, const Rect2D& uv, const Rect2D& local, const glm::vec4& color,
                  const glm::vec4& outline, const glm::vec4& shape, UIShape mode);
    void CloseBatch();
    void DrawBatched();

    std::unique_ptr<UIPainter> _painter;
    UIPass _pass;
    // The font each batch of the pass samples, if any: its atlas is read when the pass is drawn, once every
    // glyph of the pass is in it.
    std::vector<Font*> _batchFonts;
    std::size_t _batchStart = 0;  // the first quad of the open batch
    unsigned _batchShapes = 0;    // the shapes pushed into the open batch, one bit each
    const UIPixels* _sprite = nullptr;
    Font* _textureFont = nullptr;
    glm::mat3 _transform{1.0f};
    bool _inPass = false;
    int _drawCalls = 0;
    int _drawCallsLastPass = 0;
};

}  // namespace engine
