/*
 * Drives a strip of selectable buttons with a simulated pointer and checks selecting, scrolling
 * and the press pulse. Build() lays out the strip and its buttons, and Host() then initializes the
 * buttons as one group and the scroll rect after them; without Host() a tap does nothing. Tap(),
 * or Press(), Move() and Release(), send the pointer through the UI one frame at a time, and the
 * tests read the buttons' flags and scale, the strip's position, the logged haptic calls and a
 * global list of selection notes. Pointer positions are in screen pixels while the layout is in
 * canvas units, two to a pixel.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerDownTrigger.h"
#include "engine/ui/PointerUpTrigger.h"
#include "game/Core/PlayerDataManager.h"
#include "game/ExtensionMethods.h"
#include "game/SelectionButton.h"
#include "game/SelectionGroupScrollRect.h"
#include "tests/game/UITestKit.h"

namespace game::test {
namespace {

using engine::Ref;
using engine::Vec2;

// Shared by all buttons so that the order of calls between them can be checked. It outlives a
// single test, which is why SetUp() empties it.
std::vector<std::string> g_notes;

// A host's button: notes the selection calls the kit makes on it.
class NotingButton : public SelectionButton {
public:
    static void Describe(engine::Fields<NotingButton>& f) { f.Base<SelectionButton>(); }
    void OnSelected() override {
        g_notes.push_back(Owner().Name() + ".selected");
        SelectionButton::OnSelected();
    }
    // Unlike OnSelected(), this does not pass the call on to the base class. The shrink back to
    // scale 1 that the tap test expects therefore has to happen outside this hook.
    void OnDeselected() override { g_notes.push_back(Owner().Name() + ".deselected"); }
};

// A strip of four 300-unit buttons, 1600 units long, in an 800-unit window at the middle of the half-size
// screen. The strip's left edge starts on the window's: its centre is 400 units right of the window's,
// and it may move between -400 (right edges meet) and 400 (left edges meet). Button i's centre is at screen x
// 70 + (200 + 350 i) / 2 before any scrolling: 170, 345, 520, 695.
class SelectionKitTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        g_notes.clear();
    }

    // `contentLeftInset` shifts the strip to the right of its anchor. Call this once per test,
    // because `buttons` is appended to and never cleared.
    void Build(float contentLeftInset = 0) {
        Spine();
        auto& menu = Rect("Menu", nullptr, {0.5f, 0.5f}, {0, 0}, {800, 300});
        auto& window = Rect("Viewport", &menu);
        auto& windowRect = *window.GetComponent<engine::RectTransform>();
        windowRect.SetAnchorMin({0, 0});
        windowRect.SetAnchorMax({1, 1});
        windowRect.SetSizeDelta({0, 0});
        auto& strip = Rect("Content", &menu);
        content = strip.GetComponent<engine::RectTransform>();
        content->SetAnchorMin({0, 0});
        content->SetAnchorMax({0, 1});
        content->SetSizeDelta({1600, 0});
        // The position is that of the strip's centre, measured from the menu's left edge: half of
        // 1600 is 800, so without an inset the left edges meet.
        content->SetAnchoredPosition({800 + contentLeftInset, 0});
        // Between two buttons this image is the only one under the pointer, and the gap test
        // presses exactly there.
        strip.AddComponent<engine::Image>().SetColor({1, 1, 1, 0.2f});
        scroll = &menu.AddComponent<SelectionGroupScrollRect>();
        scroll->content = *content;
        scroll->viewport = windowRect;
        scroll->scrollThreshold = 20;
        for (int i = 0; i < 4; ++i) {
            // Centres 350 apart and a width of 300 leave gaps of 50 units, or 25 px on the screen.
            auto& b =
                Rect("Item" + std::to_string(i), &strip, {0, 0.5f}, {200.0f + 350.0f * i, 0}, {300, 200});
            b.AddComponent<engine::Image>();
            b.AddComponent<engine::Button>();
            auto& button = b.AddComponent<NotingButton>();
            button.buttonIndex = i;
            // Like the index, the scroll rect is set before Born() starts the buttons.
            FieldOf<Ref<SelectionGroupScrollRect>>(button, "_groupScrollRect") = *scroll;
            buttons.push_back(&button);
        }
        Born(menu);
        Frames(1);
    }
    // What a host does: one group, then the strip.
    void Host() {
        // The group lists all four buttons, and each is handed the whole list, itself included;
        // GroupOtherButtons() is expected to give the other three.
        std::vector<Ref<SelectionButton>> group(buttons.begin(), buttons.end());
        for (SelectionButton* b : buttons)
            b->Initialize(group);
        scroll->Initialize();
    }
    static float Scale(const SelectionButton* b) { return b->GetNode().LocalScale().x; }
    // Measured from the menu's centre, not from its left edge: a strip centred at 800 in a menu
    // 800 wide reads 800 - 400 = 400.
    float ContentX() const { return content->GetNode().LocalPosition().x; }
    std::vector<bool> Selected() const {
        std::vector<bool> out;
        for (const SelectionButton* b : buttons)
            out.push_back(b->isSelected);
        return out;
    }
    // The small move makes it a realistic tap. It is about 7 px, or 14 units, and so stays below
    // the scroll threshold of 20.
    void Tap(Vec2 at) {
        Press(at);
        Move(at + Vec2(5, 5));
        Release();
    }

    engine::RectTransform* content = nullptr;
    SelectionGroupScrollRect* scroll = nullptr;
    std::vector<NotingButton*> buttons;
};

TEST_F(SelectionKitTest, NothingHappensUntilTheHostInitializes) {
    Build();
    Tap({345, 480});
    EXPECT_EQ(Selected(), (std::vector<bool>{false, false, false, false}));
    EXPECT_TRUE(calls.empty());
    EXPECT_FLOAT_EQ(ContentX(), 400);
}

TEST_F(SelectionKitTest, ATapSelectsTheButtonGrowsItAndDeselectsTheRestOfTheGroup) {
    Build();
    Host();
    EXPECT_EQ(buttons[1]->GroupOtherButtons().size(), 3u);
    EXPECT_EQ(buttons[1]->Button(), buttons[1]->Owner().GetComponent<engine::Button>());
    EXPECT_EQ(buttons[1]->ButtonImage(), buttons[1]->Owner().GetComponent<engine::Image>());
    Tap({345, 480});
    EXPECT_EQ(Selected(), (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(Haptics("haptic.light"), 1) << "every press of a selectable button";
    Frames(20);
    EXPECT_NEAR(Scale(buttons[1]), 1.15f, 1e-4f);

    // Drops the notes of the first tap, so the list below holds only what the second tap caused,
    // in order: the new button is selected before the old one is deselected.
    g_notes.clear();
    Tap({170, 480});
    EXPECT_EQ(Selected(), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(g_notes, (std::vector<std::string>{"Item0.selected", "Item1.deselected"}))
        << "only the selected one hears a deselect";
    Frames(20);
    EXPECT_NEAR(Scale(buttons[0]), 1.15f, 1e-4f);
    EXPECT_NEAR(Scale(buttons[1]), 1.0f, 1e-4f);
}

TEST_F(SelectionKitTest, ADragPastTheThresholdScrollsTheStripAndKeepsTheSelection) {
    Build();
    Host();
    Tap({170, 480});
    ASSERT_EQ(Selected(), (std::vector<bool>{true, false, false, false}));

    Press({345, 480});
    Move({335, 480});
    EXPECT_FALSE(scroll->isScrolling) << "10 px is still a tap";
    Move({285, 480});
    EXPECT_TRUE(scroll->isScrolling);
    // The move that crosses the threshold only starts the scroll. Travel is counted from x = 285,
    // not from the press at 345, so the strip does not jump.
    EXPECT_FLOAT_EQ(ContentX(), 400) << "the strip follows from where the drag took over";
    // On the half-size screen 140 px of finger travel are 280 units of the strip: it stays under the finger.
    const float buttonScreenX = buttons[1]->GetNode().Position().x;
    Move({145, 480});
    EXPECT_FLOAT_EQ(ContentX(), 120);
    EXPECT_NEAR(buttons[1]->GetNode().Position().x - buttonScreenX, -140.0f, 1e-3f) << "moved with the finger";
    EXPECT_FLOAT_EQ(content->GetNode().LocalPosition().y, 0);
    Move({-3000, 480});
    EXPECT_FLOAT_EQ(ContentX(), -400) << "held where the right edges meet";
    Move({3000, 480});
    EXPECT_FLOAT_EQ(ContentX(), 400) << "held where the left edges meet";
    // The position follows from where the drag took over and not from the last limit reached: 285
    // - 245 = 40 px, or 80 units, and 400 - 80 = 320.
    Move({245, 480});
    Release();
    EXPECT_FALSE(scroll->isScrolling);
    EXPECT_FLOAT_EQ(ContentX(), 320);
    // The drag began and ended with item 1 pressed, yet item 0 stays selected: a scroll does not
    // count as a tap.
    EXPECT_EQ(Selected(), (std::vector<bool>{true, false, false, false}));
}

TEST_F(SelectionKitTest, APressBetweenTheButtonsDragsTheStripAtOnce) {
    Build();
    Host();
    ASSERT_EQ(content->Owner().GetComponents<engine::PointerDownTrigger>().size(), 1u);
    Press({257, 480});  // the gap between items 0 and 1
    EXPECT_TRUE(scroll->isScrolling);
    // No threshold applies here, so the full 30 px count from the press: 400 - 60 = 340.
    Move({227, 480});
    EXPECT_FLOAT_EQ(ContentX(), 340);
    Release();
    EXPECT_FALSE(scroll->isScrolling);
}

TEST_F(SelectionKitTest, TheStripInitializesOnceWithItsLeftEdgeOnItsAnchor) {
    Build(50);
    Host();
    // The strip is widened on both sides so that its centre stays put. Its edges at 50 and 1650
    // become 0 and 1700, and the scroll limits follow as (1700 - 800) / 2 = 450 either way.
    EXPECT_FLOAT_EQ(content->OffsetMin().x, 0);
    EXPECT_FLOAT_EQ(content->OffsetMax().x, 1700);
    EXPECT_FLOAT_EQ(scroll->MinScrollCoordX(), -450);
    EXPECT_FLOAT_EQ(scroll->MaxScrollCoordX(), 450);
    EXPECT_TRUE(scroll->isInitialized);

    // Moved by hand so that a repeated Initialize() would show: it must neither put the strip back
    // nor add a second pair of triggers.
    content->GetNode().SetLocalPosition({100, 0, 0});
    Frames(1);
    scroll->Initialize();
    Frames(1);
    EXPECT_FLOAT_EQ(ContentX(), 100);
    EXPECT_EQ(content->Owner().GetComponents<engine::PointerDownTrigger>().size(), 1u);
    EXPECT_EQ(content->Owner().GetComponents<engine::PointerUpTrigger>().size(), 1u);
}

TEST_F(SelectionKitTest, SelectAndDeselectRespectTheButtonsFlags) {
    Build();
    Host();
    // The flag has to block both ways in, the direct Select() call and a tap on the button.
    buttons[2]->isSelectable = false;
    buttons[2]->Select();
    EXPECT_FALSE(buttons[2]->isSelected);
    Tap({520, 480});
    EXPECT_FALSE(buttons[2]->isSelected);
    EXPECT_EQ(Haptics("haptic.light"), 0) << "a button that cannot be selected does not buzz";
    // This button was never selected, so deselecting it must not reach the hook or change the
    // scale.
    buttons[3]->Deselect();
    EXPECT_TRUE(g_notes.empty());
    Frames(20);
    EXPECT_FLOAT_EQ(Scale(buttons[3]), 1.0f);
}

TEST_F(SelectionKitTest, BasicPulseShrinksOnPressGrowsBackOnReleaseAndBuzzesWhateverTheSwitch) {
    Build();
    // The switch lives in the saved progress, which exists because Build() calls Spine(). The buzz
    // is still expected below with it off.
    Game::Scripts::Core::PlayerDataManager::Instance->SetHapticEnabled(false);
    auto& o = Rect("Plain", nullptr, {0.5f, 0.2f}, {0, 0}, {400, 200});
    o.AddComponent<engine::Image>();
    auto& button = o.AddComponent<engine::Button>();
    Born(o);
    Frames(1);
    int pushed = 0;
    ExtensionMethods::ApplyBasicAttributes(button, true, 0.2f, 0.4f, [&pushed] { ++pushed; });
    // Applied twice, the second pair replaces the first: one pulse and one buzz per press.
    ExtensionMethods::ApplyBasicAttributes(button, true, 0.2f, 0.4f, [&pushed] { ++pushed; });
    Frames(1);
    EXPECT_EQ(o.GetComponents<engine::PointerDownTrigger>().size(), 1u);
    // The button's anchor is 0.2 of the height from the bottom, while pointer y counts from the
    // top: 960 x 0.8 = 768.
    Press({270, 768});
    EXPECT_EQ(pushed, 1);
    EXPECT_EQ(Haptics("haptic.light"), 1);
    Frames(15);
    // A strength of 0.2 takes the scale from 1 to 1 - 0.2 = 0.8, where it stays until the release.
    EXPECT_NEAR(o.GetNode().LocalScale().x, 0.8f, 1e-4f);
    Release();
    Frames(15);
    EXPECT_NEAR(o.GetNode().LocalScale().x, 1.0f, 1e-4f);
}

TEST_F(SelectionKitTest, RemapMapsLinearlyAndAnEmptyRangeGivesTheLowEnd) {
    struct Case {
        float from, fromMin, fromMax, toMin, toMax, want;
    };
    // The third case lies outside its source range and is not clamped: 20 in 0 to 10 gives 2 in 0
    // to 1. In the last, the range has no width, and the result is the low end, 7, instead of a
    // division by zero.
    const Case cases[] = {
        {5, 0, 10, 0, 100, 50},
        {0, -1, 1, 10, 20, 15},
        {20, 0, 10, 0, 1, 2},
        {3, 3, 3, 7, 9, 7},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ExtensionMethods::Remap(c.from, c.fromMin, c.fromMax, c.toMin, c.toMax), c.want);
}

}  // namespace
}  // namespace game::test
