/*
 * Tests layout, pointer handling and component behaviour of the UI system without drawing. Bound
 * methods, listeners and the audio class append to one shared log, g_calls, so tests can check the
 * order of calls as well as their number. The pointer helpers each change the pointer state and
 * then run a scene frame, in which the system handles it; some tests call ProcessPointer directly
 * to handle it before the frame. Rects are given in 1080x1920 reference units, pointer positions
 * in pixels of a 540x960 screen with y down, and node positions in pixels with y up.
 */
#include "engine/ui/UISystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Reflect.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/platform/Services.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerDownTrigger.h"
#include "engine/ui/PointerUpTrigger.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIComponents.h"

namespace engine {
namespace {

// Shared by all tests in this file, so the fixture empties it in SetUp.
std::vector<std::string> g_calls;

// The UI types carry their scene-data names whichever test runs first.
const bool g_registered = (RegisterUIComponents(), true);

// A game component with methods a button or trigger binds by name.
class ClickTarget : public Component {
public:
    // The strings here are the names a MethodBinding looks up; renaming one breaks the bindings
    // that use it, and the compiler will not notice.
    static void Describe(Fields<ClickTarget>& f) {
        f.Method("OnClick", &ClickTarget::OnClick);
        f.Method("Note", &ClickTarget::Note);
    }
    void OnClick() { g_calls.push_back("bound click"); }
    // Logs the argument stored in the binding, which shows that it reached the method.
    void Note(std::string what) { g_calls.push_back(what); }
};

// Sound that notes each play among the clicks, so its place in the order shows.
class NotingAudio final : public Audio {
public:
    // The view is turned into a string because a string literal and a string_view cannot be joined
    // with +.
    void Play(std::string_view name) override { g_calls.push_back("sound " + std::string(name)); }
    void PlayMusic() override {}
    void SetEnabled(bool) override {}
    // Reports sound as on, so a caller that asks first still plays.
    bool Enabled() const override { return true; }
    void SetPaused(bool) override {}
    void OnUserGesture() override {}
};

// Records drags, the way an on-screen joystick follows a finger.
class DragRecorder : public Component, public PointerDragHandler {
public:
    // Keeps just the position, in screen pixels, one entry per call, so the list shows both how
    // often and where.
    void OnDrag(const PointerEventData& event) override { drags.push_back(event.position); }
    std::vector<Vec2> drags;
};

// Takes its node's world position on creation, the way an on-screen joystick remembers its home.
class HomeRecorder : public Component {
public:
    void OnCreate() override { home = GetNode().Position(); }
    // Starts at a value no laid-out node here has, which shows when OnCreate did not run.
    Vec3 home{-1.0f};
};

void Bind(std::vector<MethodBinding>& list, Component& target, const std::string& method,
          MethodArg arg = {}) {
    // Appends to what is already bound and leaves earlier entries in place.
    list.push_back({Ref<Component>(&target), method, std::move(arg)});
}

// The bound-method list of a component, reached the way the scene loader writes it.
std::vector<MethodBinding>& BindingsOf(Component& component, const std::string& field) {
    // The caller has to name a field that really is a list of MethodBinding, since the cast below
    // is unchecked. EXPECT is used because ASSERT returns without a value, which a function with a
    // result does not allow.
    const FieldInfo* info = component.Type().FindField(field);
    EXPECT_NE(info, nullptr) << field;
    return *static_cast<std::vector<MethodBinding>*>(info->access(&component));
}

// A rect under `parent`, centred on its anchor unless its pivot is changed.
SceneObject& MakeRect(Scene& scene, const std::string& name, SceneObject& parent, Vec2 anchor, Vec2 anchored,
                      Vec2 size) {
    // A free function, so that the click cases, whose lambdas have no fixture to call, can use it
    // too.
    SceneObject& o = scene.CreateObject(name, &parent.GetNode());
    auto& rect = o.AddComponent<RectTransform>();
    // With both anchors on the same point the size delta is the rect's full size.
    rect.SetAnchorMin(anchor);
    rect.SetAnchorMax(anchor);
    rect.SetAnchoredPosition(anchored);
    rect.SetSizeDelta(size);
    return o;
}

// A 540x960 screen shows the 1080x1920 reference at half size.
class UISystemTest : public ::testing::Test {
protected:
    // Time, Input and the log outlive a single test, so what an earlier test left is cleared
    // first. The screen size is set after Input is reset, so the reset cannot undo it.
    void SetUp() override {
        Time::Reset();
        Input::Reset();
        Input::SetScreenSize({540, 960});
        g_calls.clear();
        canvas = &scene.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<RectTransform>();
        // Lives on an object outside the canvas, so hiding or disabling a button does not touch
        // the object its click is bound to.
        target = &scene.CreateObject("Handlers").AddComponent<ClickTarget>();
    }

