/*
 * Breaks UTF-8 text into lines and positions a textured quad for each glyph that has an image.
 * Line breaking works in the font's raster pixels, and the results are then scaled to the
 * requested size. Output y points down, so later lines have larger baselines. MeasureText runs the
 * same layout, so its size agrees with what LayoutText reports for equal options.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>

#include "engine/ui/Font.h"
#include "engine/ui/Utf8.h"

namespace engine {

namespace {

// A half-open range whose width is in unscaled raster pixels. Newlines and the spaces skipped at a
// wrap belong to no line.
struct Line {
    size_t begin = 0;  // index into the code points
    size_t end = 0;    // one past the last code point drawn
    float width = 0.0f;
};

// Advance width of code points [begin, end) in raster pixels, kerning included.
float RunWidth(Font& font, const std::vector<char32_t>& text, size_t begin, size_t end) {
    float width = 0.0f;
    const Glyph* previous = nullptr;
    for (size_t i = begin; i < end; ++i) {
        const Glyph& glyph = font.GetGlyph(text[i]);
        // Kerning applies between neighbours inside the range, so the first glyph gets none,
        // matching the pen movement in LayoutText.
        if (previous) width += font.Kerning(*previous, glyph);
        width += glyph.advance;
        // Kept across the next GetGlyph call, so the font must not invalidate earlier glyph
        // references.
        previous = &glyph;
    }
    return width;
}

// Splits at newlines and, when wrapping, at the last space that keeps a line within maxWidth (raster px).
std::vector<Line> BreakLines(Font& font, const std::vector<char32_t>& text, float maxWidth) {
    std::vector<Line> lines;
    size_t lineStart = 0;
    // Runs one past the end so that the last paragraph is flushed too. Empty text gives one empty
    // line, and a trailing newline adds one.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != U'\n') continue;
        // One paragraph [lineStart, i).
        size_t start = lineStart;
        while (true) {
            size_t end = i;
            if (maxWidth > 0.0f && RunWidth(font, text, start, i) > maxWidth) {
                size_t lastFit = start;
                for (size_t j = start; j < i; ++j) {
                    // Later fits replace earlier ones. With 10 px per character, no kerning and a
                    // limit of 50, "aa bb cc" breaks at index 5, giving "aa bb" and "cc".
                    if (text[j] == U' ' && RunWidth(font, text, start, j) <= maxWidth) lastFit = j;
                }
                // A single word wider than the box stays whole on its line.
                if (lastFit == start) {
                    // No space fits, so the line runs to the first space after its start, or to
                    // the paragraph's end if there is none.
                    for (size_t j = start; j < i; ++j) {
                        if (text[j] == U' ' && j > start) {
                            lastFit = j;
                            break;
                        }
                    }
                }
                if (lastFit > start) end = lastFit;
            }
            lines.push_back({start, end, RunWidth(font, text, start, end)});
            if (end >= i) break;
            start = end;
            while (start < i && text[start] == U' ')
                ++start;
            // Spaces at the end of a wrapped paragraph do not produce an extra empty line.
            if (start >= i) break;
        }
        lineStart = i + 1;
    }
    return lines;
}

}  // namespace

TextLayoutResult LayoutText(Font& font, std::string_view utf8, const Rect2D& box,
                            const TextLayoutOptions& options) {
    TextLayoutResult result;
    const std::vector<char32_t> text = DecodeUtf8(utf8);
    const float scale = options.size / static_cast<float>(font.RasterSize());
    // Also keeps the wrap width below from being divided by zero.
    if (scale <= 0.0f) return result;
    // The box width is converted to raster pixels; 0 tells BreakLines not to wrap.
    const float wrapWidth = options.wrap ? box.Size().x / scale : 0.0f;
    const std::vector<Line> lines = BreakLines(font, text, wrapWidth);
    const float lineStep = font.LineHeight() * options.lineSpacing * scale;
    const auto count = static_cast<float>(lines.size());

    float firstBaseline = 0.0f;
    switch (options.alignV) {
        case TextAlignV::Top:
            firstBaseline = box.min.y + font.Ascender() * scale;
            break;
        case TextAlignV::Bottom:
            // The descender counts as negative, which lifts the last baseline off the bottom edge;
            // the first lies count - 1 steps higher.
            firstBaseline = box.max.y + font.Descender() * scale - (count - 1.0f) * lineStep;
            break;
        case TextAlignV::Middle:
            // Centres on capital height. With scaled cap height 20, step 30 and centre 50, two
            // lines get baselines 45 and 75, so the capitals span 25..75.
            firstBaseline = box.Center().y + (font.CapHeight() * scale - (count - 1.0f) * lineStep) * 0.5f;
            break;
    }

    float widest = 0.0f;
    for (size_t l = 0; l < lines.size(); ++l) {
        const Line& line = lines[l];
        const float width = line.width * scale;
        widest = std::max(widest, width);
        float pen = box.min.x;
        if (options.alignH == TextAlignH::Center) pen = box.Center().x - width * 0.5f;
        if (options.alignH == TextAlignH::Right) pen = box.max.x - width;
        const float baseline = firstBaseline + static_cast<float>(l) * lineStep;
        const Glyph* previous = nullptr;
        for (size_t i = line.begin; i < line.end; ++i) {
            const Glyph& glyph = font.GetGlyph(text[i]);
            if (previous) pen += font.Kerning(*previous, glyph) * scale;
            // Glyphs without an image, such as a space, add no quad but still advance the pen.
            if (glyph.atlasSize.x > 0) {
                GlyphQuad quad;
                quad.rect.min = {pen + glyph.bearing.x * scale, baseline + glyph.bearing.y * scale};
                quad.rect.max = quad.rect.min + glm::vec2(glyph.atlasSize) * scale;
                // These are atlas pixels, not 0..1 coordinates.
                quad.uv.min = glm::vec2(glyph.atlasPos);
                quad.uv.max = glm::vec2(glyph.atlasPos + glyph.atlasSize);
                result.quads.push_back(quad);
            }
            pen += glyph.advance * scale;
            previous = &glyph;
        }
    }
    result.lineCount = static_cast<int>(lines.size());
    // The width can exceed the box when a long word stays whole.
    result.size = {widest, ((count - 1.0f) * font.LineHeight() * options.lineSpacing + font.Ascender() -
                            font.Descender()) *
                               scale};
    return result;
}

glm::vec2 MeasureText(Font& font, std::string_view utf8, float size, float wrapWidth) {
    TextLayoutOptions options;
    options.size = size;
    options.wrap = wrapWidth > 0.0f;
    // The size does not depend on the box height, so zero will do.
    const Rect2D box{{0.0f, 0.0f}, {std::max(wrapWidth, 0.0f), 0.0f}};
    return LayoutText(font, utf8, box, options).size;
}

}  // namespace engine
