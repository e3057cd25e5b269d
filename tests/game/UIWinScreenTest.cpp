/*
 * Plays the end of a won level in fixed steps and follows the coins that fly from the win screen
 * to the counter. Build wires both widgets and the views that show them, WinLevel brings up the
 * win screen, and after a pause a burst is spawned. Each coin first heads for a stop of its own,
 * then for the counter icon; the last landing ends the flight and reveals the collect button.
 * Tests steer the flight by moving coin nodes between steps, so each check depends on how many
 * steps ran before it.
 */
#include "game/UIWinScreen.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/Core/PlayerDataManager.h"
#include "game/UICoins.h"
#include "tests/game/UITestKit.h"

namespace game::test {
namespace {

using engine::Ref;
using engine::Vec3;

// Frames of one physics step each.
constexpr float kStep = 0.02f;

// The game scene's end of a won level: the coin counter (top right) and the win screen, shown together
// on Finish; ten coins per rider.
class UIWinScreenTest : public UITest {
protected:
    // The widgets are made before Spine, because the view data passed to it refers to them, and
    // they are born only after their fields are filled.
    void Build(int riders) {
        engine::Time::SetFixedDeltaTime(kStep);
        auto& counter = Rect("Coins", nullptr, {1, 1}, {-200, -100}, {300, 100});
        coins = &counter.AddComponent<UICoins>();
        counterText = &Rect("Count", &counter).AddComponent<engine::Text>();
        FieldOf<Ref<engine::Text>>(*coins, "_textCoinsCnt") = *counterText;
        icon = &Rect("Icon", &counter, {0, 0.5f}, {50, 0}, {80, 80});

        auto& winObject = Rect("Win");
        auto& rect = *winObject.GetComponent<engine::RectTransform>();
        // Anchors at opposite corners with no size delta stretch the screen over its whole parent.
        rect.SetAnchorMin({0, 0});
        rect.SetAnchorMax({1, 1});
        rect.SetSizeDelta({0, 0});
        win = &winObject.AddComponent<UIWinScreen>();
        panel = &Animated(Rect("Panel", &winObject), {"ShowPanel"});
        award = &Rect("Award", &winObject).AddComponent<engine::Text>();
        collect = &Rect("ContinueButton", &winObject, {0.5f, 0.2f}, {0, 0}, {500, 150});
        collectAnimator = &Animated(*collect, {"ShowPanel"});
        collect->AddComponent<engine::Button>();
        // Serves only as the template for the flying coins, so it is never passed to Born.
        auto& coin = scene->CreateUnborn("Coin");
        coin.AddComponent<engine::RectTransform>().SetSizeDelta({80, 80});
        coin.AddComponent<engine::Image>();
        FieldOf<Ref<engine::Animator>>(*win, "_animator") = *panel;
        FieldOf<Ref<engine::SceneObject>>(*win, "_btnCollect") = *collect;
        FieldOf<Ref<engine::SceneObject>>(*win, "_canvas") = winObject;
        FieldOf<Ref<engine::SceneObject>>(*win, "_coinPrefab") = coin;
        FieldOf<Ref<engine::Node>>(*win, "_needPos") = icon->GetNode();
        FieldOf<engine::Vec2>(*win, "_coinsSpeeds") = {900, 1300};
        FieldOf<Ref<engine::Text>>(*win, "_textCoins") = *award;

        // Start lists the counter alone and Finish lists both, which is why the win screen is
        // inactive until the level is won.
        UIStateViewData start, finish;
        start.uIState = UIState::Start;
        start.activeElements = {Ref<UIElement>(coins)};
        finish.uIState = UIState::Finish;
        finish.activeElements = {Ref<UIElement>(coins), Ref<UIElement>(win)};
        Spine({start, finish}, 10, riders);
        Born(counter);
        Born(winObject);
        Frames(1, kStep);
    }

    // Runs whole steps until the burst has been spawned.
    void UntilSpawned() {
        // Gives up after 100 steps, 2 seconds of game time. A failed ASSERT leaves only this
        // helper, not the test that called it.
        for (int i = 0; i < 100 && !win->IsCoinsFly(); ++i)
            Frames(1, kStep);
        ASSERT_TRUE(win->IsCoinsFly());
    }
    // Puts every coin on its first destination and runs one step, so they all head for the counter.
    void OntoSecondLeg() {
        // Only the position is set here; the step that follows is what flips _goToCustomPos, since
        // a coin changes legs when it finds itself at its stop.
        for (const UIWinScreen::FlyCoin& c : win->Coins())
            c._coin->GetNode().SetPosition(c._customPos);
        Frames(1, kStep);
        for (const UIWinScreen::FlyCoin& c : win->Coins())
            ASSERT_FALSE(c._goToCustomPos);
    }
    Vec3 CounterPosition() const { return icon->GetNode().Position(); }

