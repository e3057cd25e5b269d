/*
 * Builds small UI scenes, runs one scene frame into a 540x960 offscreen target and checks the
 * pixels. SetUp creates a canvas, the helpers hang rects, images and labels below it, and Draw
 * clears, lays out and draws in one step and returns the picture. Layout values are in units of a
 * 1080x1920 reference with y up from the anchor, while samples are in target pixels with y down
 * from the top. To get from one to the other, halve the value and flip y.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/render/gl/GL.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "tests/engine/ui/OffscreenGL.h"
#include "tests/helpers/FreshContext.h"

namespace engine {
namespace {

using test::OffscreenGL;
using test::PixelAt;

// Takes the red, green and blue bytes from high to low: 0xFF9A1F gives 255, 154 and 31, each
// divided by 255.
Color Hex(unsigned rgb, float alpha = 1.0f) {
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, alpha};
}

glm::ivec4 Bytes(const Color& c) {
    return glm::ivec4(glm::round(glm::vec4(c.r, c.g, c.b, c.a) * 255.0f));
}

::testing::AssertionResult Near(glm::ivec4 actual, glm::ivec4 expected, int tolerance = 8) {
    // As alpha is not compared, the fourth number of an expected colour has no effect.
    const glm::ivec4 d = glm::abs(actual - expected);
    if (d.r <= tolerance && d.g <= tolerance && d.b <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel " << actual.r << "," << actual.g << "," << actual.b << ", expected " << expected.r << ","
           << expected.g << "," << expected.b;
}

const Color kSky = Hex(0x4FB8F5);
const Color kOrange = Hex(0xFF9A1F);
const Color kGreen = Hex(0x3CCB5A);
const Color kRed = Hex(0xF0524F);
const Color kTrack = Hex(0x1F5C8A);
const Color kFill = Hex(0xFFD33D);
const Color kWhite{1, 1, 1, 1};
const Color kInk = Hex(0x2B2B45);

// A 540x960 phone screen drawn through the UI system: the reference 1080x1920 at half size.
class UISystemDrawTest : public ::testing::Test {
protected:
    // On a skip this returns before the canvas exists, so canvas stays null.
    void SetUp() override {
        std::string why;
        gl = OffscreenGL::Shared({540, 960}, why);
        if (!gl) GTEST_SKIP() << "no GL context: " << why;
        // The UI system lays out for the size Input reports, so it has to equal the size of the
        // target; otherwise the sample positions would not match.
        Input::SetScreenSize({540, 960});
        canvas = &scene.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<RectTransform>();
    }
    void TearDown() override {
        // Done while the scene still exists: the system belongs to it, and the scene is destroyed
        // with the fixture after TearDown.
        if (ui) ui->ReleaseGraphics();
    }

    // Both anchors are the same point, so size is the rect's full size and anchored is the offset
    // from that point to the rect's centre. Title, anchored at the top with y = -170, has its
    // centre 85 px below the top edge.
    SceneObject& Rect(const std::string& name, SceneObject& parent, Vec2 anchor, Vec2 anchored, Vec2 size) {
        SceneObject& o = scene.CreateObject(name, &parent.GetNode());
        auto& rect = o.AddComponent<RectTransform>();
        rect.SetAnchorMin(anchor);
        rect.SetAnchorMax(anchor);
        rect.SetAnchoredPosition(anchored);
        rect.SetSizeDelta(size);
        return o;
    }
    SceneObject& Stretch(const std::string& name, SceneObject& parent) {
        // Starts as an empty rect at the parent's lower-left corner. Moving the upper anchor to
        // 1,1 with a size delta of zero then makes it exactly as large as the parent.
        SceneObject& o = Rect(name, parent, {0, 0}, {0, 0}, {0, 0});
        o.GetComponent<RectTransform>()->SetAnchorMax({1, 1});
        return o;
    }
    Image& Fill(SceneObject& o, const Color& color, ImageShape shape = ImageShape::Rect, float radius = 0) {
        Image& image = o.AddComponent<Image>();
        image.SetColor(color);
        image.SetShape(shape);
        image.SetCornerRadius(radius);
        return image;
    }
    Text& Label(SceneObject& o, const std::string& text, float size, const Color& color = kWhite) {
        Text& label = o.AddComponent<Text>();
        label.SetText(text);
        label.SetFontSize(size);
        label.SetColor(color);
        label.SetRaycastTarget(false);
        return label;
    }

    // Clearing has to come first, since the frame draws on top of what is in the target. The one
    // Frame call both lays out the objects just created and draws them, so tests can build a scene
    // and call this straight away.
    std::vector<std::uint8_t> Draw(const Color& clear = {0, 0, 0, 1}) {
        gl->Clear({clear.r, clear.g, clear.b, clear.a});
        scene.Frame(1.0f / 60.0f, true);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return gl->ReadPixels();
    }
    glm::ivec4 At(const std::vector<std::uint8_t>& pixels, int x, int y) const {
        return PixelAt(pixels, gl->Size(), {x, y});
    }
    // The area is half open: the min row and column are counted and the max ones are not. Bounds
    // with fractions are cut to whole pixels.
    int CountNear(const std::vector<std::uint8_t>& pixels, Rect2D area, const Color& color,
                  int tolerance = 24) const {
        int count = 0;
        for (int y = static_cast<int>(area.min.y); y < static_cast<int>(area.max.y); ++y) {
            for (int x = static_cast<int>(area.min.x); x < static_cast<int>(area.max.x); ++x) {
                if (Near(At(pixels, x, y), Bytes(color), tolerance)) ++count;
            }
        }
        return count;
    }

    OffscreenGL* gl = nullptr;
    // Member order matters here: fresh is built before the scene and destroyed after it, and the
    // scene has to exist before ui is initialised from it.
    test::FreshContext fresh;
    Scene scene;
    // Points to a system the scene owns.
    UISystem* ui = &scene.AddSystem<UISystem>(scene);
    SceneObject* canvas = nullptr;
};

TEST_F(UISystemDrawTest, SampleCanvasWithButtonSliderAndGateLabels) {
    // Created first, so everything added to the canvas later is drawn over it.
    Fill(Stretch("Background", *canvas), kSky).SetRaycastTarget(false);

    SceneObject& title = Rect("Title", *canvas, {0.5f, 1}, {0, -170}, {900, 140});
    Label(title, "LEVEL 5", 96).SetOutline(8, kInk);

    // In pixels the bar is 380x28 around 270,150, so it covers x 80 to 460 and y 136 to 164.
    SceneObject& bar = Rect("Progress", *canvas, {0.5f, 1}, {0, -300}, {760, 56});
    Image& track = Fill(bar, kTrack, ImageShape::Rounded, 28);
    track.SetOutline(6, kWhite);
    Slider& slider = bar.AddComponent<Slider>();
    SceneObject& fillArea = Stretch("FillArea", bar);
    // Pulls the area in by 6 units on each side, the width of the track's outline, so the fill
    // does not cover the white border.
    fillArea.GetComponent<RectTransform>()->SetOffsetMin({6, 6});
    fillArea.GetComponent<RectTransform>()->SetOffsetMax({-6, -6});
    SceneObject& fill = Stretch("Fill", fillArea);
    Fill(fill, kFill, ImageShape::Rounded, 22);
    const FieldInfo* fillField = slider.Type().FindField("_fillRect");
    // Sets the reference through the field's reflected address. The cast is unchecked, so the type
    // named here has to be the field's real type.
    static_cast<Ref<RectTransform>*>(fillField->access(&slider))->Set(fill.GetComponent<RectTransform>());
    slider.SetValue(0.6f);

    // In pixels this box is 180x120 around 155,420, covering x 65 to 245 and y 360 to 480; the
    // divide gate mirrors it at x 295 to 475.
    SceneObject& multiply = Rect("GateMultiply", *canvas, {0.5f, 0.5f}, {-230, 120}, {360, 240});
    Fill(multiply, kGreen, ImageShape::Rounded, 48).SetShadow({0, -14}, 10, {0, 0, 0, 0.25f});
    Label(Stretch("Label", multiply), "x2", 150).SetOutline(7, Hex(0x1E7A36));
    SceneObject& divide = Rect("GateDivide", *canvas, {0.5f, 0.5f}, {230, 120}, {360, 240});
    Fill(divide, kRed, ImageShape::Rounded, 48).SetShadow({0, -14}, 10, {0, 0, 0, 0.25f});
    // The literal is split because a hex escape takes in every hex digit that follows: joined, the
    // 2 would become part of the second escape.
    Label(Stretch("Label", divide),
          "\xC3\xB7"
          "2",
          150)
        .SetOutline(7, Hex(0x9A2624));

    SceneObject& button = Rect("StartButton", *canvas, {0.5f, 0}, {0, 380}, {760, 200});
    // A radius of 100 is half of the height of 200, so the ends are half circles.
    Image& face = Fill(button, kOrange, ImageShape::Rounded, 100);
    face.SetOutline(10, kWhite);
    face.SetShadow({0, -18}, 12, {0, 0, 0, 0.3f});
    button.AddComponent<Button>();
    Label(Stretch("Label", button), "TAP TO START", 80).SetOutline(6, kInk);

    SceneObject& hint = Rect("Hint", *canvas, {0.5f, 0}, {0, 180}, {900, 80});
    hint.AddComponent<CanvasGroup>().SetAlpha(0.7f);
    Label(hint, "Swipe to steer", 56);

    const std::vector<std::uint8_t> pixels = Draw();
    if (const char* out = std::getenv("SCOOTER_UI_SAMPLE_PNG")) gl->WritePng(out, pixels);

    EXPECT_TRUE(Near(At(pixels, 20, 500), Bytes(kSky))) << "background";
    // Button: 380x100 px, centre at (270, 960 - 190); left part of the face, clear of the label.
    EXPECT_TRUE(Near(At(pixels, 110, 770), Bytes(kOrange))) << "button face";
    // The button's top edge is at row 770 - 50 = 720 and its border is 10 units, or 5 px, thick,
    // so row 722 is inside the border.
    EXPECT_TRUE(Near(At(pixels, 270, 722), Bytes(kWhite))) << "button border";
    // The left end is an arc of radius 50 around 130,770. This point is 48 px off on both axes,
    // about 68 px away, and so outside it.
    EXPECT_TRUE(Near(At(pixels, 82, 722), Bytes(kSky))) << "rounded corner";
    // The area stays clear of the white border, so the white counted comes from the label.
    EXPECT_GT(CountNear(pixels, {{100, 740}, {440, 800}}, kWhite), 800) << "label strokes";
    // Progress bar: 380 px wide from x = 80, fill inset 3 px; 60% reaches x = 80 + 3 + 0.6 * 374.
    EXPECT_TRUE(Near(At(pixels, 150, 150), Bytes(kFill))) << "filled part";
    EXPECT_TRUE(Near(At(pixels, 400, 150), Bytes(kTrack))) << "empty part";
    // Together with the next line this brackets the fill's end, which is at 80 + 3 + 224.4 =
    // 307.4.
    EXPECT_TRUE(Near(At(pixels, 300, 150), Bytes(kFill)));
    EXPECT_TRUE(Near(At(pixels, 320, 150), Bytes(kTrack)));
    // Gate labels: green and red boxes, each with white glyphs in the middle.
    EXPECT_TRUE(Near(At(pixels, 70, 400), Bytes(kGreen)));
    EXPECT_TRUE(Near(At(pixels, 470, 400), Bytes(kRed)));
    EXPECT_GT(CountNear(pixels, {{80, 360}, {240, 480}}, kWhite), 800) << "x2";
    EXPECT_GT(CountNear(pixels, {{310, 360}, {470, 480}}, kWhite), 800) << "\xC3\xB7"
                                                                           "2";
    EXPECT_GT(CountNear(pixels, {{0, 0}, {540, 100}}, kWhite), 1000) << "title";
}

TEST_F(UISystemDrawTest, ChildrenDrawOverParentsAndGroupAlphaMultiplies) {
    // 200 px square around the middle of the screen, with a child of 100 px. The sample at x = 190
    // lies between the parent's left edge at 170 and the child's at 220.
    SceneObject& parent = Rect("Parent", *canvas, {0.5f, 0.5f}, {0, 0}, {400, 400});
    Fill(parent, {1, 0, 0, 1});
    Fill(Rect("Child", parent, {0.5f, 0.5f}, {0, 0}, {200, 200}), {0, 0, 1, 1});
    SceneObject& outer = Rect("Outer", *canvas, {0, 1}, {100, -100}, {100, 100});
    outer.AddComponent<CanvasGroup>().SetAlpha(0.5f);
    Fill(outer, kWhite);
    SceneObject& inner = Rect("Inner", outer, {0.5f, 0.5f}, {0, 0}, {100, 100});
    // Inner has no graphic itself; its group acts on the Fade image below it, which ends up with
    // 0.5 * 0.5 = 0.25.
    inner.AddComponent<CanvasGroup>().SetAlpha(0.5f);
    Fill(Rect("Fade", inner, {0.5f, 0.5f}, {0, 0}, {100, 100}), kWhite);
    SceneObject& faded = Rect("Faded", *canvas, {1, 1}, {-100, -100}, {100, 100});
    // Here the two factors sit on one object: colour alpha 0.5 times group alpha 0.5 is 0.25,
    // which over black gives 64.
    Fill(faded, {1, 1, 1, 0.5f});
    faded.AddComponent<CanvasGroup>().SetAlpha(0.5f);

    const std::vector<std::uint8_t> pixels = Draw();
    EXPECT_TRUE(Near(At(pixels, 270, 480), {0, 0, 255, 255})) << "child on top";
    EXPECT_TRUE(Near(At(pixels, 190, 480), {255, 0, 0, 255})) << "parent around it";
    // Half white over black, then a quarter white over that: 0.5 + 0.25 * 0.5 = 0.625.
    EXPECT_TRUE(Near(At(pixels, 50, 50), {159, 159, 159, 255}, 3));
    EXPECT_TRUE(Near(At(pixels, 490, 50), {64, 64, 64, 255}, 3)) << "colour alpha times group alpha";
}

TEST_F(UISystemDrawTest, SpritesFillTheirImagesTintedAndCutToTheShape) {
    UIPixels halves;
    halves.size = {2, 1};
    halves.rgba = {255, 0, 0, 255, 0, 255, 0, 255};  // red left, green right
    // One sprite is shared by three images, so any difference between them comes from tint and
    // shape.
    const auto sprite = std::make_shared<Sprite>("halves", halves);
    // Covers x 50 to 150 in pixels, so red meets green at x = 100 and the samples lie 25 px to
    // either side.
    Image& plain = Fill(Rect("Plain", *canvas, {0, 1}, {200, -200}, {200, 200}), kWhite);
    plain.SetSprite(sprite);
    Image& tinted = Fill(Rect("Tinted", *canvas, {0, 1}, {600, -200}, {200, 200}), {0.5f, 0.5f, 0.5f, 1});
    tinted.SetSprite(sprite);
    Image& round = Fill(Rect("Round", *canvas, {0.5f, 0.5f}, {0, 0}, {400, 400}), kWhite, ImageShape::Circle);
    round.SetSprite(sprite);

    const std::vector<std::uint8_t> pixels = Draw();
    EXPECT_TRUE(Near(At(pixels, 75, 100), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(At(pixels, 125, 100), {0, 255, 0, 255}));
    EXPECT_TRUE(Near(At(pixels, 275, 100), {128, 0, 0, 255})) << "tinted by the image colour";
    // 80 px left of the centre of a circle of radius 100, in the sprite's red half.
    EXPECT_TRUE(Near(At(pixels, 190, 480), {255, 0, 0, 255})) << "inside the circle";
    // 95 and 90 px from the centre make about 131, outside the circle but still within its 200 px
    // square.
    EXPECT_TRUE(Near(At(pixels, 175, 390), {0, 0, 0, 255})) << "the square's corner is cut away";
}

TEST_F(UISystemDrawTest, WorldCanvasDrawsInItsNodePlaneThroughTheViewProjection) {
    SceneObject& sign = scene.CreateObject("Sign");
    sign.AddComponent<Canvas>().SetRenderMode(CanvasRenderMode::WorldSpace);
    sign.AddComponent<RectTransform>().SetSizeDelta({400, 200});
    // Made in code, the canvas went live as a screen canvas and was placed on the screen: put it back.
    sign.GetNode().SetPosition({0, 0, 0});
    // At 0.01 per unit the 400x200 rect is 4 by 2 in the world.
    sign.GetNode().SetLocalScale(Vec3(0.01f));
    Fill(sign, {1, 0, 0, 1});
    // This green square covers world x 1 to 2 and y 0 to 1, which the projection puts at pixels x
    // 324 to 378 and y 384 to 480.
    Fill(Rect("Corner", sign, {1, 1}, {-50, -50}, {100, 100}), {0, 1, 0, 1});
    // Orthographic view of x and y in [-5, 5]: the 4x2 sign covers the middle, y up on screen.
    ui->SetViewProjection(glm::ortho(-5.0f, 5.0f, -5.0f, 5.0f, -10.0f, 10.0f));

    const std::vector<std::uint8_t> pixels = Draw();
    EXPECT_TRUE(Near(At(pixels, 270, 480), {255, 0, 0, 255})) << "sign centre";
    // The sign spans x 2/10..8/10 of 540 and y 4/10..6/10 of 960; its top-right corner is green.
    EXPECT_TRUE(Near(At(pixels, 370, 395), {0, 255, 0, 255})) << "top right stays top right";
    // About -1.9, -0.8 in the world, the sign's lower left. A sign drawn upside down or mirrored
    // would put the green square elsewhere than the top right.
    EXPECT_TRUE(Near(At(pixels, 170, 560), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(At(pixels, 270, 300), {0, 0, 0, 255})) << "above the sign";
}

}  // namespace
}  // namespace engine
