#pragma once

#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/ui/Rect2D.h"

namespace engine {

class Font;

/// Horizontal placement of text lines in their box.
enum class TextAlignH { Left, Center, Right };
/// Vertical placement of the block of lines in its box.
enum class TextAlignV { Top, Middle, Bottom };

/// How a text is laid out: size in pixels of the em, alignment, wrapping and line spacing.
struct TextLayoutOptions {
    float size = 48.0f;                      ///< Font size in pixels (draw units).
    TextAlignH alignH = TextAlignH::Center;  ///< Where each line sits across the box.
    TextAlignV alignV = TextAlignV::Middle;  ///< Where the block of lines sits up and down the box.
    bool wrap = false;                       ///< Break lines at spaces to fit the box width.
    float lineSpacing = 1.0f;                ///< Factor on the font's line height.
};

/// One glyph to draw: where (draw units, y down) and which atlas texels.
struct GlyphQuad {
    Rect2D rect;  ///< Corners in draw units, y down.
    Rect2D uv;    ///< Corners in atlas texels.
};

/// Text laid out in a box.
struct TextLayoutResult {
    std::vector<GlyphQuad> quads;  ///< Glyphs with ink, in text order.
    glm::vec2 size{0.0f};          ///< Widest line's advance and the block's line height span.
    int lineCount = 0;             ///< Number of lines after breaking.
};

/// Lays out UTF-8 text in a box given in draw units with y down (box.min is the top-left corner). The
/// middle alignment centres capitals and digits, which is what buttons and labels show. Text wider or
/// taller than the box overflows it; nothing is clipped.
TextLayoutResult LayoutText(Font& font, std::string_view utf8, const Rect2D& box,
                            const TextLayoutOptions& options);

/// Width of the widest line and height of the block of lines for a text at a size; a wrap width above 0
/// breaks lines at spaces to fit it.
glm::vec2 MeasureText(Font& font, std::string_view utf8, float size, float wrapWidth = 0.0f);

}  // namespace engine
