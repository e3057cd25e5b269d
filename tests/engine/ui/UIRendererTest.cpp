/*
 * Draws shapes, text and sprites with a UIRenderer into a 360x640 offscreen target and compares
 * the pixels read back with expected colours. The tests that draw clear the target, open a pass
 * with BeginScreen, submit draws and close it with End; the pixels are read after End, because a
 * pass is drawn when it ends. The GL target is shared by the suite, while the renderer is made
 * anew for each test. Positions are in target pixels from the top left, with y down. The last test
 * needs no GL and checks how an image file becomes sprite pixels.
 */
#include "engine/render/gl/GL.h"
#include "engine/ui/UIRenderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <stb_image_write.h>

#include "engine/ui/Font.h"
#include "engine/ui/Sprite.h"
#include "tests/engine/ui/OffscreenGL.h"

namespace engine {
namespace {

using test::OffscreenGL;
using test::PixelAt;

const glm::vec4 kSky{0.20f, 0.55f, 0.90f, 1.0f};
const glm::vec4 kOrange{1.0f, 0.60f, 0.10f, 1.0f};
const glm::vec4 kWhite{1.0f};
const glm::vec4 kInk{0.10f, 0.10f, 0.20f, 1.0f};

// Rounds instead of truncating, so 0.55 becomes 140.25 and then 140, and a half becomes 128.
glm::ivec4 Bytes(const glm::vec4& c) {
    return glm::ivec4(glm::round(c * 255.0f));
}

std::string Show(glm::ivec4 c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a);
}

::testing::AssertionResult Near(glm::ivec4 actual, glm::ivec4 expected, int tolerance = 6) {
    // Alpha is left out of the comparison, so the fourth number in an expected colour is never
    // checked. The tolerance is inclusive: with the default, a channel that is off by 6 passes and
    // one off by 7 fails.
    const glm::ivec4 d = glm::abs(actual - expected);
    if (d.r <= tolerance && d.g <= tolerance && d.b <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel " << Show(actual) << ", expected " << Show(expected);
}

class UIRendererTest : public ::testing::Test {
protected:
    // Runs once before the suite's first test. The reason is copied to the heap because the local
    // string ends with this function, and it is set just when gl is null, the one case in which
    // SetUp reads it.
    static void SetUpTestSuite() {
        std::string why;
        gl = OffscreenGL::Shared({360, 640}, why);
        if (!gl) skipReason = new std::string(why);
    }
    void SetUp() override {
        // GTEST_SKIP returns from SetUp, so no renderer is made without a context and the test
        // body does not run.
        if (!gl) GTEST_SKIP() << "no GL context: " << *skipReason;
        renderer = std::make_unique<UIRenderer>();
    }
    // TearDown also runs after a skip; resetting the empty pointer then does nothing.
    void TearDown() override { renderer.reset(); }

    std::vector<std::uint8_t> Pixels() const { return gl->ReadPixels(); }
    glm::ivec4 At(const std::vector<std::uint8_t>& pixels, int x, int y) const {
        return PixelAt(pixels, gl->Size(), {x, y});
    }

    static inline OffscreenGL* gl = nullptr;
    static inline std::string* skipReason = nullptr;
    std::unique_ptr<UIRenderer> renderer;
};

// Samples one styled button at points chosen from its geometry, then counts glyph pixels inside
// its face.
TEST_F(UIRendererTest, RoundedButtonWithOutlinedTextDrawsAsStyled) {
    const std::unique_ptr<Font> font = Font::LoadDefault();
    gl->Clear(kSky);
    // The screen size given is the size of the target, so one drawing unit is one pixel and the
    // rects below can be compared directly with sample positions.
    renderer->BeginScreen(glm::vec2(gl->Size()));
    ShapeStyle button;
    button.color = kOrange;
    button.radius = 40.0f;
    button.outlineWidth = 6.0f;
    button.outlineColor = kWhite;
    button.shadowOffset = {0.0f, 10.0f};
    button.shadowBlur = 6.0f;
    button.shadowColor = {0.0f, 0.0f, 0.0f, 0.5f};
    const Rect2D rect{{40, 260}, {320, 380}};
    renderer->DrawRoundedRect(rect, button);
    TextStyle text;
    text.layout.size = 30.0f;
    text.color = kWhite;
    text.outlineWidth = 3.0f;
    text.outlineColor = kInk;
    // The returned layout is kept for its measured width, which the last check compares with the
    // ink found in the pixels.
    const TextLayoutResult layout = renderer->DrawText(*font, "TAP TO START", rect, text);
    renderer->End();
    // ASSERT stops the test here, since pixel checks after a GL error would say little.
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(renderer->DrawCallsLastPass(), 2) << "shapes batch together, text needs the atlas";
    const std::vector<std::uint8_t> pixels = Pixels();
    // With the variable set, the picture is also written out for a person to look at; the checks
    // are the same either way.
    if (const char* out = std::getenv("SCOOTER_UI_TEST_PNG")) gl->WritePng(out, pixels);

    // Row 285 is below the border, which ends at 260 + 6 = 266, and above the band from 290 where
    // the text is searched.
    EXPECT_TRUE(Near(At(pixels, 100, 285), Bytes(kOrange)));
    EXPECT_TRUE(Near(At(pixels, 180, 262), Bytes(kWhite))) << "outline band";
    // The top-left arc has its centre at 80,300. This point is 38 px from it on both axes, about
    // 53.7 px away, so it is outside the radius of 40 though inside the rect.
    EXPECT_TRUE(Near(At(pixels, 42, 262), Bytes(kSky))) << "rounded corner";
    EXPECT_TRUE(Near(At(pixels, 10, 10), Bytes(kSky)));
    // The button ends at row 380 and its shadow is shifted 10 px down, so row 386 shows shadow
    // alone.
    const glm::ivec4 shadow = At(pixels, 180, 386);
    EXPECT_LT(shadow.b, Bytes(kSky).b - 40) << "shadow under the button " << Show(shadow);
    // Black blended over the sky scales all channels by the same factor, so red over blue stays
    // near 0.20 / 0.90, about 0.22, however strong the shadow is there.
    EXPECT_NEAR(shadow.r * 1.0 / shadow.b, kSky.r / kSky.b, 0.1) << "a shadow darkens without tinting";

    // Antialiased corner: along the diagonal through the top-left arc (centre 80,300, radius 40, clear of the
    // shadow) the sky turns into the white border through in-between shades.
    int blended = 0;
    // The arc crosses this diagonal near i = 80 - 40 / 1.414, about 51.7, so the loop begins in
    // the sky and ends past the border. The orange face is not counted because its blue is far
    // below 225.
    for (int i = 44; i < 60; ++i) {
        const glm::ivec4 c = At(pixels, i, i + 220);
        // A sky-white mix keeps the blue of both and has a red between theirs.
        if (c.b >= 225 && c.r > Bytes(kSky).r + 12 && c.r < 243) ++blended;
    }
    EXPECT_GE(blended, 1);
    EXPECT_LE(blended, 3) << "the edge is about one pixel soft";

    // The text: white fill inside dark outlines, centred in the button.
    int fill = 0;
    int outline = 0;
    // Both bounds start at the opposite end of the target, so the first dark pixel sets them both.
    int left = 360;
    int right = 0;
    // The window stays inside the orange face: the border's inner edge is at x = 46 and even the
    // window's corners are clear of the arcs. White found here therefore belongs to glyphs and not
    // to the border.
    for (int y = 290; y < 350; ++y) {
        for (int x = 50; x < 310; ++x) {
            const glm::ivec4 c = At(pixels, x, y);
            if (Near(c, Bytes(kWhite), 20)) ++fill;
            if (Near(c, Bytes(kInk), 20)) {
                ++outline;
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    EXPECT_GT(fill, 600) << "white glyph strokes";
    EXPECT_GT(outline, 600) << "dark glyph outlines";
    EXPECT_NEAR((left + right) / 2.0, 180.0, 3.0) << "text centred";
    // The ink includes the 3 px outline on both sides of the text, which the tolerance of 10
    // leaves room for.
    EXPECT_NEAR(right - left, layout.size.x, 10.0) << "ink spans the measured width";
}

// All four shapes go into one pass, so what covers what depends on the order of submission alone.
TEST_F(UIRendererTest, LaterDrawsCoverEarlierOnesAndAlphaBlends) {
    gl->Clear({1, 1, 1, 1});
    renderer->BeginScreen(glm::vec2(gl->Size()));
    renderer->DrawQuad({{0, 0}, {200, 200}}, {1, 0, 0, 1});
    renderer->DrawQuad({{100, 100}, {300, 300}}, {0, 0.5f, 0, 1});
    // Half-transparent black over white leaves 1 * (1 - 0.5) = 0.5, read back as 128.
    renderer->DrawQuad({{0, 400}, {100, 500}}, {0, 0, 0, 0.5f});
    ShapeStyle dot;
    dot.color = {0, 0, 1, 1};
    renderer->DrawCircle({250, 450}, 40, dot);
    renderer->End();
    const std::vector<std::uint8_t> pixels = Pixels();
    EXPECT_TRUE(Near(At(pixels, 50, 50), glm::ivec4(255, 0, 0, 255)));
    EXPECT_TRUE(Near(At(pixels, 150, 150), glm::ivec4(0, 128, 0, 255))) << "submitted last, drawn on top";
    EXPECT_TRUE(Near(At(pixels, 50, 450), glm::ivec4(128, 128, 128, 255)));
    EXPECT_TRUE(Near(At(pixels, 250, 450), glm::ivec4(0, 0, 255, 255)));
    // Row 412 is 38 px above the centre, just inside the radius of 40.
    EXPECT_TRUE(Near(At(pixels, 250, 412), glm::ivec4(0, 0, 255, 255))) << "inside the top of the circle";
    // 35 px off on both axes is about 49.5 px from the centre: outside the circle, yet inside the
    // 80 px square around it.
    EXPECT_TRUE(Near(At(pixels, 215, 415), glm::ivec4(255, 255, 255, 255)))
        << "the circle's bounding corner is empty";
}

TEST_F(UIRendererTest, SpritesAreTintedAndTransformed) {
    UIPixels checker;
    checker.size = {2, 2};
    // Four RGBA texels, top row first: red and green, then blue and white. Stretched over 100 px,
    // each covers a 50 px square, and the samples are taken at the centres of those squares.
    checker.rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    gl->Clear({0, 0, 0, 1});
    renderer->BeginScreen(glm::vec2(gl->Size()));
    renderer->DrawSprite({{0, 0}, {100, 100}}, checker, {1, 1, 1, 1});
    // Moved 200 px right, tinted half grey.
    renderer->SetTransform(glm::mat3(1, 0, 0, 0, 1, 0, 200, 0, 1));
    // glm::mat3 takes columns, so the third triple above is the move by 200 in x. It applies to
    // draws made after it in the pass; the first sprite stays at 0 to 100.
    renderer->DrawSprite({{0, 0}, {100, 100}}, checker, {0.5f, 0.5f, 0.5f, 1});
    renderer->End();
    const std::vector<std::uint8_t> pixels = Pixels();
    EXPECT_TRUE(Near(At(pixels, 25, 25), glm::ivec4(255, 0, 0, 255))) << "top-left texel at the top left";
    EXPECT_TRUE(Near(At(pixels, 75, 25), glm::ivec4(0, 255, 0, 255)));
    EXPECT_TRUE(Near(At(pixels, 25, 75), glm::ivec4(0, 0, 255, 255)));
    // 75,75 inside the moved sprite is the white texel, and the tint of 0.5 turns it into 128.
    EXPECT_TRUE(Near(At(pixels, 275, 75), glm::ivec4(128, 128, 128, 255)));
    EXPECT_TRUE(Near(At(pixels, 150, 50), glm::ivec4(0, 0, 0, 255))) << "nothing between the two";
}

// A batch of flat colours or of plain sprites is drawn by a cheaper shader than one that mixes in rounded
// shapes; the pixels must not tell which one drew them.
TEST_F(UIRendererTest, FlatColoursAndSpritesDrawTheSameAloneAsMixedWithShapes) {
    UIPixels checker;
    checker.size = {2, 2};
    // Colours are already multiplied by alpha: the second texel is half-transparent green, stored
    // as 128 and not 255.
    checker.rgba = {255, 0, 0, 255, 0, 128, 0, 128, 0, 0, 255, 255, 40, 40, 40, 40};
    ShapeStyle pill;
    pill.color = kOrange;
    pill.radius = 20;
    const glm::vec4 dim{0.11f, 0.11f, 0.30f, 0.8f};
    // Draws the same quad and sprite in a pass of their own, with or without the two pills.
    // Clearing each time keeps the second picture from blending onto the first.
    const auto draw = [&](bool mixed) {
        gl->Clear(kSky);
        renderer->BeginScreen(glm::vec2(gl->Size()));
        // Mixed, each run shares its batch (its texture) with a rounded shape drawn away from it.
        if (mixed) renderer->DrawRoundedRect({{0, 560}, {120, 620}}, pill);
        renderer->DrawQuad({{10, 10}, {350, 250}}, dim);
        // Passing the sprite's pixels gives this pill the same texture as the sprite drawn next,
        // so the two can share a batch.
        if (mixed) renderer->DrawRoundedRect({{200, 560}, {320, 620}}, pill, &checker);
        renderer->DrawSprite({{30, 300}, {230, 500}}, checker, {1, 1, 1, 0.7f}, {{0.1f, 0.0f}, {0.9f, 1.0f}});
        renderer->End();
        std::vector<std::uint8_t> pixels = Pixels();
        // Only what both drew: the top 540 rows.
        pixels.resize(static_cast<std::size_t>(gl->Size().x) * 540 * 4);
        // 360 * 540 * 4 = 777600 bytes remain, which leaves out the pills, as those start at row
        // 560.
        return pixels;
    };
    const std::vector<std::uint8_t> alone = draw(false);
    const std::vector<std::uint8_t> mixed = draw(true);
    // Worked for red: 0.11 * 0.8 + 0.20 * 0.2 = 0.128, about 33 in bytes.
    EXPECT_TRUE(Near(At(alone, 100, 100), Bytes(dim * dim.a + kSky * (1.0f - dim.a)), 2));
    // Guards the comparison below, which two pictures both lacking the sprite would also pass.
    EXPECT_FALSE(Near(At(alone, 130, 400), Bytes(kSky), 2)) << "the sprite was not drawn";
    // The comparison is exact and covers alpha too, unlike Near.
    std::size_t differ = 0;
    for (std::size_t i = 0; i < alone.size(); ++i)
        differ += alone[i] != mixed[i];
    EXPECT_EQ(differ, 0u) << "bytes that differ between the two ways of drawing";
}

TEST_F(UIRendererTest, ReleasedSpritePixelsAreUploadedAfreshAtTheSameAddress) {
    // A sprite freed and another made in its place share the pixels' address, which the texture is kept
    // under.
    UIPixels pixels;
    pixels.size = {1, 1};
    pixels.rgba = {255, 0, 0, 255};
    gl->Clear({0, 0, 0, 1});
    renderer->BeginScreen(glm::vec2(gl->Size()));
    renderer->DrawSprite({{0, 0}, {100, 100}}, pixels, {1, 1, 1, 1});
    renderer->End();
    EXPECT_TRUE(Near(At(Pixels(), 50, 50), glm::ivec4(255, 0, 0, 255)));

    // Changes the colour inside the same UIPixels object, so its address stays what it was for the
    // first draw.
    pixels.rgba = {0, 255, 0, 255};
    // Must come before the next draw: the renderer keeps textures by address and would otherwise
    // still have the red one for this object.
    renderer->ReleaseSprite(&pixels);
    renderer->BeginScreen(glm::vec2(gl->Size()));
    renderer->DrawSprite({{0, 0}, {100, 100}}, pixels, {1, 1, 1, 1});
    renderer->End();
    EXPECT_TRUE(Near(At(Pixels(), 50, 50), glm::ivec4(0, 255, 0, 255))) << "the old texture was drawn";
}

TEST_F(UIRendererTest, TextBeforeTheAtlasGrowsInAPassStillDraws) {
    // A fresh font's atlas grows (and its pixels move) once many new glyphs are laid out; a pass is drawn
    // when it ends, so the text batched before the growth must be drawn from the grown atlas.
    const std::unique_ptr<Font> font = Font::LoadDefault();
    const int startHeight = font->AtlasSize().y;
    gl->Clear({0, 0, 0, 1});
    renderer->BeginScreen(glm::vec2(gl->Size()));
    TextStyle big;
    big.layout.size = 60.0f;
    big.color = kWhite;
    renderer->DrawText(*font, "H", {{0, 0}, {100, 100}}, big);
    renderer->DrawQuad({{300, 600}, {310, 610}}, kOrange);  // a texture change between the two texts
    TextStyle small;
    small.layout.size = 8.0f;
    small.color = kOrange;
    // The string leaves out H, so the letter measured below comes from the first text alone.
    renderer->DrawText(*font,
                       "abcdefghijklmnopqrstuvwxyzABCDEFGIJKLMNOPQRSTUVWXYZ0123456789%&@#?!+-=*/()[]{}<>",
                       {{0, 200}, {360, 400}}, small);
    renderer->End();
    // Without growth the rest would pass without testing anything, so the test stops here.
    ASSERT_GT(font->AtlasSize().y, startHeight) << "the fixture no longer grows the atlas";
    // Text, quad, text: the quad in the middle keeps the two texts from joining into one batch.
    EXPECT_EQ(renderer->DrawCallsLastPass(), 3);
    // Counts nearly white pixels in the square that holds the H; the later draws lie outside it.
    const auto whiteIn = [&](const std::vector<std::uint8_t>& pixels) {
        int white = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                if (Near(At(pixels, x, y), Bytes(kWhite), 20)) ++white;
        return white;
    };
    // Read before the next Clear wipes the target.
    const int grownInPass = whiteIn(Pixels());

    // The same glyph drawn alone, from an atlas that no longer changes.
    gl->Clear({0, 0, 0, 1});
    renderer->BeginScreen(glm::vec2(gl->Size()));
    renderer->DrawText(*font, "H", {{0, 0}, {100, 100}}, big);
    renderer->End();
    const int alone = whiteIn(Pixels());
    // Keeps two blank pictures from counting as equal in the next check.
    EXPECT_GT(alone, 200);
    EXPECT_EQ(grownInPass, alone) << "the first text was not drawn from the atlas as it ended up";
    // The font is destroyed when this test returns, while the renderer lives until TearDown, so
    // the renderer gives up the font first.
    renderer->ReleaseFont(*font);
}

TEST(UIPixelsTest, LoadsPngPremultipliedAndNamesAMissingFile) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "ui-pixels-test.png";
    // Straight alpha: full red at alpha 128. Premultiplied, red becomes 255 * 128 / 255 = 128, the
    // value expected below.
    const std::uint8_t halfRed[4] = {255, 0, 0, 128};
    ASSERT_TRUE(stbi_write_png(path.c_str(), 1, 1, 4, halfRed, 4));
    const UIPixels pixels = LoadUIPixels(path.string());
    EXPECT_EQ(pixels.size, glm::ivec2(1, 1));
    EXPECT_EQ(pixels.rgba, (std::vector<std::uint8_t>{128, 0, 0, 128}));
    // The checks above are EXPECTs, which carry on after a failure, so the temporary file is
    // removed even when they fail.
    std::filesystem::remove(path);
    try {
        LoadUIPixels("/nonexistent/button.png");
        // Reached just when nothing was thrown; FAIL ends the test.
        FAIL() << "a missing sprite loaded";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("/nonexistent/button.png"), std::string::npos);
    }
}

}  // namespace
}  // namespace engine
