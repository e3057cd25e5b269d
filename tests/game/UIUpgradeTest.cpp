/*
 * Runs the upgrade card against saved coin and upgrade counts. Build stores the counts, wires a
 * coin counter and a card to hand-made objects, and shows the card; a test then buys through the
 * bound handler or by calling Upgrade, and ExpectLook compares the card with one of three looks.
 * Both the card and the tests work on PlayerDataManager::Instance, so a purchase is checked in the
 * stored numbers as well as in the texts.
 */
#include "game/UIUpgrade.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/Core/PlayerDataManager.h"
#include "game/SpeedUpgrade.h"
#include "game/UICoins.h"
#include "tests/game/UITestKit.h"

namespace game::test {
namespace {

using engine::Ref;
using Game::Scripts::Core::PlayerDataManager;

// The offer next to a coin counter, as on the start screen.
class UIUpgradeTest : public UITest {
protected:
    // May be called repeatedly within one test, as the table tests do: each call points the
    // members at new objects, so later checks read the latest card. The counts are stored before
    // the card is born and shown, because its first look is taken from them.
    void Build(std::vector<int> prices, int coins, int owned, float paceStep = 0.05f) {
        Spine();
        Data().SetCoins(coins);
        Data().SetUpgradeElement(owned);
        auto& counter = Rect("Coins");
        auto& uiCoins = counter.AddComponent<UICoins>();
        counterText = &counter.AddComponent<engine::Text>();
        // FieldOf finds a field by the string given here, so renaming a field in a component means
        // changing the string too.
        FieldOf<Ref<engine::Text>>(uiCoins, "_textCoinsCnt") = *counterText;
        Born(counter);

        auto& o = Rect("UpgradeElement");
        offer = &o.AddComponent<UIUpgrade>();
        auto& buy = Rect("Buy", &o);
        button = &buy.AddComponent<engine::Button>();
        canUpgrade = &Rect("CanUpgrade", &buy);
        gray = &Rect("Gray", &buy);
        maxLook = &Rect("Max", &o);
        owned_ = &Rect("Owned", &o).AddComponent<engine::Text>();
        price = &Rect("Price", &buy).AddComponent<engine::Text>();
        paceStep_ = &Rect("PaceStep", &o).AddComponent<engine::Text>();
        // Created unborn so that the step is already in place when the component comes to life.
        auto& pace = scene->CreateUnborn("SpeedUpgrade").AddComponent<SpeedUpgrade>();
        FieldOf<float>(pace, "_paceStep") = paceStep;
        scene->Birth(pace.Owner());
        FieldOf<Ref<SpeedUpgrade>>(*offer, "_speedUpgrade") = pace;
        FieldOf<Ref<engine::Text>>(*offer, "_textPaceStep") = *paceStep_;
        FieldOf<std::vector<int>>(*offer, "_listPrices") = std::move(prices);
        FieldOf<Ref<engine::Button>>(*offer, "_button") = *button;
        FieldOf<Ref<engine::Text>>(*offer, "_textCurUpgrade") = *owned_;
        FieldOf<Ref<engine::SceneObject>>(*offer, "_objCanUpgrade") = *canUpgrade;
        FieldOf<Ref<engine::SceneObject>>(*offer, "_btnGray") = *gray;
        FieldOf<Ref<engine::Text>>(*offer, "_textPrice") = *price;
        FieldOf<Ref<engine::SceneObject>>(*offer, "_objMax") = *maxLook;
        // Starts hidden, so a visible maximum look can only come from the card itself.
        maxLook->SetActive(false);
        Born(o);
        offer->Show();
    }
    PlayerDataManager& Data() { return *PlayerDataManager::Instance; }

    enum class Look { Affordable, TooExpensive, Max };
    // The enum makes the three looks exclude each other: each flag is compared with a single value
    // of it. At Max the gray overlay and the price are left unchecked, so callers pass an empty
    // priceText there.
    void ExpectLook(Look look, const std::string& ownedText, const std::string& priceText) {
        EXPECT_EQ(owned_->GetText(), ownedText);
        EXPECT_EQ(maxLook->ActiveSelf(), look == Look::Max);
        EXPECT_EQ(canUpgrade->ActiveSelf(), look == Look::Affordable);
        EXPECT_EQ(button->Interactable(), look == Look::Affordable);
        if (look != Look::Max) {
            EXPECT_EQ(gray->ActiveSelf(), look == Look::TooExpensive);
            EXPECT_EQ(price->GetText(), priceText);
        }
    }