    SceneObject& Rect(const std::string& name, SceneObject& parent, Vec2 anchor, Vec2 anchored, Vec2 size) {
        return MakeRect(scene, name, parent, anchor, anchored, size);
    }

    // A 400x200 button in the middle of the reference screen: 200x100 px around (270, 480).
    Button& MakeButton(const std::string& name, SceneObject& parent) {
        SceneObject& o = Rect(name, parent, {0.5f, 0.5f}, {0, 0}, {400, 200});
        o.AddComponent<Image>();
        Button& button = o.AddComponent<Button>();
        // Both kinds of handler are attached, so one click leaves two entries in the log.
        Bind(BindingsOf(button, "_onClick"), *target, "OnClick");
        button.AddOnClickListener([] { g_calls.push_back("listener click"); });
        return button;
    }

    void Frame() { scene.Frame(1.0f / 60.0f); }
    // One whole frame of input: begin the pointer's frame, change its state, then let the scene
    // handle it. Move and Release follow the same order.
    void Press(Vec2 p) {
        Input::MutablePointer().BeginFrame();
        Input::MutablePointer().Press(p.x, p.y);
        Frame();
    }
    void Move(Vec2 p) {
        Input::MutablePointer().BeginFrame();
        Input::MutablePointer().Move(p.x, p.y);
        Frame();
    }
    void Release(Vec2 p) {
        Input::MutablePointer().BeginFrame();
        // The pointer is moved first, so the release happens at p and not where the press was.
        Input::MutablePointer().Move(p.x, p.y);
        Input::MutablePointer().Release();
        Frame();
    }
    void Tap(Vec2 down, Vec2 up) {
        Press(down);
        Release(up);
    }
    // Counts bound calls alone, so the listener's entry does not double the number.
    int Clicks() const { return static_cast<int>(std::count(g_calls.begin(), g_calls.end(), "bound click")); }

    Scene scene;
    // Refers to a system the scene owns, so scene has to be declared before it.
    UISystem& ui = scene.AddSystem<UISystem>(scene);
    SceneObject* canvas = nullptr;
    ClickTarget* target = nullptr;
};

const Vec2 kCentre{270, 480};
// The button from MakeButton covers y 430 to 530, which puts this point 70 px below it.
const Vec2 kOutside{270, 600};

TEST_F(UISystemTest, ClickCallsTheBoundMethodThenTheListeners) {
    MakeButton("StartButton", *canvas);
    // Lays the button out once before the pointer touches it.
    Frame();
    Press(kCentre);
    EXPECT_TRUE(g_calls.empty()) << "a press alone is not a click";
    // This is 360,520, still within x 170 to 370 and y 430 to 530, so a release need not be at the
    // point of the press.
    Release(kCentre + Vec2(90, 40));  // still on the button
    EXPECT_EQ(g_calls, (std::vector<std::string>{"bound click", "listener click"}));
}

// A click's sound follows its handlers (a handler that turns sound on is heard at once); a button given no
// sound plays none.
TEST_F(UISystemTest, ClickPlaysTheButtonsSoundAfterItsHandlers) {
    NotingAudio audio;
    // The service holds a pointer to a local object, so it is cleared at the end of the test
    // before audio goes away.
    Services::SetAudio(&audio);
    Button& loud = MakeButton("Loud", *canvas);
    const FieldInfo* sound = loud.Type().FindField("_clickSound");
    ASSERT_NE(sound, nullptr);
    *static_cast<std::string*>(sound->access(&loud)) = "button";
    Frame();
    Tap(kCentre, kCentre);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"bound click", "listener click", "sound button"}));

    g_calls.clear();
    // The second button takes the same place, so the first is hidden to keep it out of the tap.
    loud.Owner().SetActive(false);
    MakeButton("Quiet", *canvas);
    Frame();
    Tap(kCentre, kCentre);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"bound click", "listener click"}));
    Services::SetAudio(nullptr);
}

