/*
 * Checks text measuring and layout against the metrics of the font itself, so no pixel sizes are
 * hard-coded for a particular face. Expected widths and heights come from glyph advances,
 * ascender, descender and line height, scaled from the raster size to the text size. The layout
 * tests then look at the resulting quads to check wrapping, alignment and atlas coordinates.
 */
#include "engine/ui/TextLayout.h"

#include <gtest/gtest.h>
#include <glm/common.hpp>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/ui/Font.h"

namespace engine {
namespace {

class TextLayoutTest : public ::testing::Test {
protected:
    std::unique_ptr<Font> font = Font::LoadDefault();

    // Glyph metrics are in pixels at the font's raster size, so text at twice that size uses a
    // factor of 2.
    float Scale(float size) const { return size / static_cast<float>(font->RasterSize()); }
    float Advance(char32_t c, float size) { return font->GetGlyph(c).advance * Scale(size); }

    // Horizontal span of a layout's ink quads.
    static Rect2D InkBounds(const TextLayoutResult& layout) {
        // The bounds start inverted so that the first quad sets both corners. Both axes are
        // covered, and a layout without quads keeps the inverted values.
        Rect2D bounds{glm::vec2(1e9f), glm::vec2(-1e9f)};
        for (const GlyphQuad& q : layout.quads) {
            bounds.min = glm::min(bounds.min, q.rect.min);
            bounds.max = glm::max(bounds.max, q.rect.max);
        }
        return bounds;
    }
};

TEST_F(TextLayoutTest, MeasuresWidthAsTheSumOfAdvancesIncludingTheDivisionSign) {
    const float size = 80.0f;
    // The two bytes are the UTF-8 form of U+00F7. The literal is split because a hex escape takes
    // in every hex digit that follows, so a joined "2" would become part of it.
    EXPECT_NEAR(MeasureText(*font,
                            "\xC3\xB7"
                            "2",
                            size)
                    .x,
                Advance(0xF7, size) + Advance(U'2', size), 1e-3f);
    EXPECT_NEAR(MeasureText(*font, "x2", size).x, Advance(U'x', size) + Advance(U'2', size), 1e-3f);
    // Text scales linearly with its size, and the sign is not the missing-glyph box.
    EXPECT_NEAR(MeasureText(*font,
                            "\xC3\xB7"
                            "2",
                            2 * size)
                    .x,
                2 * MeasureText(*font,
                                "\xC3\xB7"
                                "2",
                                size)
                        .x,
                1e-3f);
    // U+10FFFD is a private-use code point, used here as a character the font is expected to lack.
    EXPECT_NE(font->GetGlyph(0xF7).index, font->GetGlyph(0x10FFFD).index);
    EXPECT_EQ(MeasureText(*font, "", size).x, 0.0f);
}

TEST_F(TextLayoutTest, MeasuresTheHeightOfEachLine) {
    const float size = 60.0f;
    // The descender is negative below the baseline, so subtracting it adds its depth. Later lines
    // each add one line step, which makes three lines one line height plus two steps, not three.
    const float line = (font->Ascender() - font->Descender()) * Scale(size);
    const float step = font->LineHeight() * Scale(size);
    EXPECT_NEAR(MeasureText(*font, "TAP", size).y, line, 1e-3f);
    EXPECT_NEAR(MeasureText(*font, "TAP\nTO\nSTART", size).y, line + 2 * step, 1e-3f);
    // The widest line sets the width.
    EXPECT_NEAR(MeasureText(*font, "TO\nSTART", size).x, MeasureText(*font, "START", size).x, 1e-3f);
}

TEST_F(TextLayoutTest, KerningIsAppliedWhenTheFaceHasIt) {
    Font dejavu({"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"});
    const float scale = 64.0f / static_cast<float>(dejavu.RasterSize());
    const Glyph& a = dejavu.GetGlyph(U'A');
    const Glyph& v = dejavu.GetGlyph(U'V');
    const float kern = dejavu.Kerning(a, v);
    // Without this check a kerning of zero would let the width comparison pass without testing any
    // kerning.
    ASSERT_LT(kern, 0.0f);
    EXPECT_NEAR(MeasureText(dejavu, "AV", 64.0f).x, (a.advance + v.advance + kern) * scale, 1e-3f);
}

TEST_F(TextLayoutTest, WrapsAtSpacesToFitTheBox) {
    const float size = 50.0f;
    const float full = MeasureText(*font, "TAP TO START", size).x;
    // The extra unit keeps rounding from pushing "TO" onto the next line, while the box stays too
    // narrow for the full text.
    const float width = MeasureText(*font, "TAP TO", size).x + 1.0f;
    TextLayoutOptions options;
    options.size = size;
    options.wrap = true;
    const TextLayoutResult wrapped = LayoutText(*font, "TAP TO START", {{0, 0}, {width, 400}}, options);
    EXPECT_EQ(wrapped.lineCount, 2);
    // The wrapped width is that of the widest line, and the space at the break is not counted.
    EXPECT_NEAR(wrapped.size.x,
                std::max(MeasureText(*font, "TAP TO", size).x, MeasureText(*font, "START", size).x), 1e-3f);
    EXPECT_LT(wrapped.size.x, full);

    // A word wider than the box keeps its line instead of being split.
    const TextLayoutResult narrow = LayoutText(*font, "MULTIPLIER x2", {{0, 0}, {10, 400}}, options);
    EXPECT_EQ(narrow.lineCount, 2);
    options.wrap = false;
    EXPECT_EQ(LayoutText(*font, "TAP TO START", {{0, 0}, {width, 400}}, options).lineCount, 1);
}

TEST_F(TextLayoutTest, AlignsLinesAcrossTheBox) {
    const Rect2D box{{100, 100}, {700, 300}};
    TextLayoutOptions options;
    options.size = 64.0f;
    const float width = MeasureText(*font, "x2", options.size).x;
    float left = 0.0f;
    // Left has to come first, because its ink position is the reference for the other two.
    // Comparing ink with ink cancels the glyph's bearing, leaving only the free width of the
    // 600-unit box: half of it for centre and all of it for right.
    for (const auto& [align, shift] :
         {std::pair{TextAlignH::Left, 0.0f}, std::pair{TextAlignH::Center, (600 - width) / 2},
          std::pair{TextAlignH::Right, 600 - width}}) {
        options.alignH = align;
        const float inkLeft = InkBounds(LayoutText(*font, "x2", box, options)).min.x;
        if (align == TextAlignH::Left) left = inkLeft;
        EXPECT_NEAR(inkLeft - left, shift, 1e-3f);
    }
    EXPECT_NEAR(left, box.min.x + font->GetGlyph(U'x').bearing.x * Scale(options.size), 1e-3f);
}

TEST_F(TextLayoutTest, MiddleAlignmentCentresCapitalsAndTopAlignmentHangsFromTheAscender) {
    const Rect2D box{{0, 200}, {400, 600}};
    TextLayoutOptions options;
    options.size = 100.0f;
    // Glyph quads carry a distance border of the same width on every side, so the quad centre is the ink
    // centre.
    options.alignV = TextAlignV::Middle;
    EXPECT_NEAR(InkBounds(LayoutText(*font, "H", box, options)).Center().y, box.Center().y, 1.0f);
    options.alignV = TextAlignV::Top;
    const float border = font->Spread() * Scale(options.size);
    // The quad extends beyond the ink by the scaled spread, so the border is added at the top and
    // taken off at the bottom to reach the ink.
    const float capTop = InkBounds(LayoutText(*font, "H", box, options)).min.y + border;
    EXPECT_NEAR(capTop, box.min.y + (font->Ascender() - font->CapHeight()) * Scale(options.size), 1.0f);
    options.alignV = TextAlignV::Bottom;
    const float baseline = InkBounds(LayoutText(*font, "H", box, options)).max.y - border;
    // "H" stands on the baseline, so its lowest ink marks it. Adding the negative descender puts
    // the baseline above the bottom of the box, leaving room for descending letters.
    EXPECT_NEAR(baseline, box.max.y + font->Descender() * Scale(options.size), 1.0f);
}

TEST_F(TextLayoutTest, QuadsPointAtTheirGlyphsInTheAtlas) {
    TextLayoutOptions options;
    options.size = 32.0f;
    const TextLayoutResult layout = LayoutText(*font, "A A", {{0, 0}, {300, 100}}, options);
    ASSERT_EQ(layout.quads.size(), 2u) << "the space has no ink";
    const Glyph& a = font->GetGlyph(U'A');
    for (const GlyphQuad& q : layout.quads) {
        // Texture coordinates are in atlas pixels, not normalised to 0..1.
        EXPECT_EQ(q.uv.min, glm::vec2(a.atlasPos));
        EXPECT_EQ(q.uv.max, glm::vec2(a.atlasPos + a.atlasSize));
        EXPECT_NEAR(q.rect.Size().x, a.atlasSize.x * Scale(options.size), 1e-3f);
    }
    // Both quads show the same glyph, so their bearings cancel and the distance is purely the
    // advance of "A" plus that of the space.
    EXPECT_NEAR(layout.quads[1].rect.min.x - layout.quads[0].rect.min.x,
                Advance(U'A', options.size) + Advance(U' ', options.size), 1e-3f);
}

}  // namespace
}  // namespace engine