    UICoins* coins = nullptr;
    engine::Text* counterText = nullptr;
    engine::SceneObject* icon = nullptr;
    UIWinScreen* win = nullptr;
    engine::Animator* panel = nullptr;
    engine::Text* award = nullptr;
    engine::SceneObject* collect = nullptr;
    engine::Animator* collectAnimator = nullptr;
};

TEST_F(UIWinScreenTest, AWonLevelFliesEveryCoinHomeWithALightHapticEachThenShowsCollect) {
    Build(5);
    ASSERT_FALSE(win->Owner().ActiveSelf());
    WinLevel();
    EXPECT_EQ(award->GetText(), "x50");
    EXPECT_TRUE(Playing(*panel, "ShowPanel"));
    EXPECT_FALSE(collect->ActiveSelf());
    // The stored balance already holds the 50 coins while the counter still reads 0; the text
    // catches up by the end of the flight.
    EXPECT_EQ(counterText->GetText(), "0") << "shown before the award is booked";
    EXPECT_EQ(Game::Scripts::Core::PlayerDataManager::Instance->Coins(), 50);

    // Nothing flies during the pause.
    Frames(61, kStep);
    EXPECT_FALSE(win->IsCoinsFly());
    EXPECT_TRUE(win->Coins().empty());
    UntilSpawned();
    const int spawned = static_cast<int>(win->Coins().size());
    // The size of the burst does not follow the award: 50 coins are won here, but 10 to 14 fly.
    EXPECT_GE(spawned, 10);
    EXPECT_LE(spawned, 14);
    for (const UIWinScreen::FlyCoin& c : win->Coins())
        EXPECT_EQ(c._coin->GetNode().Parent(), &win->GetNode());

    // Drops the calls recorded so far, so that only haptics from the flight are counted.
    calls.clear();
    int frames = 0;
    // The limit of 1000 steps, 20 seconds of game time, turns a flight that never ends into a
    // failed check below instead of a hang.
    while (win->IsCoinsFly() && frames++ < 1000) {
        EXPECT_FALSE(collect->ActiveSelf()) << "collect hidden while " << win->Coins().size() << " fly";
        Frames(1, kStep);
    }
    ASSERT_FALSE(win->IsCoinsFly()) << "the flight ends";
    EXPECT_EQ(Haptics("haptic.light"), spawned);
    EXPECT_TRUE(collect->ActiveSelf());
    EXPECT_TRUE(Playing(*collectAnimator, "ShowPanel"));
    EXPECT_EQ(counterText->GetText(), "50");
}

TEST_F(UIWinScreenTest, ABonusLevelShowsItsBiggerAwardAsBooked) {
    Build(5);
    // Set before the win, since the award is worked out then: 5 riders times 10 coins times 3
    // gives 150.
    FieldOf<int32_t>(*game->CurrentLevel(), "_awardFactor") = 3;
    WinLevel();
    EXPECT_EQ(award->GetText(), "x150");
    EXPECT_EQ(Game::Scripts::Core::PlayerDataManager::Instance->Coins(), 150);
}

TEST_F(UIWinScreenTest, AnAwardOfNothingReadsX0AndTheCoinsStillFly) {
    Build(0);
    WinLevel();
    EXPECT_EQ(award->GetText(), "x0");
    UntilSpawned();
    EXPECT_FALSE(win->Coins().empty());
}

TEST_F(UIWinScreenTest, EachBurstHasTenToFourteenCoins) {
    Build(1);
    WinLevel();
    std::set<size_t> counts;
    // Fixed seeds make the run repeatable. Comparing whole sets proves two things at once: no
    // burst falls outside 10 to 14, and every count in between does occur. Show starts a new burst
    // each time without winning again.
    for (uint32_t seed = 0; seed < 60; ++seed) {
        engine::Random::Seed(seed);
        win->Show();
        UntilSpawned();
        counts.insert(win->Coins().size());
    }
    EXPECT_EQ(counts, (std::set<size_t>{10, 11, 12, 13, 14}));
}

TEST_F(UIWinScreenTest, ACoinCloserThanOneStepToItsFirstStopTurnsWithoutMoving) {
    Build(1);
    WinLevel();
    UntilSpawned();
    const UIWinScreen::FlyCoin& first = win->Coins()[0];
    // On the first leg a coin moves at 0.35 of its speed. At a speed of 1000 that is 7 units per
    // step, so the coin is put 3.5 units from its stop, closer than one step can carry it.
    const float step = first._speed * 0.35f * kStep;
    const Vec3 nearStop = first._customPos + Vec3(step * 0.5f, 0, 0);
    first._coin->GetNode().SetPosition(nearStop);
    const Vec3 secondBefore = win->Coins()[1]._coin->GetNode().Position();
    Frames(1, kStep);
    // Read again after the step, to see the state the step left behind.
    const UIWinScreen::FlyCoin& after = win->Coins()[0];
    EXPECT_FALSE(after._goToCustomPos);
    // The step that changes legs does not move the coin, neither onto the stop nor towards the
    // counter.
    EXPECT_EQ(after._coin->GetNode().Position(), nearStop);
    EXPECT_TRUE(win->Coins()[1]._goToCustomPos);
    EXPECT_NE(win->Coins()[1]._coin->GetNode().Position(), secondBefore) << "the others drift on";
    // From the next step it heads for the counter at its full speed.
    Frames(1, kStep);
    const Vec3 moved = win->Coins()[0]._coin->GetNode().Position();
    // Full speed applies on the second leg: at 1000 a step covers 20 units, against 7 before the
    // turn.
    EXPECT_NEAR(glm::distance(moved, nearStop), first._speed * kStep, 1e-2f);
    EXPECT_LT(glm::distance(moved, CounterPosition()), glm::distance(nearStop, CounterPosition()));
}

TEST_F(UIWinScreenTest, CoinsArrivingInTheSameStepAllLandThereAndTheLastShowsCollect) {
    Build(1);
    WinLevel();
    UntilSpawned();
    // Coins must be on their second leg first; one still bound for its own stop would not land
    // when placed on the counter.
    OntoSecondLeg();
    const size_t spawned = win->Coins().size();
    // Two reach the counter in one step, each with its own haptic; the rest still fly.
    std::vector<Ref<engine::SceneObject>> landed;
    // Two neighbouring entries land together on purpose: a loop that skips the entry after a
    // removed one would leave the second coin flying.
    for (size_t i = 0; i < 2; ++i) {
        win->Coins()[i]._coin->GetNode().SetPosition(CounterPosition());
        // A Ref reads as false once its object is destroyed, so these copies can be checked after
        // the coins have left the list.
        landed.push_back(win->Coins()[i]._coin);
    }
    calls.clear();
    Frames(1, kStep);
    EXPECT_EQ(win->Coins().size(), spawned - 2);
    EXPECT_EQ(Haptics("haptic.light"), 2);
    for (const auto& coin : landed)
        EXPECT_FALSE(coin) << "destroyed at the end of that frame";
    EXPECT_FALSE(collect->ActiveSelf());

    // Every other coin lands in the next step: the button shows in that very step.
    for (const UIWinScreen::FlyCoin& c : win->Coins())
        c._coin->GetNode().SetPosition(CounterPosition());
    calls.clear();
    Frames(1, kStep);
    EXPECT_EQ(Haptics("haptic.light"), static_cast<int>(spawned - 2));
    EXPECT_TRUE(win->Coins().empty());
    EXPECT_FALSE(win->IsCoinsFly());
    EXPECT_TRUE(collect->ActiveSelf());
    // One rider is worth ten coins, however many coins flew.
    EXPECT_EQ(counterText->GetText(), "10");
}

TEST_F(UIWinScreenTest, ShowingAgainMidFlightDropsTheOldBurstAndWaitsAgain) {
    Build(1);
    WinLevel();
    UntilSpawned();
    std::vector<Ref<engine::SceneObject>> old;
    for (const UIWinScreen::FlyCoin& c : win->Coins())
        old.push_back(c._coin);
    // Called while coins are in the air: the old burst has to go, and the pause starts over, so
    // the list stays empty until the next spawn.
    win->Show();
    Frames(1, kStep);
    for (const auto& coin : old)
        EXPECT_FALSE(coin);
    EXPECT_TRUE(win->Coins().empty());
    EXPECT_FALSE(collect->ActiveSelf());
    UntilSpawned();
    EXPECT_FALSE(win->Coins().empty());
}

}  // namespace
}  // namespace game::test