// One row of the table below: setup alters the scene before its first layout, then a tap goes from
// down to up and clicks is how many bound calls should follow. The name ends up in the test's
// name, so it may hold letters and digits but no spaces.
struct ClickCase {
    const char* name;
    std::function<void(Scene&, SceneObject& canvas, Button&)> setup;
    Vec2 down;
    Vec2 up;
    int clicks;
};

class ButtonClickCases : public UISystemTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ButtonClickCases, ClicksOnlyWhenPressAndReleaseLandOnAnInteractableButton) {
    Button& button = MakeButton("Button", *canvas);
    // Runs before the first Frame, so the layout that the tap meets already has the change.
    GetParam().setup(scene, *canvas, button);
    Frame();
    Tap(GetParam().down, GetParam().up);
    EXPECT_EQ(Clicks(), GetParam().clicks);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonClickCases,
    ::testing::Values(
        ClickCase{"TapOnButton", [](Scene&, SceneObject&, Button&) {}, kCentre, kCentre, 1},
        ClickCase{"ReleasedOffTheButton", [](Scene&, SceneObject&, Button&) {}, kCentre, kOutside, 0},
        ClickCase{"PressedOffTheButton", [](Scene&, SceneObject&, Button&) {}, kOutside, kCentre, 0},
        ClickCase{"NotInteractable", [](Scene&, SceneObject&, Button& b) { b.SetInteractable(false); },
                  kCentre, kCentre, 0},
        ClickCase{"GroupAboveNotInteractable",
                  [](Scene&, SceneObject& canvas, Button&) {
                      // The group sits on the canvas, above the button, so this shows that the
                      // setting is passed down the tree.
                      canvas.AddComponent<CanvasGroup>().SetInteractable(false);
                  },
                  kCentre, kCentre, 0},
        ClickCase{"ButtonObjectInactive", [](Scene&, SceneObject&, Button& b) { b.Owner().SetActive(false); },
                  kCentre, kCentre, 0},
        ClickCase{"ButtonComponentDisabled", [](Scene&, SceneObject&, Button& b) { b.SetEnabled(false); },
                  kCentre, kCentre, 0},
        ClickCase{
            "CoveredByALaterImage",
            [](Scene& scene, SceneObject& canvas, Button&) {
                // 500 px square around the same centre, so it hides the whole button, and being
                // created later it lies on top.
                MakeRect(scene, "Cover", canvas, {0.5f, 0.5f}, {0, 0}, {1000, 1000}).AddComponent<Image>();
            },
            kCentre, kCentre, 0},
        ClickCase{"CoverIsNoRaycastTarget",
                  [](Scene& scene, SceneObject& canvas, Button&) {
                      MakeRect(scene, "Cover", canvas, {0.5f, 0.5f}, {0, 0}, {1000, 1000})
                          .AddComponent<Image>()
                          .SetRaycastTarget(false);
                  },
                  kCentre, kCentre, 1},
        ClickCase{
            "CoverInGroupThatLetsThePointerThrough",
            [](Scene& scene, SceneObject& canvas, Button&) {
                SceneObject& cover = MakeRect(scene, "Cover", canvas, {0.5f, 0.5f}, {0, 0}, {1000, 1000});
                cover.AddComponent<Image>();
                // The cover's image could take the pointer itself; it is the group on the same
                // object that lets it through.
                cover.AddComponent<CanvasGroup>().SetBlocksRaycasts(false);
            },
            kCentre, kCentre, 1},
        ClickCase{
            "CoverOnACanvasSortedBelow",
            [](Scene& scene, SceneObject&, Button&) {
                SceneObject& under = scene.CreateObject("Under");
                // This canvas is made after the button's, so the sorting order, and not the order
                // of creation, decides which one is on top.
                under.AddComponent<Canvas>().SetSortingOrder(-1);
                under.AddComponent<RectTransform>();
                MakeRect(scene, "Cover", under, {0.5f, 0.5f}, {0, 0}, {1000, 1000}).AddComponent<Image>();
            },
            kCentre, kCentre, 1},
        ClickCase{"TapOnTheLabelInsideTheButton",
                  [](Scene& scene, SceneObject&, Button& b) {
                      // The label lies over the point tapped, so the press lands on a child and
                      // has to find its way up to the button.
                      MakeRect(scene, "Label", b.Owner(), {0.5f, 0.5f}, {0, 0}, {300, 100})
                          .AddComponent<Text>()
                          .SetText("TAP TO START");
                  },
                  kCentre, kCentre, 1}),
    [](const ::testing::TestParamInfo<ClickCase>& info) { return std::string(info.param.name); });

