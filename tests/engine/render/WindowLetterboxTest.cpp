#include <gtest/gtest.h>

#include "engine/platform/Window.h"

namespace {

TEST(WindowLetterbox, GameImageKeepsItsAspectCentredInAnyWindow) {
    struct Case {
        glm::ivec2 drawable;
        engine::PixelRect expected;
    };
    const Case cases[] = {
        {{540, 960}, {0, 0, 540, 960}},      // exact fit
        {{1080, 1920}, {0, 0, 1080, 1920}},  // exact fit, scaled
        {{1280, 960}, {370, 0, 540, 960}},   // wide: bars left and right
        {{540, 1200}, {0, 120, 540, 960}},   // tall: bars top and bottom
        {{541, 960}, {0, 0, 540, 960}},      // one spare column stays black
        {{100, 100}, {22, 0, 56, 100}},
    };
    const glm::ivec2 game(540, 960);
    for (const Case& c : cases) {
        const engine::PixelRect r = engine::Window::Letterbox(c.drawable, game);
        EXPECT_EQ(r.x, c.expected.x) << c.drawable.x << "x" << c.drawable.y;
        EXPECT_EQ(r.y, c.expected.y) << c.drawable.x << "x" << c.drawable.y;
        EXPECT_EQ(r.width, c.expected.width) << c.drawable.x << "x" << c.drawable.y;
        EXPECT_EQ(r.height, c.expected.height) << c.drawable.x << "x" << c.drawable.y;
    }
}

TEST(WindowLetterbox, PointerMapsIntoGamePixelsThroughTheBars) {
    const glm::ivec2 game(540, 960);
    // A 1280x960 window has the game image between x = 370 and 910.
    EXPECT_EQ(engine::Window::WindowToGame({370, 0}, {1280, 960}, game), glm::vec2(0, 0));
    EXPECT_EQ(engine::Window::WindowToGame({910, 960}, {1280, 960}, game), glm::vec2(540, 960));
    EXPECT_EQ(engine::Window::WindowToGame({640, 480}, {1280, 960}, game), glm::vec2(270, 480));
    // Doubled window: pixels scale down by two.
    EXPECT_EQ(engine::Window::WindowToGame({100, 300}, {1080, 1920}, game), glm::vec2(50, 150));
    // Clicks on a bar fall outside the game image.
    EXPECT_LT(engine::Window::WindowToGame({10, 480}, {1280, 960}, game).x, 0.0f);
}

}  // namespace
