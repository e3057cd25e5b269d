/*
 * Puts the floating and the fixed joystick on a canvas and checks ring position, image alpha, knob
 * offset and direction while a finger presses, drags and lets go. Make builds and wires the whole
 * tree before it comes alive, then leaves pointers to the ring and knob in the fixture for the
 * tests to read. Press and Move take screen pixels with y growing downwards, while the ring is
 * read as a world position with y growing upwards. Expected heights are therefore flipped: pixel
 * 768 matches world 192, and both add up to 960.
 */
#include <gtest/gtest.h>

#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "game/FixedJoystick.h"
#include "game/FloatingJoystick.h"
#include "game/UIControls.h"
#include "tests/game/UITestKit.h"

namespace game::test {
namespace {

using engine::Ref;
using engine::Vec2;

// The touch area covers the whole screen; the ring (300 units, 75 px of radius on the half-size screen)
// rests at the bottom middle: its centre is (270, 768) in screen pixels, (270, 192) as a world position.
class JoystickTest : public UITest {
protected:
    // Builds a joystick of type J with its ring and knob, plus a UIControls that reads the same
    // joystick, so a test can compare both reports of one drag.
    template <class J>
    J& Make(float deadZone = 0) {
        engine::SceneObject& joyCanvas = UnbornCanvas("JoyCanvas");
        auto& area = Rect("Area", &joyCanvas);
        auto& areaRect = *area.GetComponent<engine::RectTransform>();
        // Anchors in opposite corners with a zero size delta stretch the area over its parent,
        // whatever the canvas size.
        areaRect.SetAnchorMin({0, 0});
        areaRect.SetAnchorMax({1, 1});
        areaRect.SetSizeDelta({0, 0});
        area.AddComponent<engine::Image>().SetColor({1, 1, 1, 0});
        J& joystick = area.AddComponent<J>();
        // The anchor sets the resting place: half of the 540 width is 270 and a fifth of the 960
        // height is 192.
        auto& ring = Rect("Background", &area, {0.5f, 0.2f}, {0, 0}, {300, 300});
        backgroundImage = &ring.AddComponent<engine::Image>();
        auto& knob = Rect("Handle", &ring, {0.5f, 0.5f}, {0, 0}, {120, 120});
        handleImage = &knob.AddComponent<engine::Image>();
        background = ring.GetComponent<engine::RectTransform>();
        handle = knob.GetComponent<engine::RectTransform>();
        FieldOf<Ref<engine::RectTransform>>(joystick, "background") = *background;
        FieldOf<Ref<engine::RectTransform>>(joystick, "handle") = *handle;
        FieldOf<float>(joystick, "deadZone") = deadZone;
        auto& controls = Rect("Controls", &joyCanvas);
        controls.AddComponent<UIControls>();
        FieldOf<Ref<Joystick>>(*controls.GetComponent<UIControls>(), "_joystick") = joystick;
        // Everything is wired by now, and the frame that follows runs before any test sends a
        // touch.
        Born(joyCanvas);
        Frames(1);
        return joystick;
    }
    Vec2 RingWorld() const { return Vec2(background->GetNode().Position()); }

    // Non-owning pointers, null until Make has run and overwritten if it runs again.
    engine::RectTransform* background = nullptr;
    engine::RectTransform* handle = nullptr;
    engine::Image* backgroundImage = nullptr;
    engine::Image* handleImage = nullptr;
};

void ExpectNear(Vec2 got, Vec2 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
}

TEST_F(JoystickTest, FloatingRingJumpsUnderTheFingerOpaqueAndGoesHomeHalfTransparent) {
    FloatingJoystick& joystick = Make<FloatingJoystick>();
    ExpectNear(RingWorld(), {270, 192}, "home");
    EXPECT_FLOAT_EQ(backgroundImage->GetColor().a, 0.5f);
    EXPECT_FLOAT_EQ(handleImage->GetColor().a, 0.5f);

    // Pixel y 400 becomes world y 960 - 400 = 560.
    Press({100, 400});
    ExpectNear(RingWorld(), {100, 560}, "under the finger");
    EXPECT_FLOAT_EQ(backgroundImage->GetColor().a, 1.0f);
    EXPECT_FLOAT_EQ(handleImage->GetColor().a, 1.0f);
    EXPECT_FLOAT_EQ(backgroundImage->GetColor().r, 1.0f) << "only the alpha changes";
    ExpectNear(joystick.Direction(), {0, 0}, "pressed on the centre");

    // 75 px is 150 canvas units at half scale, exactly half the ring's 300, so the knob lands on
    // the rim.
    Move({100 + 75, 400});
    ExpectNear(joystick.Direction(), {1, 0}, "one radius right");
    ExpectNear(handle->AnchoredPosition(), {150, 0}, "knob on the rim");
    // A smaller pixel y is higher on the screen, so this tilts up. The drag is 150 px, yet the
    // direction stops at length 1 and the knob at 150 units.
    Move({100, 400 - 150});
    ExpectNear(joystick.Direction(), {0, 1}, "two radii up is full tilt up");
    ExpectNear(handle->AnchoredPosition(), {0, 150}, "knob held on the rim");
    ExpectNear(Vec2(UIControls::Instance->GetDir()), {0, 1}, "the controls report it");
    EXPECT_EQ(UIControls::Instance->GetDir().z, 0.0f);

    Release();
    ExpectNear(RingWorld(), {270, 192}, "home again");
    EXPECT_FLOAT_EQ(backgroundImage->GetColor().a, 0.5f);
    ExpectNear(joystick.Direction(), {0, 0}, "at rest");
    ExpectNear(handle->AnchoredPosition(), {0, 0}, "knob centred");
}

TEST_F(JoystickTest, ResetSendsTheFloatingRingHomeWithTheKnobCentred) {
    FloatingJoystick& joystick = Make<FloatingJoystick>();
    Press({400, 300});
    Move({400, 330});
    // Guards the test: without a tilt first, Reset would have nothing to undo. The finger is still
    // down when Reset runs.
    ASSERT_NE(joystick.Direction(), Vec2(0.0f));
    joystick.Reset();
    ExpectNear(RingWorld(), {270, 192}, "home");
    ExpectNear(joystick.Direction(), {0, 0}, "at rest");
    ExpectNear(handle->AnchoredPosition(), {0, 0}, "knob centred");
}

TEST_F(JoystickTest, FixedRingStaysAndMeasuresFromItsCentreWithADeadZone) {
    FixedJoystick& joystick = Make<FixedJoystick>(0.2f);
    Press({300, 760});
    ExpectNear(RingWorld(), {270, 192}, "never moves");
    // The press is 30 px right of and 8 px above the centre, a tilt of about 0.41, well outside
    // the dead zone of 0.2.
    ExpectNear(joystick.Direction(), {30.0f / 75, 8.0f / 75}, "a press off centre tilts at once");
    // 7 px of 75 is a tilt of about 0.09, below 0.2, so the direction drops to zero.
    Move({277, 768});
    ExpectNear(joystick.Direction(), {0, 0}, "inside the dead zone");
    Release();
    ExpectNear(joystick.Direction(), {0, 0}, "released");
}

}  // namespace
}  // namespace game::test
