#include "game/TrackDataRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/Assets.h"
#include "engine/data/DataRules.h"
#include "engine/data/ErrorSink.h"
#include "engine/data/SceneReader.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/ui/UIComponents.h"
#include "tests/game/GameTestKit.h"

namespace game::test {
namespace {

// Loads a file's text without starting it, as the data check does, and runs the track checks on it.
class TrackDataRulesTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::RegisterPhysicsComponents();
        engine::RegisterUIComponents();
    }

    std::vector<std::string> Check(const std::string& objects, bool viaRules = false) {
        engine::ErrorSink errors;
        auto file = engine::ReadSceneText(*scene, "{\"objects\": [" + objects + "]}", "scenes/track.json",
                                          assets, errors, {.birth = false});
        EXPECT_TRUE(file) << errors.Text();
        if (!file) return {};
        engine::ErrorSink found;
        if (viaRules)
            engine::DataRules::Run(*file, found);
        else
            CheckTrackData(*file, found);
        return found.Messages();
    }

    engine::Assets assets{""};
};

std::string GatePair(const std::string& left, int leftAmount, const std::string& right, int rightAmount) {
    return R"({"id": 1, "name": "Gates", "components": [{"type": "GateSetup", "_leftOperation": ")" + left +
           R"(", "_leftAmount": )" + std::to_string(leftAmount) + R"(, "_rightOperation": ")" + right +
           R"(", "_rightAmount": )" + std::to_string(rightAmount) + "}]}";
}

std::string ScooterWithSizes(const std::string& rows) {
    return R"({"id": 4, "name": "Scooter", "components": [{"type": "Scooter", "_standsSetup": [)" + rows +
           "]}]}";
}

TEST_F(TrackDataRulesTest, DivideByZeroGatesAreReportedPerSide) {
    EXPECT_EQ(Check(GatePair("Plus", 0, "Divide", 2)), std::vector<std::string>{});
    EXPECT_EQ(Check(GatePair("Divide", -1, "Minus", 0)), std::vector<std::string>{}) << "defined, if odd";
    EXPECT_EQ(Check(GatePair("Divide", 0, "Divide", 0)),
              (std::vector<std::string>{
                  "scenes/track.json: object 1 \"Gates\": component GateSetup: field _leftAmount: a Divide "
                  "entrance needs a value other than 0",
                  "scenes/track.json: object 1 \"Gates\": component GateSetup: field _rightAmount: a Divide "
                  "entrance needs a value other than 0"}));
}

TEST_F(TrackDataRulesTest, EveryStandLayerNeedsASizeOfAtLeastOne) {
    const std::string all = R"({"StandUsage": "Main", "Size": 1}, {"StandUsage": "SideLayer", "Size": 2},
                               {"StandUsage": "ExtendedLayer", "Size": 3})";
    EXPECT_EQ(Check(ScooterWithSizes(all)), std::vector<std::string>{});
    const std::string prefix =
        "scenes/track.json: object 4 \"Scooter\": component Scooter: field _standsSetup: ";
    EXPECT_EQ(
        Check(ScooterWithSizes(R"({"StandUsage": "Main", "Size": 1}, {"StandUsage": "SideLayer", "Size": 0},
                                        {"StandUsage": "SideLayer", "Size": 2})")),
        (std::vector<std::string>{prefix + "no size for the stand layer ExtendedLayer"}))
        << "the later row for a layer is the one that counts";
    EXPECT_EQ(
        Check(ScooterWithSizes(R"({"StandUsage": "Main", "Size": -1}, {"StandUsage": "SideLayer", "Size": 2},
                                        {"StandUsage": "ExtendedLayer", "Size": 2}, {"StandUsage": "ExtendedLayer"})")),
        (std::vector<std::string>{prefix + "size -1 for the stand layer Main (at least 1)",
                                  prefix + "size 0 for the stand layer ExtendedLayer (at least 1)"}));
}

TEST_F(TrackDataRulesTest, TaggedTrackCollidersNeedTheirComponentAbove) {
    EXPECT_EQ(
        Check(R"({"id": 1, "name": "Cone", "components": [{"type": "Obstacle"}]},
                       {"id": 2, "name": "Hitbox", "tag": "Obstacle", "parent": 1,
                        "components": [{"type": "BoxCollider", "_isTrigger": true}]},
                       {"id": 3, "name": "Loose", "tag": "Gate", "components": [{"type": "BoxCollider"}]},
                       {"id": 4, "name": "Bone", "tag": "PersonHitbox", "layer": "Rig",
                        "components": [{"type": "BoxCollider"}]},
                       {"id": 5, "name": "Sign", "tag": "Multiplier"})"),
        (std::vector<std::string>{"scenes/track.json: object 3 \"Loose\": a collider tagged \"Gate\" needs a "
                                  "GateEntrance on its object or above it"}));
}

TEST_F(TrackDataRulesTest, TheDataCheckRunsTheTrackRules) {
    RegisterGameComponents();
    EXPECT_EQ(Check(GatePair("Divide", 0, "Plus", 1), /*viaRules=*/true).size(), 1u);
}

}  // namespace
}  // namespace game::test
