/*
 * Checks buying and wearing skins against the saved progress. The fixture puts a progress
 * component and a catalogue of three skins in the scene; the tests set coins and ownership, call
 * Buy() or Select(), and compare the return value, the saved numbers and the change notifications.
 * Ownership is a bit mask in which bit i stands for skin i.
 */
#include "game/SkinCatalog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Core/PlayerDataManager.h"
#include "tests/game/GameTestKit.h"

namespace game::test {
namespace {

using Game::Scripts::Core::PlayerDataManager;

// Three skins: the free one, one of 150 and one of 400 coins.
class SkinCatalogTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        data = &scene->CreateObject("Progress").AddComponent<PlayerDataManager>();
        auto& o = scene->CreateUnborn("Skins");
        catalog = &o.AddComponent<SkinCatalog>();
        // The price list is filled before Birth(), while the catalogue has not yet started its
        // life cycle.
        FieldOf<std::vector<SkinData>>(*catalog, "_skins") = {Skin("FREE", 0), Skin("MID", 150),
                                                              Skin("DEAR", 400)};
        scene->Birth(o);
    }
    static SkinData Skin(const char* name, int price) {
        SkinData s;
        s._name = name;
        s._price = price;
        return s;
    }

    PlayerDataManager* data = nullptr;
    SkinCatalog* catalog = nullptr;
};

TEST_F(SkinCatalogTest, BuyingSpendsOnceOnlyWhatTheBalanceCoversAndWearsTheSkin) {
    struct Case {
        const char* name;
        int coins, owned, index;
        bool bought;
        int coinsAfter, ownedAfter, selectedAfter;
    };
    // A purchase adds its bit: 0b1 with skin 1 becomes 0b11. In the last case -1 has every bit set
    // and is not taken as owning everything; it falls back to the free skin, so buying skin 2
    // gives 0b101 and costs 400.
    const Case cases[] = {
        {"covered", 300, 0b1, 1, true, 150, 0b11, 1},
        {"exactly the price", 150, 0b1, 1, true, 0, 0b11, 1},
        {"one coin short", 149, 0b1, 1, false, 149, 0b1, 0},
        {"owned already: never paid twice", 1000, 0b11, 1, false, 1000, 0b11, 0},
        {"not on sale", 1000, 0b1, 3, false, 1000, 0b1, 0},
        {"over a damaged ownership: the free skin and this one", 1000, -1, 2, true, 600, 0b101, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        data->SetCoins(c.coins);
        data->SetSkinsOwned(c.owned);
        data->SetSkinSelected(0);
        int changes = 0;
        auto handle = catalog->SubscribeOnSkinChanged([&](const SkinData&) { ++changes; });
        EXPECT_EQ(catalog->Buy(c.index), c.bought);
        EXPECT_EQ(data->Coins(), c.coinsAfter);
        EXPECT_EQ(data->SkinsOwned(), c.ownedAfter);
        EXPECT_EQ(data->SkinSelected(), c.selectedAfter);
        EXPECT_EQ(catalog->SelectedIndex(), c.selectedAfter);
        EXPECT_EQ(changes, c.bought ? 1 : 0);
        // The callback refers to this pass's `changes`, so it must be gone before the next pass.
        handle.Dispose();
    }
}

TEST_F(SkinCatalogTest, OnlyAnOwnedSkinCanBeWornAndWearingItTellsTheListeners) {
    // Bits 0 and 2: the free skin and the one for 400.
    data->SetSkinsOwned(0b101);
    std::vector<std::string> worn;
    auto handle = catalog->SubscribeOnSkinChanged([&](const SkinData& s) { worn.push_back(s._name); });
    EXPECT_FALSE(catalog->Select(1)) << "never bought";
    EXPECT_FALSE(catalog->Select(3)) << "not on sale";
    EXPECT_TRUE(catalog->Select(2));
    EXPECT_TRUE(catalog->Select(0)) << "the free skin is always owned";
    // The two refused calls leave no entry.
    EXPECT_EQ(worn, (std::vector<std::string>{"DEAR", "FREE"}));
    EXPECT_EQ(data->SkinSelected(), 0);
    handle.Dispose();
}

}  // namespace
}  // namespace game::test