TEST_F(UISystemTest, PointerTriggersFireOnPressAndOnReleaseWherever) {
    // With anchor and pivot both at the lower-left corner, the pad covers the whole reference
    // screen.
    SceneObject& pad = Rect("Pad", *canvas, {0, 0}, {0, 0}, {1080, 1920});
    pad.GetComponent<RectTransform>()->SetPivot({0, 0});
    pad.AddComponent<Image>();
    auto& down = pad.AddComponent<PointerDownTrigger>();
    auto& up = pad.AddComponent<PointerUpTrigger>();
    Bind(BindingsOf(down, "_callbacks"), *target, "Note", {std::string("bound down")});
    std::vector<PointerEventData> events;
    // Both listeners add to one list, so entry 0 has to be the press and entry 1 the release.
    down.AddListener([&](const PointerEventData& e) { events.push_back(e); });
    up.AddListener([&](const PointerEventData& e) { events.push_back(e); });
    Frame();

    Press({100, 200});
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].position, Vec2(100, 200));
    EXPECT_EQ(g_calls, std::vector<std::string>{"bound down"});
    Release({-50, 2000});  // off the screen: the release still goes to the object pressed
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].position, Vec2(-50, 2000));
    // The release event still carries the place where the press began.
    EXPECT_EQ(events[1].pressPosition, Vec2(100, 200));
}

TEST_F(UISystemTest, ATriggerReplacedDuringItsOwnCallbackFiresOnlyFromTheNextPress) {
    SceneObject& pad = Rect("Pad", *canvas, {0.5f, 0.5f}, {0, 0}, {1080, 1920});
    pad.AddComponent<Image>();
    int oldFired = 0;
    int newFired = 0;
    // The listener removes the trigger that is calling it and adds a new one to the same object,
    // so the system must cope with its list of handlers changing during the call.
    pad.AddComponent<PointerDownTrigger>().AddListener([&](const PointerEventData&) {
        ++oldFired;
        scene.Destroy(*pad.GetComponent<PointerDownTrigger>());
        pad.AddComponent<PointerDownTrigger>().AddListener([&](const PointerEventData&) { ++newFired; });
    });
    Frame();
    Tap(kCentre, kCentre);
    EXPECT_EQ(oldFired, 1);
    // The press that created the new trigger must not reach it as well.
    EXPECT_EQ(newFired, 0);
    Tap(kCentre, kCentre);
    // The second tap reaches the replacement alone; the destroyed trigger stays silent.
    EXPECT_EQ(oldFired, 1);
    EXPECT_EQ(newFired, 1);
}

TEST_F(UISystemTest, PressedButtonTintsItsImageAndDisabledOneGreysIt) {
    Button& button = MakeButton("Button", *canvas);
    auto* image = button.Owner().GetComponent<Image>();
    Frame();
    EXPECT_EQ(image->Tint(), (Color{1, 1, 1, 1}));
    Press(kCentre);
    EXPECT_TRUE(button.IsPressed());
    // Pressed darkens the colour and leaves alpha at 1; the disabled tint below uses the same grey
    // at half alpha.
    EXPECT_EQ(image->Tint(), (Color{0.78f, 0.78f, 0.78f, 1}));
    Release(kCentre);
    EXPECT_EQ(image->Tint(), (Color{1, 1, 1, 1}));
    button.SetInteractable(false);
    Frame();
    EXPECT_EQ(image->Tint(), (Color{0.78f, 0.78f, 0.78f, 0.5f}));

    // Hidden while held, it misses the release; shown again, it is not stuck pressed.
    button.SetInteractable(true);
    // The order matters: pressed while shown, released while hidden, then shown again. The button
    // never sees the release, so its pressed state has to be dropped some other way.
    Press(kCentre);
    button.Owner().SetActive(false);
    Release(kCentre);
    button.Owner().SetActive(true);
    Frame();
    EXPECT_FALSE(button.IsPressed());
    EXPECT_EQ(image->Tint(), (Color{1, 1, 1, 1}));
}

