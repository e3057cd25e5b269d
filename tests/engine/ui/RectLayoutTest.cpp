/*
 * Checks how UI rects are placed from anchors, pivot, offsets and scale, and how screen points map
 * back into them. Most tests start from a root canvas at half scale, place rects under it with
 * PlaceRect() and compare the result in screen pixels. Settings use reference units with y up,
 * while screen bounds and pointer positions use pixels with y down, so expected values halve the
 * units and flip the vertical direction. The later tests run the opposite way, from a screen point
 * to a hit result, a local position or an anchored position.
 */
#include "engine/ui/RectLayout.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

constexpr float kEps = 1e-3f;

void ExpectNear(glm::vec2 actual, glm::vec2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, kEps) << what;
    EXPECT_NEAR(actual.y, expected.y, kEps) << what;
}

// Screen y grows downwards, so min is the top-left corner and max the bottom-right one.
void ExpectScreenBounds(const PlacedRect& rect, glm::vec2 min, glm::vec2 max) {
    const Rect2D bounds = rect.ScreenBounds();
    ExpectNear(bounds.min, min, "screen min");
    ExpectNear(bounds.max, max, "screen max");
}

struct ScaleCase {
    glm::vec2 screen;
    float match;
    float expected;
};

TEST(CanvasScaleFactorTest, BlendsWidthAndHeightFitsInLogSpace) {
    // The width fit is screen.x / 1080 and the height fit screen.y / 1920; match 0 takes the first
    // and match 1 the second. For 1080x1080 the fits are 1 and 0.5625, and halfway in log space is
    // sqrt(1 * 0.5625) = 0.75, where a linear blend would give 0.78. For 2160x960 the fits 2 and
    // 0.5 cancel out to 1.
    const ScaleCase cases[] = {
        {{540, 960}, 0.0f, 0.5f},      {{540, 960}, 1.0f, 0.5f},    {{1080, 1080}, 0.0f, 1.0f},
        {{1080, 1080}, 1.0f, 0.5625f}, {{1080, 1080}, 0.5f, 0.75f}, {{2160, 960}, 0.5f, 1.0f},
        {{1080, 1080}, 7.0f, 0.5625f},  // clamped to 1
        {{0, 960}, 0.5f, 1.0f},         // a minimised window keeps a usable factor
    };
    for (const ScaleCase& c : cases) {
        EXPECT_NEAR(CanvasScaleFactor(c.screen, kReferenceResolution, c.match), c.expected, 1e-5f)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
    }
}

TEST(CanvasScaleFactorTest, ScreenCanvasSpansTheReferenceUnitsAcrossTheScreen) {
    // Matching height gives a factor of 1080 / 1920 = 0.5625, so the 1080 px width spans 1080 /
    // 0.5625 = 1920 units.
    const PlacedRect root = PlaceScreenCanvas({1080, 1080}, kReferenceResolution, 1.0f);
    ExpectNear(root.size, {1920, 1920}, "root size in reference units");
    ExpectScreenBounds(root, {0, 0}, {1080, 1080});
}

// A 540x960 screen shows the 1080x1920 reference at half scale.
class RectLayoutTest : public ::testing::Test {
protected:
    // Both fits are 0.5 on this screen, so the match value does not affect the scale.
    PlacedRect root = PlaceScreenCanvas({540, 960}, kReferenceResolution, 0.5f);
};

struct PlacementCase {
    const char* name;
    RectSettings settings;
    glm::vec2 screenMin;
    glm::vec2 screenMax;
};

// The size is a delta added to the span between the anchors. It is the full size when both anchors
// coincide, and a difference from the parent's size when they stretch.
RectSettings Settings(glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 anchored,
                      glm::vec2 size, glm::vec2 scale = glm::vec2(1.0f)) {
    RectSettings settings;
    settings.anchorMin = anchorMin;
    settings.anchorMax = anchorMax;
    settings.pivot = pivot;
    settings.anchoredPosition = anchored;
    settings.sizeDelta = size;
    settings.localScale = scale;
    return settings;
}

