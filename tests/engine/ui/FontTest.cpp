/*
 * Checks the path from installed font files to glyphs in an atlas. The locator returns paths in
 * order of preference, a Font opens them as faces, and GetGlyph takes a character from a later
 * face when the first lacks it. Glyph bitmaps share one distance-field atlas, whose version and
 * size the tests watch as glyphs are added. The tests need the real font files to be installed.
 */
#include "engine/ui/Font.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/FontLocator.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

const std::string kSystemFonts = "/usr/share/fonts/truetype";

TEST(FontLocatorTest, PrefersComfortaThenQuicksandThenDejaVu) {
    const std::vector<std::string> paths = FindUIFontPaths();
    // An ASSERT, since the lines below index three entries; a missing font package shortens the
    // list.
    ASSERT_EQ(paths.size(), 3u)
        << "fonts-comfortaa, fonts-quicksand and fonts-dejavu-core are build dependencies";
    EXPECT_EQ(fs::path(paths[0]).filename(), "Comfortaa-Bold.ttf");
    EXPECT_EQ(fs::path(paths[1]).filename(), "Quicksand-Bold.ttf");
    EXPECT_EQ(fs::path(paths[2]).filename(), "DejaVuSans-Bold.ttf");
}

TEST(FontLocatorTest, FallsBackToWhatIsInstalled) {
    const fs::path root = fs::temp_directory_path() /
                          ("ui-fonts-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    // A failed ASSERT below returns before the final cleanup, so a leftover folder is cleared
    // first; copy_file would throw on an existing target.
    fs::remove_all(root);
    fs::create_directories(root / "dejavu");
    fs::create_directories(root / "comfortaa");  // the folder alone is not a font
    fs::copy_file(kSystemFonts + "/dejavu/DejaVuSans-Bold.ttf", root / "dejavu/DejaVuSans-Bold.ttf");
    const std::vector<std::string> paths = FindUIFontPaths(root.string());
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(fs::path(paths[0]).filename(), "DejaVuSans-Bold.ttf");
    EXPECT_TRUE(FindUIFontPaths((root / "missing").string()).empty());
    fs::remove_all(root);
}

TEST(FontTest, RefusesWhenNoFaceOpens) {
    try {
        Font font({"/nonexistent/a.ttf", "/nonexistent/b.ttf"});
        FAIL() << "a font without faces was accepted";
    } catch (const std::runtime_error& error) {
        // The message must name the last path tried, not just the first.
        EXPECT_NE(std::string(error.what()).find("/nonexistent/b.ttf"), std::string::npos) << error.what();
    }
}

class DefaultFontTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so glyphs cached by one test do not affect
    // the atlas another sees.
    std::unique_ptr<Font> font = Font::LoadDefault();
};

TEST_F(DefaultFontTest, OperatorSignsHaveRealGlyphsInThePrimaryFace) {
    for (const char32_t sign : {U'\u00F7', U'\u00D7', U'x', U'2'}) {
        const Glyph& glyph = font->GetGlyph(sign);
        EXPECT_NE(glyph.index, 0u) << "U+" << std::hex << static_cast<unsigned>(sign)
                                   << " is the missing-glyph box";
        EXPECT_EQ(glyph.face, 0) << "drawn in Comfortaa";
        EXPECT_GT(glyph.atlasSize.x, 0);
        EXPECT_GT(glyph.advance, 0.0f);
    }
}

TEST_F(DefaultFontTest, GlyphsTheMainFaceLacksComeFromAFallbackFace) {
    const Glyph& star = font->GetGlyph(U'\u2605');
    EXPECT_NE(star.index, 0u);
    // Faces are numbered in path order: 0 is Comfortaa, 1 Quicksand, 2 DejaVu.
    EXPECT_EQ(star.face, 2) << "only DejaVu has the black star";
    EXPECT_GT(star.atlasSize.x, 0);
}

TEST_F(DefaultFontTest, SpaceAdvancesWithoutInk) {
    const Glyph& space = font->GetGlyph(U' ');
    EXPECT_EQ(space.atlasSize, glm::ivec2(0));
    EXPECT_GT(space.advance, 0.0f);
}

TEST_F(DefaultFontTest, DistanceFieldIsInsideOnTheStrokeAndOutsideAtTheCorners) {
    const Glyph& bar = font->GetGlyph(U'I');
    const auto texel = [&](int x, int y) {
        // The atlas is row-major with one byte per texel, so a glyph-local position is offset by
        // atlasPos and the row stepped by the full atlas width.
        return font->AtlasPixels()[static_cast<size_t>(bar.atlasPos.y + y) * font->AtlasSize().x +
                                   bar.atlasPos.x + x];
    };
    EXPECT_GT(texel(bar.atlasSize.x / 2, bar.atlasSize.y / 2), 128) << "middle of the stroke";
    EXPECT_LT(texel(0, 0), 128);
    EXPECT_LT(texel(bar.atlasSize.x - 1, bar.atlasSize.y - 1), 128);
}

TEST_F(DefaultFontTest, AtlasChangesOnlyForNewGlyphsAndGrowsWithoutMovingThem) {
    // Held by value, so the old position is still there to compare after hundreds of glyphs have
    // been added.
    const Glyph first = font->GetGlyph(U'A');
    const auto copyOf = [&](const Glyph& g) {
        std::vector<std::uint8_t> texels;
        for (int y = 0; y < g.atlasSize.y; ++y) {
            // The width is read on each call, so the same lambda finds the glyph both before and
            // after the atlas grows.
            const size_t row = static_cast<size_t>(g.atlasPos.y + y) * font->AtlasSize().x + g.atlasPos.x;
            texels.insert(texels.end(), font->AtlasPixels().begin() + row,
                          font->AtlasPixels().begin() + row + g.atlasSize.x);
        }
        return texels;
    };
    const std::vector<std::uint8_t> before = copyOf(first);
    const std::uint64_t version = font->AtlasVersion();
    font->GetGlyph(U'A');
    EXPECT_EQ(font->AtlasVersion(), version) << "a cached glyph is not rasterised again";

    const glm::ivec2 startSize = font->AtlasSize();
    for (char32_t c = 0x21; c < 0x17F; ++c)
        font->GetGlyph(c);
    EXPECT_GT(font->AtlasSize().y, startSize.y) << "this many glyphs need a taller atlas";
    EXPECT_GT(font->AtlasVersion(), version);
    EXPECT_EQ(font->GetGlyph(U'A').atlasPos, first.atlasPos);
    // An equal position is not enough: the texels must also survive the growth unchanged.
    EXPECT_EQ(copyOf(font->GetGlyph(U'A')), before);
}

TEST(FontKerningTest, KerningTableTightensPairs) {
    // A single face, so both letters of a pair come from the same font and its kerning applies.
    Font dejavu({kSystemFonts + "/dejavu/DejaVuSans-Bold.ttf"});
    // This reference is used again after V and B are fetched, so GetGlyph must keep earlier glyphs
    // in place when it adds new ones.
    const Glyph& a = dejavu.GetGlyph(U'A');
    const Glyph& v = dejavu.GetGlyph(U'V');
    EXPECT_LT(dejavu.Kerning(a, v), 0.0f);
    EXPECT_EQ(dejavu.Kerning(a, dejavu.GetGlyph(U'B')), dejavu.Kerning(a, dejavu.GetGlyph(U'B')));
}

}  // namespace
}  // namespace engine