TEST_F(UISystemTest, DragHandlersFollowAHeldPointer) {
    SceneObject& stick = Rect("Stick", *canvas, {0.5f, 0.5f}, {0, 0}, {400, 400});
    stick.AddComponent<Image>();
    auto& recorder = stick.AddComponent<DragRecorder>();
    Frame();
    Press(kCentre);
    Move(kCentre + Vec2(30, 0));
    Move(kCentre + Vec2(30, 0));     // no movement, no drag
    Move(kCentre + Vec2(400, 300));  // off the rect still drags
    Release(kCentre);
    Move(kCentre + Vec2(10, 10));  // released: no drag
    // Exactly two entries: the press itself, the repeated position, the release and the move after
    // it add none.
    EXPECT_EQ(recorder.drags, (std::vector<Vec2>{kCentre + Vec2(30, 0), kCentre + Vec2(400, 300)}));
}

TEST_F(UISystemTest, ExplicitPointerProcessingRunsOncePerFrame) {
    MakeButton("Button", *canvas);
    Frame();
    PointerState& pointer = Input::MutablePointer();
    pointer.BeginFrame();
    pointer.Press(kCentre.x, kCentre.y);
    // Handles the press ahead of the frame; the Frame that follows sees the same pointer state and
    // must leave it alone.
    ui.ProcessPointer(pointer);
    Frame();  // the system must not handle the same press again after the late updates
    pointer.BeginFrame();
    pointer.Release();
    ui.ProcessPointer(pointer);
    EXPECT_EQ(Clicks(), 1) << "the click comes at once, before the frame's updates";
    Frame();
    // A second count here would mean the release was handled again during the frame.
    EXPECT_EQ(Clicks(), 1);
}

TEST_F(UISystemTest, PointerAtAFramesStartSeesButtonsHiddenOrShownSinceTheLastFrame) {
    Button& button = MakeButton("Button", *canvas);
    Frame();
    PointerState& pointer = Input::MutablePointer();
    // Press and release go straight to the system without a scene frame, so nothing else has a
    // chance to refresh the layout between the change to the button and the tap.
    auto tap = [&] {
        pointer.BeginFrame();
        pointer.Press(kCentre.x, kCentre.y);
        pointer.Release();
        ui.ProcessPointer(pointer);
    };
    button.Owner().SetActive(false);
    tap();
    EXPECT_EQ(Clicks(), 0) << "a button hidden after the last layout is not pressed";
    // Runs a frame with the button hidden, so the layout that the next tap starts from does not
    // contain it.
    Frame();
    button.Owner().SetActive(true);
    tap();
    EXPECT_EQ(Clicks(), 1) << "a button shown after the last layout is pressed";
}

TEST_F(UISystemTest, PressAndReleaseInOneFrameStillClick) {
    MakeButton("Button", *canvas);
    Frame();
    PointerState& pointer = Input::MutablePointer();
    pointer.BeginFrame();
    pointer.Press(kCentre.x, kCentre.y);
    // Press and release fall within one pointer frame, so the system cannot rely on seeing the
    // button held at the end of a frame.
    pointer.Release();
    Frame();
    EXPECT_EQ(Clicks(), 1);
}

TEST_F(UISystemTest, FindsTheFirstActiveUIObjectByNameAndItsScreenCentre) {
    SceneObject& hidden = Rect("StartButton", *canvas, {0.5f, 0.5f}, {0, 0}, {100, 100});
    hidden.SetActive(false);
    Rect("StartButton", *canvas, {0, 1}, {100, -200}, {200, 100});  // top left, 50 px right, 100 px down
    Rect("StartButton", *canvas, {1, 0}, {0, 0}, {100, 100});
    scene.CreateObject("Elsewhere").AddComponent<RectTransform>();  // not under a canvas
    // The first match is inactive and is passed over; of the other two, the one created earlier
    // wins, and its centre differs from the other's, so a wrong pick would show.
    const std::optional<Vec2> centre = ui.ScreenCenterOf("StartButton");
    ASSERT_TRUE(centre.has_value());
    EXPECT_NEAR(centre->x, 50.0f, 1e-3f);
    EXPECT_NEAR(centre->y, 100.0f, 1e-3f);
    EXPECT_FALSE(ui.ScreenCenterOf("Elsewhere").has_value());
    EXPECT_FALSE(ui.ScreenCenterOf("Missing").has_value());
    hidden.SetActive(true);
    // No frame runs after the object is switched on, so the search has to see the change at once.
    EXPECT_EQ(ui.FindUIObject("StartButton"), &hidden) << "created first, active again";
}