    UIUpgrade* offer = nullptr;
    engine::Button* button = nullptr;
    engine::SceneObject* canUpgrade = nullptr;
    engine::SceneObject* gray = nullptr;
    engine::SceneObject* maxLook = nullptr;
    engine::Text* owned_ = nullptr;
    engine::Text* price = nullptr;
    engine::Text* paceStep_ = nullptr;
    engine::Text* counterText = nullptr;
};

TEST_F(UIUpgradeTest, BuyingSpendsThePriceCountsTheUpgradeAndRefreshesBothWidgets) {
    Build({100, 250, 500}, 300, 0);
    ExpectLook(Look::Affordable, "0/3", "100");
    // Goes through the handler bound under this name, as a button press would, while the later
    // tests call Upgrade directly.
    ASSERT_TRUE(InvokeBound(*offer, "Upgrade"));
    EXPECT_EQ(Data().Coins(), 200);
    EXPECT_EQ(Data().UpgradeElement(), 1);
    EXPECT_EQ(counterText->GetText(), "200");
    // The owned count picks the next price: with 1 owned it is entry 1, 250, and the remaining 200
    // coins do not cover it.
    ExpectLook(Look::TooExpensive, "1/3", "250");
    // Too expensive: pressing anyway (say through an old look) changes nothing.
    offer->Upgrade();
    EXPECT_EQ(Data().Coins(), 200);
    EXPECT_EQ(Data().UpgradeElement(), 1);
}

TEST_F(UIUpgradeTest, ExactlyThePriceIsEnoughAndLeavesNothing) {
    Build({100, 250, 500}, 250, 1);
    ExpectLook(Look::Affordable, "1/3", "250");
    offer->Upgrade();
    EXPECT_EQ(Data().Coins(), 0);
    ExpectLook(Look::TooExpensive, "2/3", "500");
}

TEST_F(UIUpgradeTest, TheMaximumLookIsFinalAndRefusesToSell) {
    struct Case {
        std::vector<int> prices;
        int owned;
        std::string text;
    };
    const Case cases[] = {
        {{100, 250, 500}, 3, "3/3"},
        {{}, 0, "0/0"},
        {{100, 250}, 4, "4/2"},  // prices taken out after they were bought
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The balance is far above every price, so a refusal can only come from having nothing
        // left to sell.
        Build(c.prices, 100000, c.owned);
        ExpectLook(Look::Max, c.text, "");
        offer->Upgrade();
        EXPECT_EQ(Data().Coins(), 100000);
        EXPECT_EQ(Data().UpgradeElement(), c.owned);
    }
}

TEST_F(UIUpgradeTest, BuyingTheLastOneTurnsTheOfferToItsMaximumLook) {
    Build({100, 250}, 1000, 1);
    offer->Upgrade();
    EXPECT_EQ(Data().Coins(), 750);
    ExpectLook(Look::Max, "2/2", "");
}

TEST_F(UIUpgradeTest, ABalanceChangedWhileShownShowsOnTheNextShow) {
    Build({100, 250}, 50, 0);
    ExpectLook(Look::TooExpensive, "0/2", "100");
    Data().SetCoins(120);
    // Changing the balance does not touch the card: 120 coins cover the price of 100, yet the old
    // look stays until Show reads the count again.
    ExpectLook(Look::TooExpensive, "0/2", "100");
    offer->Show();
    ExpectLook(Look::Affordable, "0/2", "100");
}

TEST_F(UIUpgradeTest, TheCardShowsWhatOneLevelAddsToThePaceInEveryLook) {
    struct Case {
        float step;
        int coins;
        int owned;
        const char* text;
    };
    // The step is shown as a percentage without trailing zeros, so 0.10 gives 10 and 0.025 gives
    // 2.5. With two prices, owning 2 is the maximum, and owning 1 asks 250, more than the 50 coins
    // held.
    const Case cases[] = {
        {0.05f, 500, 0, "+5 %"},   // affordable
        {0.10f, 50, 1, "+10 %"},   // too expensive
        {0.025f, 0, 2, "+2.5 %"},  // everything bought
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Build({100, 250}, c.coins, c.owned, c.step);
        EXPECT_EQ(paceStep_->GetText(), c.text);
    }
}

}  // namespace
}  // namespace game::test