// The zero position and size are placeholders that SetInsets() replaces. Insets of 40, 60, 100 and
// 20 units on the 540x960 root give x from 20 to 540 - 30 = 510 and y from 50 to 960 - 10 = 950.
RectSettings Stretched(float left, float right, float top, float bottom) {
    RectSettings settings = Settings({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    settings.SetInsets(left, right, top, bottom);
    return settings;
}

TEST_F(RectLayoutTest, PlacesRectsByAnchorsPivotOffsetsAndScale) {
    // Each expected box halves the units and flips y. For "centred", 200x100 units become 100x50
    // px around the screen centre (270, 480). For "bottom strip", the lower edge sits 25 px above
    // the bottom at 935 and the top 75 px higher at 860. For "scaled about corner pivot", the
    // bottom-left corner stays at the centre and the rect grows right and up.
    const PlacementCase cases[] = {
        {"centred", Settings({.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 100}), {220, 455}, {320, 505}},
        // Anchored to the top-left corner: y up, so moving down is a negative anchored y.
        {"top left", Settings({0, 1}, {0, 1}, {0, 1}, {20, -30}, {200, 100}), {10, 15}, {110, 65}},
        {"pivot picks the corner",
         Settings({.5f, .5f}, {.5f, .5f}, {1, 0}, {0, 0}, {100, 100}),
         {220, 430},
         {270, 480}},
        {"stretched with insets", Stretched(40, 60, 100, 20), {20, 50}, {510, 950}},
        {"bottom strip", Settings({0, 0}, {1, 0}, {.5f, 0}, {0, 50}, {0, 150}), {0, 860}, {540, 935}},
        {"scaled about pivot",
         Settings({.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 100}, {2, 2}),
         {220, 430},
         {320, 530}},
        {"scaled about corner pivot",
         Settings({.5f, .5f}, {.5f, .5f}, {0, 0}, {0, 0}, {100, 100}, {2, 2}),
         {270, 380},
         {370, 480}},
        // A negative size delta shrinks a stretched rect inside its anchors.
        {"stretch with negative size",
         Settings({0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-80, -40}),
         {20, 10},
         {520, 950}},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectScreenBounds(PlaceRect(root, c.settings), c.screenMin, c.screenMax);
    }
}

TEST_F(RectLayoutTest, NestedRectsPlaceInsideTheirParentAndInheritItsScale) {
    // Parent: 400 reference units square, shown at half its size about its centre.
    const PlacedRect parent =
        PlaceRect(root, Settings({.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {400, 400}, {.5f, .5f}));
    ExpectScreenBounds(parent, {220, 430}, {320, 530});

    // The root's 0.5 and the parent's 0.5 multiply, so 100 units cover 25 px from the parent's
    // bottom-left corner at (220, 530).
    const PlacedRect corner = PlaceRect(parent, Settings({0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 100}));
    ExpectScreenBounds(corner, {220, 505}, {245, 530});

    const PlacedRect fill = PlaceRect(parent, Stretched(40, 40, 40, 40));
    ExpectScreenBounds(fill, {230, 440}, {310, 520});  // 40 units at a quarter scale are 10 px

    // A grandchild anchored to the middle of the right edge of the inset panel.
    const PlacedRect grandchild =
        PlaceRect(fill, Settings({1, .5f}, {1, .5f}, {1, .5f}, {-10, 20}, {40, 40}));
    ExpectScreenBounds(grandchild, {297.5f, 470}, {307.5f, 480});
}

TEST_F(RectLayoutTest, OffsetsMoveOneCornerAndKeepTheOther) {
    // The offsets are the rect's corners measured from its anchors: the minimum is 10 - 0.25 * 100
    // = -15 and 20 - 0.75 * 40 = -10, and adding the size gives (85, 30).
    RectSettings settings = Settings({.2f, .2f}, {.8f, .6f}, {.25f, .75f}, {10, 20}, {100, 40});
    ExpectNear(settings.OffsetMin(), {-15, -10}, "offset min");
    ExpectNear(settings.OffsetMax(), {85, 30}, "offset max");
    const Rect2D before = PlaceRect(root, settings).ScreenBounds();

    settings.SetOffsetMin({0, 0});
    ExpectNear(settings.OffsetMin(), {0, 0}, "new offset min");
    ExpectNear(settings.OffsetMax(), {85, 30}, "kept offset max");
    const Rect2D after = PlaceRect(root, settings).ScreenBounds();
    // Left edge moves right by 15 reference units (7.5 px), bottom edge up by 10 (5 px); the other corner
    // stays.
    ExpectNear(after.min, {before.min.x + 7.5f, before.min.y}, "top-left after");
    ExpectNear(after.max, {before.max.x, before.max.y - 5.0f}, "bottom-right after");

    // The maximum now lies below the minimum, which makes the size delta negative. That is valid
    // here because the anchors are apart and the rect still has a positive size.
    settings.SetOffsetMax({-5, -5});
    ExpectNear(settings.OffsetMin(), {0, 0}, "kept offset min");
    ExpectNear(settings.OffsetMax(), {-5, -5}, "new offset max");
}

TEST_F(RectLayoutTest, LocalPositionIsAnchorReferencePlusAnchoredPosition) {
    // Local positions count from the centre of the 1080x1920 root, so its top-left corner is
    // (-540, 960) and the anchored offset (20, -30) leads to (-520, 930).
    const PlacedRect rect = PlaceRect(root, Settings({0, 1}, {0, 1}, {0, 1}, {20, -30}, {200, 100}));
    ExpectNear(rect.anchorReference, {-540, 960}, "anchor reference");
    ExpectNear(rect.LocalPosition(), {-520, 930}, "local position");
    // The pivot's canvas position: screen pixels with y up.
    ExpectNear(rect.position, {10, 945}, "canvas position");
}

TEST_F(RectLayoutTest, HitTestingUsesScreenPixelsWithTheOriginTopLeft) {
    // This button covers (10, 15) to (110, 65) on screen, and the cases require points exactly on
    // its corners to count as inside.
    const PlacedRect button = PlaceRect(root, Settings({0, 1}, {0, 1}, {0, 1}, {20, -30}, {200, 100}));
    struct HitCase {
        glm::vec2 point;
        bool inside;
    } const cases[] = {
        {{60, 40}, true},     {{10, 15}, true},        {{110, 65}, true}, {{9.9f, 40}, false},
        {{60, 65.1f}, false}, {{60, 960 - 40}, false},  // the same point measured from the bottom misses
    };
    for (const HitCase& c : cases) {
        EXPECT_EQ(ContainsScreenPoint(button, c.point), c.inside) << c.point.x << "," << c.point.y;
    }

    // A zero x scale leaves no inverse mapping to local units, so even the point at the rect's
    // centre must miss.
    const PlacedRect collapsed =
        PlaceRect(root, Settings({.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 100}, {0, 1}));
    EXPECT_FALSE(ContainsScreenPoint(collapsed, {270, 480})) << "a rect scaled to nothing is not hit";

    // The tested rect is a child that fills the world canvas, so the rule has to carry over from
    // the canvas to what is placed in it.
    RectSettings sign = Settings({.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {400, 200});
    const PlacedRect world =
        PlaceRect(PlaceWorldCanvas(sign), Settings({0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}));
    EXPECT_FALSE(ContainsScreenPoint(world, {0, 0})) << "world-space UI is not hit by screen points";
}

TEST_F(RectLayoutTest, ScreenPointsConvertToLocalAndAnchoredPositions) {
    const PlacedRect parent =
        PlaceRect(root, Settings({.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {400, 400}, {.5f, .5f}));
    RectSettings knobSettings = Settings({0, 0}, {0, 0}, {.5f, .5f}, {50, 50}, {60, 60});
    const PlacedRect knob = PlaceRect(parent, knobSettings);

    // The knob is 60 units square at a quarter scale (15 px): its centre and corners in its own units.
    const glm::vec2 centre = knob.ScreenBounds().Center();
    ExpectNear(ScreenToLocal(knob, centre), {0, 0}, "centre");
    ExpectNear(ScreenToLocal(knob, knob.ScreenBounds().min), {-30, 30}, "top-left corner, y up");
    ExpectNear(ScreenToLocal(knob, centre + glm::vec2(15, 0)), {60, 0}, "15 px right is 60 local units");

    // Moving the knob to where the pointer is: its pivot lands under the point.
    for (const glm::vec2 target : {glm::vec2(250, 450), glm::vec2(300, 520), glm::vec2(0, 0)}) {
        // The anchor reference does not depend on the anchored position, so the first placement of
        // the knob serves for all targets. The anchor is at (220, 530) and a pixel is 4 units, so
        // (250, 450) becomes (120, 320). The target (0, 0) lies outside the parent and must work
        // too.
        knobSettings.anchoredPosition = ScreenToAnchoredPosition(knob, target);
        const PlacedRect moved = PlaceRect(parent, knobSettings);
        ExpectNear(moved.ScreenBounds().Center(), target, "pivot under the pointer");
    }
}

}  // namespace
}  // namespace engine