TEST_F(UISystemTest, ShownAlphaIsTheProductOfTheGroupsAboveAnObjectsOwnGraphic) {
    SceneObject& outer = Rect("Outer", *canvas, {0.5f, 0.5f}, {0, 0}, {400, 400});
    outer.AddComponent<CanvasGroup>().SetAlpha(0.5f);
    SceneObject& inner = Rect("Inner", outer, {0.5f, 0.5f}, {0, 0}, {300, 300});
    CanvasGroup& fade = inner.AddComponent<CanvasGroup>();
    fade.SetAlpha(0.4f);
    // Sits below both groups, so it shows 0.5 * 0.4 = 0.2; Plain has no group above it and shows
    // 1.
    MakeButton("Go", inner);
    MakeButton("Plain", *canvas);
    ASSERT_TRUE(ui.ShownAlphaOf("Go").has_value());
    EXPECT_NEAR(*ui.ShownAlphaOf("Go"), 0.2f, 1e-6f);
    EXPECT_EQ(ui.ShownAlphaOf("Plain"), 1.0f);
    fade.SetAlpha(1.0f);
    // With the inner group at 1 the outer one alone remains: 0.5 * 1 = 0.5.
    EXPECT_NEAR(*ui.ShownAlphaOf("Go"), 0.5f, 1e-6f) << "read from a fresh layout";
    EXPECT_FALSE(ui.ShownAlphaOf("Inner").has_value()) << "draws nothing of its own";
    EXPECT_FALSE(ui.ShownAlphaOf("Missing").has_value());
}

TEST_F(UISystemTest, UINodesSitAtTheirPivotInScreenPixelsWithYUp) {
    SceneObject& corner = Rect("Coins", *canvas, {1, 1}, {-100, -100}, {200, 100});
    Frame();
    // Top right, 50 px in from each edge: x = 490, and y up from the bottom = 960 - 50.
    const Vec3 world = corner.GetNode().Position();
    EXPECT_NEAR(world.x, 490.0f, 1e-3f);
    EXPECT_NEAR(world.y, 910.0f, 1e-3f);
    EXPECT_NEAR(canvas->GetComponent<Canvas>()->ScaleFactor(), 0.5f, 1e-6f);

    // A coin placed at a screen position through its node stays there, anchors and all.
    SceneObject& coin = Rect("Coin", *canvas, {0.5f, 0.5f}, {0, 0}, {60, 60});
    Frame();
    // Moves the node itself and not the anchored position; the next layout has to turn this into
    // an anchored position instead of overwriting it.
    coin.GetNode().SetPosition({100, 700, 0});
    Frame();
    EXPECT_NEAR(coin.GetNode().Position().x, 100.0f, 1e-3f);
    EXPECT_NEAR(coin.GetNode().Position().y, 700.0f, 1e-3f);
    const Vec2 anchored = coin.GetComponent<RectTransform>()->AnchoredPosition();
    // From the anchor at 270,480 and at half scale this gives -340 and 440 reference units.
    EXPECT_NEAR(anchored.x, (100 - 270) / 0.5f, 1e-2f);
    EXPECT_NEAR(anchored.y, (700 - 480) / 0.5f, 1e-2f);
    // Screen positions count y from the top, node positions from the bottom, hence 960 - 700 =
    // 260.
    EXPECT_NEAR(coin.GetComponent<RectTransform>()->ScreenCenter().y, 960.0f - 700.0f, 1e-3f);

    // A bigger screen keeps the anchored position and moves the node with the anchors.
    Input::SetScreenSize({1080, 1920});
    // The scale is now 1, so the coin's node lands at x = 540 - 340 = 200 and the corner's at y =
    // 1920 - 100 = 1820.
    Frame();
    EXPECT_NEAR(coin.GetNode().Position().x, 540.0f + anchored.x, 1e-2f);
    EXPECT_NEAR(corner.GetNode().Position().y, 1920.0f - 100.0f, 1e-3f);
}

TEST_F(UISystemTest, ASpawnedRectPlacedBeforeItsFirstLayoutStaysWherePut) {
    SceneObject& prefab = scene.CreateUnborn("CoinPrefab");
    prefab.AddComponent<RectTransform>().SetSizeDelta({60, 60});
    prefab.AddComponent<Image>();
    SceneObject& copy = scene.Spawn(prefab, &canvas->GetNode());
    // Set before any layout has seen the copy, so the first layout has to take the node's position
    // over the anchored position from the prefab.
    copy.GetNode().SetPosition({123, 456, 0});
    Frame();
    EXPECT_NEAR(copy.GetNode().Position().x, 123.0f, 1e-3f);
    EXPECT_NEAR(copy.GetNode().Position().y, 456.0f, 1e-3f);
}

