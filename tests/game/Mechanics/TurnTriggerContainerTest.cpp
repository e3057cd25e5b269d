/*
 * Checks that a container collects the active turn triggers of its level at birth, orders them by
 * distance from the player and links each to the next. Chain builds a level, births it as a whole,
 * compares the links with the list and returns the names in chain order, which the tests match
 * against the distances they passed in.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "game/Mechanics/TurnTrigger.h"
#include "game/Mechanics/TurnTriggerContainer.h"
#include "tests/game/GameTestKit.h"

namespace game::test {
namespace {

using Custom::Scripts::Mechanics::TurnTrigger;
using Custom::Scripts::Mechanics::TurnTriggerContainer;
using engine::Vec3;

class TurnTriggerContainerTest : public GameTest {
protected:
    // A level whose player starts at (1, 0, 5), with one trigger per distance (straight ahead of the
    // player), the inactive ones switched off, and the container placed `containerFirst` or last.
    std::vector<std::string> Chain(const std::vector<float>& distances,
                                   const std::vector<bool>& inactive = {}, bool containerFirst = false) {
        const Vec3 player{1, 0, 5};
        // Unborn, so nothing below wakes until Birth, when the player reference and all the
        // triggers are in place.
        auto& level = scene->CreateUnborn("Level");
        auto& playerObject = scene->CreateUnborn("Player", &level.GetNode());
        playerObject.GetNode().SetPosition(player);
        auto addContainer = [&] {
            container =
                &scene->CreateUnborn("Container", &level.GetNode()).AddComponent<TurnTriggerContainer>();
            FieldOf<engine::Ref<engine::Node>>(*container, "_player") = playerObject.GetNode();
        };
        if (containerFirst) addContainer();
        // Drops pointers left by an earlier call, whose level may be gone.
        triggers.clear();
        for (size_t i = 0; i < distances.size(); ++i) {
            // The name carries the index into `distances`. For {7, 2}, T0 stands above the player
            // at (1, 7, 5) and T1 at (1, 0, 3).
            auto& o = scene->CreateUnborn("T" + std::to_string(i), &level.GetNode());
            // Alternating sides of the player, so the order cannot come from the z alone.
            o.GetNode().SetPosition(player + (i % 2 ? Vec3(0, 0, -distances[i]) : Vec3(0, distances[i], 0)));
            // Must come before Birth, as the container collects its triggers then.
            if (i < inactive.size() && inactive[i]) o.SetActive(false);
            triggers.push_back(&o.AddComponent<TurnTrigger>());
        }
        if (!containerFirst) addContainer();
        scene->Birth(level);

        std::vector<std::string> names;
        for (const auto& t : container->TurnTriggers())
            names.push_back(t->Owner().Name());
        // The links follow the list, and the last one points nowhere.
        for (size_t i = 0; i < container->TurnTriggers().size(); ++i) {
            const auto& next = container->TurnTriggers()[i]->NextTrigger();
            if (i + 1 < container->TurnTriggers().size())
                EXPECT_EQ(next.Get(), container->TurnTriggers()[i + 1].Get()) << names[i];
            else
                EXPECT_FALSE(next) << "the last trigger " << names[i];
        }
        return names;
    }

    TurnTriggerContainer* container = nullptr;
    std::vector<TurnTrigger*> triggers;
};

TEST_F(TurnTriggerContainerTest, TriggersAreChainedNearestToThePlayersStartFirst) {
    EXPECT_EQ(Chain({7, 2, 12, 0.5f}), (std::vector<std::string>{"T3", "T1", "T0", "T2"}));
}

TEST_F(TurnTriggerContainerTest, TheContainerMayStandAnywhereInTheLevel) {
    // The distances differ by 1.1, more than a unit, so the order is certain.
    EXPECT_EQ(Chain({4.3f, 3.2f}, {}, /*containerFirst=*/true), (std::vector<std::string>{"T1", "T0"}));
}

TEST_F(TurnTriggerContainerTest, TriggersLessThanAUnitApartInDistanceMayComeInEitherOrder) {
    // 3.9 and 3.2 are only 0.7 apart, so either may lead; 9 is far enough off to be last.
    const auto names = Chain({3.9f, 3.2f, 9});
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[2], "T2");
    EXPECT_TRUE((names[0] == "T0" && names[1] == "T1") || (names[0] == "T1" && names[1] == "T0"));
}

TEST_F(TurnTriggerContainerTest, InactiveTriggersAndLaterOnesStayOutOfTheChain) {
    // T0 must link straight to T2, which Chain has already checked.
    EXPECT_EQ(Chain({1, 2, 3}, {false, true, false}), (std::vector<std::string>{"T0", "T2"}));
    EXPECT_FALSE(triggers[1]->NextTrigger());
    // Created after the container collected its triggers, so neither the list nor the links
    // change.
    auto& late = scene->CreateObject("Late").AddComponent<TurnTrigger>();
    EXPECT_EQ(container->TurnTriggers().size(), 2u);
    EXPECT_FALSE(late.NextTrigger());
}

TEST_F(TurnTriggerContainerTest, ASingleTriggerIsLeftUnlinked) {
    EXPECT_EQ(Chain({5}), std::vector<std::string>{"T0"});
    EXPECT_FALSE(triggers[0]->NextTrigger());
    // A fresh scene keeps the first level's trigger out of the empty case.
    scene = std::make_unique<engine::Scene>();
    EXPECT_TRUE(Chain({}).empty()) << "a level without triggers";
}

}  // namespace
}  // namespace game::test
