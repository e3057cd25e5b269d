/*
 * These tests check which look each stop of the trophy road takes for a saved level number, and
 * when the clip of the unique level is enabled. Build() makes a road with a chosen number of
 * stops, each with three child objects of which one should be active. A test then saves a level,
 * shows the road and reads it back as a short string with one letter per stop.
 */
#include "game/UITrophyRoad.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/ClipPlayer.h"
#include "game/Core/PlayerDataManager.h"
#include "tests/game/UITestKit.h"

namespace game::test {
namespace {

using engine::Ref;

class UITrophyRoadTest : public UITest {
protected:
    void Build(int stops) {
        // Must come first, as it creates the saved progress that the tests write to through
        // PlayerDataManager::Instance.
        Spine();
        auto& o = Rect("TrophyRoad");
        road = &o.AddComponent<UITrophyRoad>();
        auto& unique = Rect("Unique", &o);
        uniqueClip = &unique.AddComponent<engine::ClipPlayer>();
        FieldOf<Ref<engine::ClipPlayer>>(*road, "_uniqueLevel") = *uniqueClip;
        auto& list = FieldOf<std::vector<UITrophyRoad::RoadLevelState>>(*road, "_listLevels");
        looks.clear();
        for (int i = 0; i < stops; ++i) {
            auto& stop = Rect("Stop" + std::to_string(i), &o);
            UITrophyRoad::RoadLevelState state;
            state._complete = Rect("Complete", &stop);
            state._current = Rect("Current", &stop);
            state._next = Rect("Next", &stop);
            list.push_back(state);
            // The order complete, current, next is what Road() relies on when it reads the looks
            // by index.
            looks.push_back({state._complete.Get(), state._current.Get(), state._next.Get()});
        }
        Born(o);
    }
    // One letter per stop: c completed, o the current one, n still to come, ? anything else.
    std::string Road() const {
        std::string out;
        for (const auto& l : looks) {
            // Adds the three active flags as 0 or 1. A sum other than 1 means no look or several
            // at once, which becomes a question mark and fails the comparison.
            const int shown = l[0]->ActiveSelf() + l[1]->ActiveSelf() + l[2]->ActiveSelf();
            out += shown != 1 ? '?' : l[0]->ActiveSelf() ? 'c' : l[1]->ActiveSelf() ? 'o' : 'n';
        }
        return out;
    }

    UITrophyRoad* road = nullptr;
    engine::ClipPlayer* uniqueClip = nullptr;
    std::vector<std::vector<engine::SceneObject*>> looks;
};

TEST_F(UITrophyRoadTest, TheSavedLevelPicksTheStopAndTheRoadRepeatsAfterTheUniqueLevel) {
    Build(4);
    struct Case {
        int level;
        std::string road;
        bool unique;
    };
    // With 4 stops the road repeats every 5 levels, the fifth being the unique one. Level 12
    // leaves 2 after division by 5, so two stops are completed and the third is current: "ccon".
    // Level 9 leaves 4, which is past the last stop, so all are completed and the clip is on.
    const Case cases[] = {
        {0, "onnn", false}, {1, "conn", false}, {3, "ccco", false},  {4, "cccc", true},
        {5, "onnn", false}, {9, "cccc", true},  {12, "ccon", false},
    };
    for (const Case& c : cases) {
        Game::Scripts::Core::PlayerDataManager::Instance->SetLevelNum(c.level);
        road->Hide();
        road->Show();
        EXPECT_EQ(Road(), c.road) << "level " << c.level;
        EXPECT_EQ(uniqueClip->Enabled(), c.unique) << "level " << c.level;
        EXPECT_TRUE(road->Owner().ActiveSelf());
    }
}

TEST_F(UITrophyRoadTest, AnEmptyRoadAlwaysShowsTheUniqueLevel) {
    Build(0);
    for (int level : {0, 1, 7}) {
        Game::Scripts::Core::PlayerDataManager::Instance->SetLevelNum(level);
        // Switched off before each Show(), so an enabled clip can only come from that call. With
        // no stops the cycle is one level long, and each level is the unique one.
        uniqueClip->SetEnabled(false);
        road->Show();
        EXPECT_TRUE(uniqueClip->Enabled()) << "level " << level;
    }
}

}  // namespace
}  // namespace game::test
