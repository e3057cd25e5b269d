/*
 * These tests feed small scene texts to the track data checks and compare the messages that come
 * back. Check() wraps the object list into a whole scene, reads it without bringing the objects to
 * life, then runs the checks on the result, either directly or through the engine's rule runner.
 * Reading and checking write to separate error sinks, so a reading problem cannot be mistaken for
 * a finding.
 */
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

    // Takes the objects as JSON without the enclosing array. If the text cannot be read, the test
    // is marked failed and an empty list returned, so the null file is never dereferenced.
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

// Builds one object with id 1 and a GateSetup. The operations are put in quotes and the amounts
// left as bare JSON numbers, so negative amounts work too.
std::string GatePair(const std::string& left, int leftAmount, const std::string& right, int rightAmount) {
    return R"({"id": 1, "name": "Gates", "components": [{"type": "GateSetup", "_leftOperation": ")" + left +
           R"(", "_leftAmount": )" + std::to_string(leftAmount) + R"(, "_rightOperation": ")" + right +
           R"(", "_rightAmount": )" + std::to_string(rightAmount) + "}]}";
}

TEST_F(TrackDataRulesTest, DivideGatesNeedAValueOfAtLeastOnePerSide) {
    // The limit itself is accepted: Divide by 1 passes, and Plus with 0 passes because the minimum
    // applies to Divide alone.
    EXPECT_EQ(Check(GatePair("Plus", 0, "Divide", 1)), std::vector<std::string>{});
    // Each side is reported by itself, left before right, and the comparison depends on that
    // order.
    EXPECT_EQ(Check(GatePair("Divide", 0, "Divide", -1)),
              (std::vector<std::string>{
                  "scenes/track.json: object 1 \"Gates\": component GateSetup: field _leftAmount: a Divide "
                  "entrance needs a value of at least 1, not 0",
                  "scenes/track.json: object 1 \"Gates\": component GateSetup: field _rightAmount: a Divide "
                  "entrance needs a value of at least 1, not -1"}));
}

TEST_F(TrackDataRulesTest, TaggedTrackCollidersNeedTheirComponentAbove) {
    // Only object 3 is reported. The Hitbox finds its Obstacle on parent 1, the Bone shows that a
    // PersonHitbox on the Rig layer passes without a component above it, and the Sign has a tag
    // but no collider.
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
    // Divide with 0 on the left gives the single message, while Plus with 1 on the right gives
    // none. The wording is already pinned above, so the count is enough here.
    EXPECT_EQ(Check(GatePair("Divide", 0, "Plus", 1), /*viaRules=*/true).size(), 1u);
}

}  // namespace
}  // namespace game::test