TEST_F(UISystemTest, ComponentsCreatedUnderANewCanvasSeeTheirLaidOutPositions) {
    // Built the way the scene loader builds a tree: fields first, then the whole tree comes to life.
    SceneObject& hud = scene.CreateUnborn("Hud");
    hud.AddComponent<Canvas>();
    hud.AddComponent<RectTransform>();
    SceneObject& stick = scene.CreateUnborn("Joystick", &hud.GetNode());
    auto& rect = stick.AddComponent<RectTransform>();
    rect.SetAnchorMin({0.5f, 0});
    rect.SetAnchorMax({0.5f, 0});
    rect.SetAnchoredPosition({0, 300});
    // Added before Birth, so its OnCreate runs as the tree comes to life and records whatever
    // position the node has then.
    auto& recorder = stick.AddComponent<HomeRecorder>();
    // No frame has run yet, so the positions checked next must have been worked out during Birth,
    // before OnCreate. In x the anchor is at half of 540, which is 270.
    scene.Birth(hud);
    EXPECT_NEAR(recorder.home.x, 270.0f, 1e-3f);
    EXPECT_NEAR(recorder.home.y, 150.0f, 1e-3f) << "300 reference units up from the bottom, at half scale";
    Frame();
    EXPECT_NEAR(stick.GetNode().Position().y, 150.0f, 1e-3f) << "and the next layout keeps it there";
}

TEST_F(UISystemTest, JoystickBackgroundJumpsUnderTheFinger) {
    SceneObject& area = Rect("Area", *canvas, {0, 0}, {0, 0}, {1080, 800});
    // With the pivot at the corner the area covers the lower 400 px of the screen at full width,
    // so its centre is at 270,760.
    area.GetComponent<RectTransform>()->SetPivot({0, 0});
    SceneObject& background = Rect("Background", area, {0.5f, 0.5f}, {0, 0}, {300, 300});
    Frame();
    auto* rect = background.GetComponent<RectTransform>();
    // Takes a screen point with y down and returns reference units from the rect's own anchor:
    // (400 - 270) / 0.5 = 260 and (760 - 820) / 0.5 = -120.
    rect->SetAnchoredPosition(rect->ScreenToAnchoredPosition({400, 820}));
    EXPECT_NEAR(background.GetNode().Position().x, 400.0f, 1e-3f) << "the node moves at once";
    Frame();
    EXPECT_NEAR(rect->ScreenCenter().x, 400.0f, 1e-3f);
    EXPECT_NEAR(rect->ScreenCenter().y, 820.0f, 1e-3f);
}

TEST_F(UISystemTest, SliderKeepsItsValueInRangeAndStretchesItsFill) {
    SceneObject& bar = Rect("Progress", *canvas, {0.5f, 0.5f}, {0, 0}, {800, 40});
    bar.AddComponent<Image>();  // the track
    Slider& slider = bar.AddComponent<Slider>();
    SceneObject& fill = Rect("Fill", bar, {0, 0}, {0, 0}, {0, 0});
    fill.AddComponent<Image>();
    // Full height and no width: from here the slider alone decides how far the fill reaches to the
    // right.
    fill.GetComponent<RectTransform>()->SetAnchorMax({0, 1});
    const FieldInfo* fillField = slider.Type().FindField("_fillRect");
    ASSERT_NE(fillField, nullptr);
    static_cast<Ref<RectTransform>*>(fillField->access(&slider))->Set(fill.GetComponent<RectTransform>());

    std::vector<float> changes;
    // Listeners get the value after clamping, so 7 arrives as 1 and -3 as 0.
    slider.AddOnValueChangedListener([&](float v) { changes.push_back(v); });
    slider.SetValue(0.25f);
    slider.SetValue(7.0f);
    EXPECT_EQ(slider.Value(), 1.0f);
    slider.SetValue(-3.0f);
    EXPECT_EQ(slider.Value(), 0.0f);
    // Raising the maximum leaves the value at 0 and so adds no entry to changes.
    slider.SetMaxValue(10.0f);
    slider.SetValue(2.5f);
    EXPECT_NEAR(slider.NormalizedValue(), 0.25f, 1e-6f);
    EXPECT_EQ(changes, (std::vector<float>{0.25f, 1.0f, 0.0f, 2.5f}));
    Frame();
    // 800 reference units are 400 px; a quarter is 100 px from the bar's left edge at 70.
    const Rect2D shown = fill.GetComponent<RectTransform>()->ScreenRect();
    EXPECT_NEAR(shown.min.x, 70.0f, 1e-3f);
    EXPECT_NEAR(shown.max.x, 170.0f, 1e-3f);
    // The fill takes the bar's full height, 40 units or 20 px.
    EXPECT_NEAR(shown.Size().y, 20.0f, 1e-3f);

    // This slider has not been made interactable, so the value stays at 2.5.
    Tap({370, 480}, {370, 480});
    EXPECT_NEAR(slider.Value(), 2.5f, 1e-6f) << "a progress bar ignores the pointer";
    slider.SetInteractable(true);
    Press({370, 480});
    // (370 - 70) / 400 = 0.75 of the way along, times the maximum of 10.
    EXPECT_NEAR(slider.Value(), 7.5f, 1e-4f) << "three quarters along";
    Move({20, 480});
    // x = 20 is left of the bar's start at 70; the drag goes on outside the bar and the value
    // stops at the minimum.
    EXPECT_EQ(slider.Value(), 0.0f) << "dragged past the start";
}

