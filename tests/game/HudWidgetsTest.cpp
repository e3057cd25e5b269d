/*
 * Checks HUD widgets through what a player would notice: label text, bar fill, visible images,
 * animation state, haptics and sound. Most tests start the shared game setup with Spine(), build a
 * widget object by hand, wire its reference fields by name, call Born, and then step time with
 * Frames. Saved settings come from PlayerDataManager, so a test changes them there and then shows,
 * presses or starts the widget to see it react. Haptics land in the shared calls log and sound
 * switches in audio.log, which tests clear when they need to count from a known point.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/Core/PlayerDataManager.h"
#include "game/UIButtonHaptic.h"
#include "game/UIButtonSkin.h"
#include "game/UIButtonSound.h"
#include "game/UICoins.h"
#include "game/UIFlyText.h"
#include "game/UILevelTitle.h"
#include "game/UILoadingScreen.h"
#include "game/UILoseScreen.h"
#include "game/UIProgress.h"
#include "tests/game/UITestKit.h"

namespace game::test {
namespace {

using engine::Ref;
using Game::Scripts::Core::PlayerDataManager;

class HudWidgetsTest : public UITest {
protected:
    // Dereferences the singleton unchecked, so the manager must already exist; the tests that use
    // it call Spine() first.
    PlayerDataManager& Data() { return *PlayerDataManager::Instance; }

    // A widget with a text child wired into the text field of the widget.
    template <class W>
    W& WithText(const std::string& name, const std::string& field, engine::Text** text) {
        // The order matters: the widget and its text child are built and wired first and Born
        // comes last, so the widget already has its text when its life starts.
        auto& o = Rect(name);
        auto& widget = o.AddComponent<W>();
        auto& child = Rect(name + "Text", &o);
        *text = &child.AddComponent<engine::Text>();
        // The field is looked up by its string name, so renaming the member in a widget means
        // changing the name passed here too.
        FieldOf<Ref<engine::Text>>(widget, field) = **text;
        Born(o);
        return widget;
    }
};

TEST_F(HudWidgetsTest, CoinCounterShowsTheSavedBalanceAbbreviatedOnceItOutgrowsThePill) {
    Spine();
    engine::Text* text = nullptr;
    auto& coins = WithText<UICoins>("Coins", "_textCoinsCnt", &text);
    EXPECT_EQ(UICoins::Instance.Get(), &coins);
    // The balances share one widget, so the last row also checks that the text returns to plain
    // digits after an abbreviated value. 1250 is still written in full.
    for (auto [balance, shown] :
         std::vector<std::pair<int, std::string>>{{0, "0"}, {1250, "1250"}, {1234567, "1.2M"}, {7, "7"}}) {
        Data().SetCoins(balance);
        coins.Show();
        EXPECT_EQ(text->GetText(), shown);
    }
    // Between showings the counter changes only when asked.
    Data().SetCoins(99);
    EXPECT_EQ(text->GetText(), "7");
    coins.UpdateText();
    EXPECT_EQ(text->GetText(), "99");
}

TEST_F(HudWidgetsTest, LevelTitleShowsPrefixSpaceAndTheSavedLevelPlusOne) {
    Spine();
    engine::Text* text = nullptr;
    auto& title = WithText<UILevelTitle>("Title", "titleText", &text);
    title.prefix = "LEVEL";
    for (auto [saved, shown] : std::vector<std::pair<int, std::string>>{{0, "LEVEL 1"}, {4, "LEVEL 5"}}) {
        Data().SetLevelNum(saved);
        // Each row goes through Hide first, so the text and active checks below concern a fresh
        // Show and not what the previous row left behind.
        title.Hide();
        title.Show();
        EXPECT_EQ(text->GetText(), shown);
        EXPECT_TRUE(title.Owner().ActiveSelf());
    }
}

TEST_F(HudWidgetsTest, LevelTitleCallsALevelWithANameOfItsOwnByIt) {
    Spine();
    // Every test here that reads CurrentLevel() runs a frame before dereferencing it.
    Frames(1);
    engine::Text* text = nullptr;
    auto& title = WithText<UILevelTitle>("Title", "titleText", &text);
    title.prefix = "LEVEL";
    Data().SetLevelNum(4);
    for (auto [name, shown] :
         std::vector<std::pair<std::string, std::string>>{{"BONUS", "BONUS"}, {"", "LEVEL 5"}}) {
        // A non-empty title replaces the whole label, prefix included. The empty one falls back to
        // the prefix and number: saved level 4 gives "LEVEL 5".
        FieldOf<std::string>(*game->CurrentLevel(), "_title") = name;
        title.Hide();
        title.Show();
        EXPECT_EQ(text->GetText(), shown);
    }
}

TEST_F(HudWidgetsTest, ProgressBarEasesInWhileTheTargetIsMoreThanHalfABarAheadThenSnaps) {
    Spine();
    Frames(1);
    // The spine's level pushes its own fraction every frame; without it the target stays where it is put.
    game->CurrentLevel()->SetEnabled(false);
    progress->Show();
    EXPECT_EQ(slider->Value(), 0.0f);
    progress->UpdateProg(0.9f);
    // 0.15 of the gap per frame while the gap exceeds 0.5; then the rest at once.
    std::vector<float> seen;
    for (int i = 0; i < 5; ++i) {
        Frames(1);
        seen.push_back(slider->Value());
    }
    // From 0 towards 0.9: 0.15 * 0.9 = 0.135, then 0.135 + 0.15 * 0.765 = 0.24975, and so on.
    // After the fourth frame the gap is about 0.47, no longer above 0.5, so the fifth frame lands
    // on 0.9.
    const std::vector<float> expected{0.135f, 0.24975f, 0.3472875f, 0.4301944f, 0.9f};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(seen[i], expected[i], 1e-5f) << "frame " << i + 1;
}

TEST_F(HudWidgetsTest, ProgressBarSnapsForSmallGapsAndEveryMoveDown) {
    // The bar starts at from, to is pushed as the target, and after is the value exactly one frame
    // later.
    struct Case {
        float from, to, after;
    };
    const Case cases[] = {
        {0.2f, 0.7f, 0.7f},      // a gap of exactly one half snaps
        {0.2f, 0.71f, 0.2765f},  // just over eases
        {0.8f, 0.1f, 0.1f},      // down snaps
        {0.7f, 1.15f, 1.0f},     // past the finish line the bar stays full
    };
    Spine();
    Frames(1);
    game->CurrentLevel()->SetEnabled(false);
    for (const Case& c : cases) {
        // Setting the slider directly gives each row its own start, so no row depends on where the
        // one before ended.
        slider->SetValue(c.from);
        progress->UpdateProg(c.to);
        Frames(1);
        EXPECT_NEAR(slider->Value(), c.after, 1e-5f) << c.from << " -> " << c.to;
    }
}

TEST_F(HudWidgetsTest, ProgressBarShowResetsTheBarAndShowsTheSlider) {
    Spine();
    // Both things Show must undo are set up first, a part-filled bar and an inactive slider, so
    // neither check can pass by default.
    slider->SetValue(0.6f);
    slider->Owner().SetActive(false);
    progress->Show();
    EXPECT_EQ(slider->Value(), 0.0f);
    EXPECT_TRUE(slider->Owner().ActiveInHierarchy());
}

TEST_F(HudWidgetsTest, HapticSwitchPressedTwiceFromOnStaysOnWithOneMediumHaptic) {
    Spine();
    auto& o = Rect("Haptic");
    auto& button = o.AddComponent<UIButtonHaptic>();
    auto& onImage = Rect("On", &o);
    FieldOf<Ref<engine::SceneObject>>(button, "_hapticOnImage") = onImage;
    Born(o);
    Frames(1);
    // Its first frame shows the switch, with a taste of it.
    EXPECT_TRUE(onImage.ActiveSelf());
    EXPECT_EQ(Haptics("haptic.medium"), 1);
    // Drops the haptic of the first frame, so the counts below cover the presses alone.
    calls.clear();

    // The handler is invoked by its name, so this also checks that it can be reached that way.
    ASSERT_TRUE(InvokeBound(button, "OnClickBtn"));
    EXPECT_FALSE(Data().HapticEnabled());
    EXPECT_FALSE(onImage.ActiveSelf());
    EXPECT_EQ(Haptics("haptic.medium"), 0) << "switching off is silent";
    ASSERT_TRUE(InvokeBound(button, "OnClickBtn"));
    EXPECT_TRUE(Data().HapticEnabled());
    EXPECT_TRUE(onImage.ActiveSelf());
    EXPECT_EQ(Haptics("haptic.medium"), 1);
}

TEST_F(HudWidgetsTest, HapticSwitchSavedOffStartsSilentWithItsImageHidden) {
    Spine();
    // Saved before the button exists, so the switch is already off when the widget first reads it.
    Data().SetHapticEnabled(false);
    auto& o = Rect("Haptic");
    auto& button = o.AddComponent<UIButtonHaptic>();
    auto& onImage = Rect("On", &o);
    FieldOf<Ref<engine::SceneObject>>(button, "_hapticOnImage") = onImage;
    Born(o);
    Frames(1);
    EXPECT_FALSE(onImage.ActiveSelf());
    EXPECT_TRUE(calls.empty());
}

// The sound switch starts from the saved value, and each press saves the flip and hands it to the sound
// service at once; the haptics switch is left alone.
TEST_F(HudWidgetsTest, SoundSwitchSavedOffStartsSilentAndEachPressSavesAndAppliesTheFlip) {
    Spine();
    Data().SetSoundEnabled(false);
    auto& o = Rect("Sound");
    auto& button = o.AddComponent<UIButtonSound>();
    auto& onImage = Rect("On", &o);
    FieldOf<Ref<engine::SceneObject>>(button, "_soundOnImage") = onImage;
    Born(o);
    audio.log.clear();
    Frames(1);
    EXPECT_FALSE(onImage.ActiveSelf());
    // The game flow applies the saved switch too as it starts; nothing turns sound on.
    ASSERT_FALSE(audio.log.empty());
    EXPECT_EQ(audio.log.back(), "off");
    EXPECT_EQ(std::count(audio.log.begin(), audio.log.end(), "on"), 0);

    ASSERT_TRUE(InvokeBound(button, "OnClickBtn"));
    // The default of -1 keeps a key that was never written distinct from a saved 0.
    EXPECT_EQ(prefs.GetInt("SoundEnabled", -1), 1);
    EXPECT_TRUE(onImage.ActiveSelf());
    EXPECT_EQ(audio.log.back(), "on");
    ASSERT_TRUE(InvokeBound(button, "OnClickBtn"));
    EXPECT_EQ(prefs.GetInt("SoundEnabled", -1), 0);
    EXPECT_FALSE(onImage.ActiveSelf());
    EXPECT_EQ(audio.log.back(), "off");
    EXPECT_TRUE(Data().HapticEnabled());
    EXPECT_TRUE(calls.empty()) << "no haptic for the sound switch";
}

TEST_F(HudWidgetsTest, SkinButtonBouncesWithAMediumHapticThroughTheSavedSwitch) {
    Spine();
    auto& o = Rect("Skin");
    // No field is wired for this widget; its animator sits on the same object as the button.
    engine::Animator& animator = Animated(o, {"SkinBtnShow"});
    auto& skin = o.AddComponent<UIButtonSkin>();
    Born(o);
    Frames(1);
    ASSERT_TRUE(InvokeBound(skin, "OnBtnClick"));
    EXPECT_TRUE(Playing(animator, "SkinBtnShow"));
    EXPECT_EQ(Haptics("haptic.medium"), 1);

    Data().SetHapticEnabled(false);
    // Moves the animation away from its start; without these frames a time of 0 would not prove a
    // restart. The check then follows the click with no frame between.
    Frames(30);
    skin.OnBtnClick();
    EXPECT_EQ(animator.GetCurrentStateInfo(0).normalizedTime, 0.0f) << "played again from its beginning";
    // Still the one from the first press: with haptics saved off the button animates but adds no
    // haptic.
    EXPECT_EQ(Haptics("haptic.medium"), 1);
}

TEST_F(HudWidgetsTest, FlyTextIsHiddenByShowAndRestartsFromTheBeginningOnEveryPlay) {
    Spine();
    auto& o = Rect("FlyTextHolder");
    auto& fly = o.AddComponent<UIFlyText>();
    auto& text = Rect("Fly", &o);
    engine::Animator& animator = Animated(text, {"FlyText"});
    FieldOf<Ref<engine::Animator>>(fly, "_animator") = animator;
    Born(o);
    EXPECT_EQ(UIFlyText::Instance.Get(), &fly);

    fly.Show();
    EXPECT_TRUE(o.ActiveSelf());
    EXPECT_FALSE(text.ActiveSelf());
    ASSERT_TRUE(InvokeBound(fly, "Play"));
    EXPECT_TRUE(text.ActiveInHierarchy());
    EXPECT_TRUE(Playing(animator, "FlyText"));
    Frames(30);
    // The scale shows that the clip really drives the node: about half after 30 frames, and near
    // zero again one frame after the replay.
    EXPECT_NEAR(text.GetNode().LocalScale().x, 0.5f, 0.02f);
    fly.Play();
    EXPECT_EQ(animator.GetCurrentStateInfo(0).normalizedTime, 0.0f);
    Frames(1);
    EXPECT_LT(text.GetNode().LocalScale().x, 0.05f);
}

TEST_F(HudWidgetsTest, LoseScreenPlaysItsPanelFromTheBeginningOnEveryShow) {
    Spine();
    auto& o = Rect("Lose");
    auto& lose = o.AddComponent<UILoseScreen>();
    auto& panel = Rect("Panel", &o);
    engine::Animator& animator = Animated(panel, {"ShowPanel"});
    FieldOf<Ref<engine::Animator>>(lose, "_animator") = animator;
    Born(o);
    lose.Hide();
    lose.Show();
    EXPECT_TRUE(o.ActiveSelf());
    EXPECT_TRUE(Playing(animator, "ShowPanel"));
    Frames(40);
    // Shown again without a Hide in between, so the restart must not depend on the screen having
    // been hidden.
    lose.Show();
    EXPECT_EQ(animator.GetCurrentStateInfo(0).normalizedTime, 0.0f);
}

TEST_F(HudWidgetsTest, LoadingScreenPlaysTheLogoBeforeItsFirstFrame) {
    auto& o = Rect("Loading");
    auto& loading = o.AddComponent<UILoadingScreen>();
    auto& logo = Rect("Logo", &o);
    engine::Animator& animator = Animated(logo, {"ShowLogo"});
    FieldOf<Ref<engine::Animator>>(loading, "_logoAnimator") = animator;
    Born(o);
    // Birth alone leaves the animator idle; the logo state is entered during the first frame.
    EXPECT_TRUE(Playing(animator, "Idle"));
    Frames(1);
    EXPECT_TRUE(Playing(animator, "ShowLogo"));
}

}  // namespace
}  // namespace game::test
