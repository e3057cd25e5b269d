/*
 * Collects 2D shapes and text as quads and hands them to the painter in submission order. Between
 * Begin and End, each draw call first selects its texture, which closes the open batch if the
 * texture changes, and then pushes vertices already moved by the current transform. The open batch
 * exists only as a start index and a set of shape bits until it is closed. Font atlases are
 * attached just before painting, so glyphs added late in a pass are included.
 */
#include "engine/ui/UIRenderer.h"

#include <algorithm>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/UIPainter.h"
#include "engine/ui/Font.h"

namespace engine {

namespace {

// Room around a shape for the outer half of its antialiased edge.
constexpr float kEdgeMargin = 2.0f;

}  // namespace

UIRenderer::UIRenderer() : _painter(std::make_unique<UIPainter>()) {}

// Defined here, where UIPainter is a complete type, because the unique_ptr must be able to delete
// it.
UIRenderer::~UIRenderer() = default;

void UIRenderer::BeginScreen(glm::vec2 screenSize) {
    // Passing the height as bottom and 0 as top flips y, so draw units grow downwards from the top
    // left.
    Begin(glm::ortho(0.0f, screenSize.x, screenSize.y, 0.0f, -1.0f, 1.0f), false);
}

void UIRenderer::Begin(const glm::mat4& drawToClip, bool depthTest) {
    // A pass still open is finished first, so its quads are drawn with their own matrix and not
    // the new one.
    if (_inPass) End();
    _inPass = true;
    _drawCalls = 0;
    _transform = glm::mat3(1.0f);
    _pass.drawToClip = drawToClip;
    _pass.depthTest = depthTest;
}

void UIRenderer::End() {
    if (!_inPass) return;
    DrawBatched();
    _inPass = false;
    _drawCallsLastPass = _drawCalls;
    // The texture selection does not outlive the pass, so no sprite or font pointer is carried
    // into the next one.
    _sprite = nullptr;
    _textureFont = nullptr;
}

// Has the painter draw the quads batched so far; the pass goes on with the same matrix.
void UIRenderer::DrawBatched() {
    CloseBatch();
    for (std::size_t i = 0; i < _pass.batches.size(); ++i) {
        // _batchFonts runs parallel to the batches, with null for those that use no font. The
        // atlas pointer, size and version are read together here because adding glyphs during the
        // pass may change them.
        const Font* font = _batchFonts[i];
        if (!font) continue;
        UITextureSource& source = _pass.batches[i].texture;
        source.atlas = font->AtlasPixels().data();
        source.atlasSize = font->AtlasSize();
        source.atlasVersion = font->AtlasVersion();
    }
    // Added up rather than assigned, since releasing a texture can draw part of a pass before its
    // end.
    _drawCalls += _painter->Draw(_pass);
    _pass.vertices.clear();
    _pass.batches.clear();
    _batchFonts.clear();
    _batchStart = 0;
    _batchShapes = 0;
}

void UIRenderer::DrawQuad(const Rect2D& rect, const glm::vec4& color) {
    Use(nullptr, nullptr);
    PushQuad(rect, {{0.0f, 0.0f}, {1.0f, 1.0f}}, {}, color, glm::vec4(0.0f), glm::vec4(0.0f), UIShape::Plain);
}

void UIRenderer::DrawSprite(const Rect2D& rect, const UIPixels& sprite, const glm::vec4& tint,
                            const Rect2D& uv) {
    Use(&sprite, nullptr);
    // The painter's vertices carry texels, so fractions are scaled by the sprite size: 0.5 of a 64
    // texel width becomes 32.
    const glm::vec2 size(sprite.size);
    PushQuad(rect, {uv.min * size, uv.max * size}, {}, tint, glm::vec4(0.0f), glm::vec4(0.0f),
             UIShape::Plain);
}

void UIRenderer::DrawRoundedRect(const Rect2D& rect, const ShapeStyle& style, const UIPixels* sprite) {
    const glm::vec2 half = glm::abs(rect.Size()) * 0.5f;
    // Corners cannot exceed half the shorter side: a radius of 30 on a 100 by 40 rect becomes 20.
    const float radius = std::clamp(style.radius, 0.0f, std::min(half.x, half.y));
    const glm::vec2 center = rect.Center();

    if (style.shadowBlur > 0.0f || style.shadowOffset != glm::vec2(0.0f)) {
        Use(nullptr, nullptr);
        // The quad grows by the blur so the soft edge has pixels to fall on, while the shape
        // values keep the true half size. Local coordinates stay centred on the shadow, not on the
        // rect.
        const float reach = style.shadowBlur + kEdgeMargin;
        const glm::vec2 shadowCenter = center + style.shadowOffset;
        PushQuad({shadowCenter - half - reach, shadowCenter + half + reach}, {{0.0f, 0.0f}, {1.0f, 1.0f}},
                 {-half - reach, half + reach}, style.shadowColor, glm::vec4(0.0f),
                 {half.x, half.y, radius, style.shadowBlur}, UIShape::Shadow);
    }

    const glm::vec2 grown = half + kEdgeMargin;
    Rect2D uv{{0.0f, 0.0f}, {1.0f, 1.0f}};
    if (sprite) {
        // Stretch the sprite over the shape itself; the margin samples just past its edge.
        const glm::vec2 size(sprite->size);
        // The margin as a fraction of the shape, so the sprite's edges still meet the shape's
        // edges. A 100 wide shape gives 2 / 100 = 0.02, and a 50 texel sprite is then sampled from
        // -1 to 51. The lower bound avoids dividing by zero on an empty rect.
        const glm::vec2 spill = glm::vec2(kEdgeMargin) / glm::max(half * 2.0f, glm::vec2(1e-4f));
        uv = {(-spill) * size, (glm::vec2(1.0f) + spill) * size};
    }
    Use(sprite, nullptr);
    PushQuad({center - grown, center + grown}, uv, {-grown, grown}, style.color, style.outlineColor,
             {half.x, half.y, radius, style.outlineWidth}, UIShape::Rounded);
}

void UIRenderer::DrawCircle(glm::vec2 center, float radius, const ShapeStyle& style, const UIPixels* sprite) {
    // Works on a copy because the caller's style is const and its radius is replaced; half the
    // side of the square rounds it into a full circle.
    ShapeStyle round = style;
    round.radius = radius;
    DrawRoundedRect({center - radius, center + radius}, round, sprite);
}

TextLayoutResult UIRenderer::DrawText(Font& font, std::string_view utf8, const Rect2D& box,
                                      const TextStyle& style) {
    TextLayoutResult layout = LayoutText(font, utf8, box, style.layout);
    const float scale = style.layout.size / static_cast<float>(font.RasterSize());
    if (scale <= 0.0f || layout.quads.empty()) return layout;
    // The outline cannot reach past the distance the atlas stores around each glyph.
    const float outline = std::min(style.outlineWidth / scale, font.Spread() - 1.0f);
    const glm::vec4 shape{font.Spread(), std::max(outline, 0.0f), 0.0f, 0.0f};
    Use(nullptr, &font);
    if (style.shadowOffset != glm::vec2(0.0f)) {
        // All shadows go in before any glyph, so a letter's shadow cannot cover its neighbour.
        for (const GlyphQuad& quad : layout.quads) {
            const Rect2D moved{quad.rect.min + style.shadowOffset, quad.rect.max + style.shadowOffset};
            // The outline takes the shadow colour too, giving the outlined glyph a shadow of a
            // single colour.
            PushQuad(moved, quad.uv, {}, style.shadowColor, style.shadowColor, shape, UIShape::Text);
        }
    }
    for (const GlyphQuad& quad : layout.quads) {
        PushQuad(quad.rect, quad.uv, {}, style.color, style.outlineColor, shape, UIShape::Text);
    }
    return layout;
}

void UIRenderer::ReleaseFont(const Font& font) {
    // Quads batched with it are drawn while it still exists.
    if (_inPass && std::find(_batchFonts.begin(), _batchFonts.end(), &font) != _batchFonts.end())
        DrawBatched();
    if (_textureFont == &font) _textureFont = nullptr;
    _painter->Release(&font);
}

void UIRenderer::ReleaseSprite(const UIPixels* sprite) {
    // Quads batched with it are drawn while it still exists.
    const auto samples = [sprite](const UIBatch& batch) { return batch.texture.sprite == sprite; };
    // The open batch is not yet listed in _pass.batches, so the selected sprite is compared as
    // well.
    if (_inPass && (_sprite == sprite || std::any_of(_pass.batches.begin(), _pass.batches.end(), samples)))
        DrawBatched();
    if (_sprite == sprite) _sprite = nullptr;
    _painter->Release(sprite);
}

void UIRenderer::Use(const UIPixels* sprite, Font* font) {
    // A font takes precedence over a sprite, and a sprite matches only while no font is selected.
    const bool same = font ? font == _textureFont : (sprite == _sprite && !_textureFont);
    if (same) return;
    // Must come before the new selection is stored, because closing labels the pending quads with
    // the old one.
    CloseBatch();
    _sprite = sprite;
    _textureFont = font;
}

// Ends the open batch, if it has quads, with the texture they were pushed with.
void UIRenderer::CloseBatch() {
    // Four vertices make a quad: with 48 vertices and a start of 8, the batch covers quads 8 to
    // 11.
    const std::size_t quads = _pass.vertices.size() / 4;
    if (quads == _batchStart) return;
    UIBatch batch;
    batch.firstQuad = _batchStart;
    batch.quads = quads - _batchStart;
    batch.shapes = std::exchange(_batchShapes, 0u);
    if (_textureFont) {
        batch.texture.key = _textureFont;
    } else if (_sprite) {
        batch.texture.key = _sprite;
        batch.texture.sprite = _sprite;
    }
    _pass.batches.push_back(batch);
    // Pushed even when null, to keep the indices in step with the batches.
    _batchFonts.push_back(_textureFont);
    _batchStart = quads;
}

void UIRenderer::PushQuad(const Rect2D& rect, const Rect2D& uv, const Rect2D& local, const glm::vec4& color,
                          const glm::vec4& outline, const glm::vec4& shape, UIShape mode) {
    _batchShapes |= 1u << static_cast<int>(mode);
    // All three corner arrays go round the rect in the same order, so each position keeps its own
    // uv and local point.
    const glm::vec2 corners[4] = {rect.min, {rect.max.x, rect.min.y}, rect.max, {rect.min.x, rect.max.y}};
    const glm::vec2 uvs[4] = {uv.min, {uv.max.x, uv.min.y}, uv.max, {uv.min.x, uv.max.y}};
    const glm::vec2 locals[4] = {
        local.min, {local.max.x, local.min.y}, local.max, {local.min.x, local.max.y}};
    for (int i = 0; i < 4; ++i) {
        // The third component of 1 lets the matrix translate. Since corners are transformed here,
        // changing the transform needs no new batch.
        const glm::vec3 placed = _transform * glm::vec3(corners[i], 1.0f);
        _pass.vertices.push_back({{placed.x, placed.y},
                                  uvs[i],
                                  locals[i],
                                  color,
                                  outline,
                                  shape,
                                  static_cast<float>(static_cast<int>(mode))});
    }
}

}  // namespace engine