TEST_F(UISystemTest, WorldSpaceCanvasesLayOutInTheirOwnUnitsAndAreNotHitFromTheScreen) {
    SceneObject& sign = scene.CreateObject("GateSign");
    sign.AddComponent<Canvas>().SetRenderMode(CanvasRenderMode::WorldSpace);
    sign.AddComponent<RectTransform>().SetSizeDelta({400, 200});
    // Placed after the mode is set, so the node keeps this position as a world position when the
    // frame lays the canvas out.
    sign.GetNode().SetPosition({0, 2, 30});
    sign.GetNode().SetLocalScale(Vec3(0.01f));
    SceneObject& label = Rect("Label", sign, {1, 1}, {0, 0}, {100, 50});
    label.AddComponent<Text>().SetText("x2");
    label.AddComponent<Button>();
    Frame();
    const Vec3 world = label.GetNode().Position();
    // From the sign's centre at 0,2,30 the corner is 200 and 100 units away, which adds 2 and 1 in
    // the world.
    EXPECT_NEAR(world.x, 2.0f, 1e-4f) << "the top-right corner: 200 units right at 0.01 per unit";
    EXPECT_NEAR(world.y, 3.0f, 1e-4f);
    EXPECT_NEAR(world.z, 30.0f, 1e-4f);
    // The label has a text and a button, yet a tap at the middle of the screen finds nothing, as
    // screen points are not tested against world canvases.
    EXPECT_EQ(ui.HitTest({270, 480}), nullptr);
    EXPECT_FALSE(ui.ScreenCenterOf("Label").has_value());
}

TEST(UIComponentsTest, EveryUITypeIsRegisteredWithItsFields) {
    // Set by an expression that also calls RegisterUIComponents while the program's globals are
    // initialised, so the types are registered before a test looks them up.
    ASSERT_TRUE(g_registered);
    const struct {
        const char* type;
        const char* field;
    } expected[] = {{"Canvas", "_renderMode"},         {"CanvasGroup", "_alpha"},
                    {"RectTransform", "_anchorMin"},   {"Image", "_color"},
                    {"Image", "_cornerRadius"},        {"Text", "_text"},
                    {"Text", "_raycastTarget"},        {"Button", "_onClick"},
                    {"Slider", "_fillRect"},           {"PointerDownTrigger", "_callbacks"},
                    {"PointerUpTrigger", "_callbacks"}};
    for (const auto& e : expected) {
        const ComponentType* type = Registry::Find(e.type);
        // ASSERT, because the lines after it read through the pointer; a missing type therefore
        // ends the whole loop.
        ASSERT_NE(type, nullptr) << e.type;
        EXPECT_NE(type->FindField(e.field), nullptr) << e.type << "." << e.field;
        ASSERT_TRUE(type->create) << e.type;
        const std::unique_ptr<Component> made = type->create();
        const Component& component = *made;
        // typeid on a reference to a polymorphic object gives the type it was created as, so this
        // fails when a name is registered with another type's create function.
        EXPECT_EQ(std::type_index(typeid(component)), type->type) << e.type;
    }
}

}  // namespace
}  // namespace engine
