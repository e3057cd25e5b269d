#include "game/Core/PlayerDataManager.h"

#include <gtest/gtest.h>

#include "tests/game/GameTestKit.h"

namespace game::test {
namespace {

using Game::Scripts::Core::PlayerDataManager;

class PlayerDataManagerTest : public GameTest {
protected:
    // CreateObject gives a live object, so the manager is already reachable as Instance when this
    // returns.
    PlayerDataManager& Make() { return scene->CreateObject("Progress").AddComponent<PlayerDataManager>(); }
};

TEST_F(PlayerDataManagerTest, AFreshInstallationReadsLevelZeroNoCoinsHapticsOnNoUpgrades) {
    auto& data = Make();
    EXPECT_EQ(PlayerDataManager::Instance.Get(), &data);
    EXPECT_EQ(data.LevelNum(), 0);
    EXPECT_EQ(data.Coins(), 0);
    EXPECT_TRUE(data.HapticEnabled());
    EXPECT_TRUE(data.SoundEnabled());
    EXPECT_EQ(data.UpgradeElement(), 0);
    EXPECT_FALSE(prefs.HasKey("Level")) << "reading writes nothing";
    EXPECT_FALSE(prefs.HasKey("SoundEnabled"));
}

TEST_F(PlayerDataManagerTest, EveryWriteLandsInTheStoreUnderItsKeyAtOnce) {
    auto& data = Make();
    data.SetLevelNum(3);
    data.SetCoins(1250);
    data.SetUpgradeElement(2);
    data.SetHapticEnabled(false);
    EXPECT_EQ(prefs.GetInt("Level", -1), 3);
    EXPECT_EQ(prefs.GetInt("Coins", -1), 1250);
    EXPECT_EQ(prefs.GetInt("UpgradeElement", -1), 2);
    EXPECT_EQ(prefs.GetInt("HapticEnabled", -1), 0);
    data.SetHapticEnabled(true);
    EXPECT_EQ(prefs.GetInt("HapticEnabled", -1), 1);
    // The sound switch has a key of its own and leaves the haptics one alone.
    data.SetSoundEnabled(false);
    EXPECT_EQ(prefs.GetInt("SoundEnabled", -1), 0);
    EXPECT_EQ(prefs.GetInt("HapticEnabled", -1), 1);
    EXPECT_FALSE(data.SoundEnabled());
    prefs.SetInt("SoundEnabled", 2);
    EXPECT_FALSE(data.SoundEnabled()) << "only a stored 1 means on";

    // No copy is held: what another writer puts in the store is what the next read returns.
    prefs.SetInt("Coins", 7);
    EXPECT_EQ(data.Coins(), 7);

    // And it outlives the store being closed and opened again, as across launches.
    prefs.Close();
    ASSERT_TRUE(prefs.Open(dir.Path()).ok);
    EXPECT_EQ(data.LevelNum(), 3);
    EXPECT_EQ(data.UpgradeElement(), 2);
}

TEST_F(PlayerDataManagerTest, StoredValuesAreReadAsTheyAreExceptANegativeLevel) {
    struct Case {
        const char* key;
        int stored;
        int levelNum, coins;
        bool haptics;
    };
    const Case cases[] = {
        {"HapticEnabled", 2, 0, 0, false},  // only a stored 1 means on
        {"HapticEnabled", 0, 0, 0, false}, {"Coins", -40, 0, -40, true}, {"Level", 12, 12, 0, true},
        {"Level", -3, 0, 0, true},  // a damaged level number must not reach before the first level
    };
    auto& data = Make();
    for (const Case& c : cases) {
        // Neutral values first, then the row's single key, so no row inherits from the one before.
        // For Coins=-40 the level stays 0 and haptics stay on.
        prefs.SetInt("Level", 0);
        prefs.SetInt("Coins", 0);
        prefs.SetInt("HapticEnabled", 1);
        prefs.SetInt(c.key, c.stored);
        EXPECT_EQ(data.LevelNum(), c.levelNum) << c.key << "=" << c.stored;
        EXPECT_EQ(data.Coins(), c.coins) << c.key << "=" << c.stored;
        EXPECT_EQ(data.HapticEnabled(), c.haptics) << c.key << "=" << c.stored;
    }
}

TEST_F(PlayerDataManagerTest, WithoutASavedProgressServiceEverythingReadsItsDefault) {
    // Taken away before the manager exists; the 99 written below is dropped and Coins() still
    // gives 0.
    engine::Services::SetPrefs(nullptr);
    auto& data = Make();
    data.SetCoins(99);
    EXPECT_EQ(data.Coins(), 0);
    EXPECT_TRUE(data.HapticEnabled());
}

}  // namespace
}  // namespace game::test
