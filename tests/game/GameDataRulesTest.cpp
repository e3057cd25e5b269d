#include "game/GameDataRules.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/Registration.h"
#include "engine/core/Scene.h"
#include "engine/data/Assets.h"
#include "engine/data/DataRules.h"
#include "engine/data/ErrorSink.h"
#include "engine/data/RequiredRefs.h"
#include "engine/data/SceneReader.h"
#include "game/EffectDataRules.h"
#include "game/PlayDataRules.h"
#include "game/ShopDataRules.h"
#include "game/TrackDataRules.h"

namespace game::test {
namespace {

// The macro has to expand to a string literal, since it is joined to the folder name at compile
// time.
const std::string kDir = SCOOTER_TEST_DATA "/gamerules";

using Check = std::function<void(const engine::LoadedFile&, engine::ErrorSink&)>;

// One row of the table. An empty expected list is a real demand: the fixture must pass without a
// single message.
struct Case {
    const char* fixture;  // relative to kDir: a scene, or a template under templates/
    Check check;
    std::vector<std::string> expected;  // each matched by exactly one message, and nothing else reported
};

// Loads a fixture without starting it, as the data check does; templates go through the template store.
class GameDataRulesTest : public ::testing::Test {
protected:
    // Has to come before any load, and the last test also relies on it, because DataRules::Run
    // knows the game's rules only through this registration.
    void SetUp() override { RegisterAllTypes(); }

    // Returns what the check reported. Load errors are kept apart and show up only when no file
    // came back at all.
    std::vector<std::string> Run(const std::string& fixture, const Check& check) {
        engine::ErrorSink errors, found;
        const engine::LoadedFile* file = nullptr;
        // Declared outside the branch because file is only a plain pointer into it; a narrower
        // scope would free the scene file before the check reads it.
        std::shared_ptr<engine::LoadedFile> scene;
        // rfind with position 0 can match only at the start, so this is a prefix test:
        // "templates/no_jump.json" passes, "scenes/people.json" does not.
        if (fixture.rfind("templates/", 0) == 0) {
            file = assets.Template(fixture, errors).file;
        } else {
            scene = engine::ReadSceneFile(scratch, fixture, assets, errors, {.birth = false});
            file = scene.get();
        }
        EXPECT_TRUE(file) << errors.Text();
        // EXPECT_TRUE records the failure but does not stop, so this return is what keeps the null
        // pointer from being dereferenced.
        if (!file) return {};
        check(*file, found);
        return found.Messages();
    }

    // Shared by the scene fixtures of one test; nothing read into it is born, so their components
    // never start and do not act on each other.
    engine::Scene scratch;
    engine::Assets assets{kDir};
};

void ExpectMessages(const std::vector<std::string>& got, const Case& c) {
    std::string all;
    for (const auto& m : got)
        all += "\n  " + m;
    // The count catches surplus messages, which the loop below would not notice, while the loop
    // catches missing or ambiguous ones.
    EXPECT_EQ(got.size(), c.expected.size()) << c.fixture << all;
    for (const std::string& part : c.expected) {
        int matches = 0;
        for (const auto& m : got)
            matches += m.find(part) != std::string::npos;
        // Exactly one, not at least one: a part short enough to fit two messages fails too. The
        // full list is printed so the wording can be compared.
        EXPECT_EQ(matches, 1) << c.fixture << ": \"" << part << "\" in" << all;
    }
}

TEST_F(GameDataRulesTest, EachBrokenFixtureReportsItsFaultsAndNothingElse) {
    const Check track = CheckTrackData, game = CheckGameData, play = CheckPlayData, effects = CheckEffectData,
                shop = CheckShopData,
                required = engine::CheckRequiredRefs;
    const std::vector<Case> cases = {
        {"scenes/tagged_colliders.json",
         track,
         {"tagged_colliders.json: object 3 \"LooseGate\": a collider tagged \"Gate\" needs a GateEntrance on "
          "its "
          "object or above it",
          "object 4 \"LooseCone\": a collider tagged \"Obstacle\" needs an Obstacle",
          "object 5 \"LoosePlatform\": a collider tagged \"Multiplier\" needs a Multiplier",
          "object 6 \"LooseHitbox\": a collider tagged \"PersonHitbox\" needs a Person"}},
        {"scenes/divide_gates.json",
         track,
         {"divide_gates.json: object 1 \"ByZero\": component GateSetup: field _leftAmount: a Divide entrance "
          "needs "
          "a value of at least 1, not 0",
          "object 2 \"ByMinusOne\": component GateSetup: field _rightAmount: a Divide entrance needs a value "
          "of at "
          "least 1, not -1"}},
        // Overrides apply before the check: the instance is judged as the level will play it.
        {"scenes/gate_overrides.json",
         track,
         {"gate_overrides.json: object 5 \"Halved\": component GateSetup: field _leftAmount: a Divide "
          "entrance "
          "needs a value of at least 1, not 0"}},
        // A gate asking for more riders than any scooter holds once grew the game by gigabytes or hung it.
        {"scenes/gate_amounts.json",
         track,
         {"object 1 \"Million\": component GateSetup: field _leftAmount: a Plus entrance takes a value from "
          "0 to "
          "100, not 1000000",
          "object 2 \"TimesMaxInt\": component GateSetup: field _rightAmount: a Multiply entrance takes a "
          "value "
          "from 0 to 10, not 2147483647",
          "object 3 \"NegativePlus\": component GateSetup: field _leftAmount: a Plus entrance takes a value "
          "from 0 to 100, not -3",
          "object 3 \"NegativePlus\": component GateSetup: field _rightAmount: a Divide entrance takes a "
          "value "
          "from 1 to 10, not 11"}},
        {"templates/broken_gate.json",
         track,
         {"broken_gate.json: object 1 \"Broken\": component GateSetup: field _leftAmount"}},
        {"scenes/camera_framings.json",
         game,
         {"object 2 \"NoStart\": component CameraSettings: field _cameraPositions: no framing for the state "
          "Start, "
          "which the game enters",
          "object 3 \"NoRewardCount\": component CameraSettings: field _cameraPositions: no framing for the "
          "state "
          "RewardCount"}},
        {"scenes/state_views.json",
         game,
         {"object 1 \"UIManager\": component UIManager: field _stateViews: no entry for the state Lose, "
          "which the "
          "game enters"}},
        {"scenes/stand_sizes.json",
         game,
         {"object 10 \"Extending\": component Scooter: field _standsSetup: no size for the stand layer "
          "ExtendedLayer",
          // the later row for a layer is the one play uses
          "object 30 \"DriverOnSide\": component Scooter: field _standsSetup: size 0 for the stand layer "
          "SideLayer (at least 1)",
          // without a people holder to ask, every layer counts
          "object 40 \"NoHolder\": component Scooter: field _standsSetup: size -1 for the stand layer Main "
          "(at "
          "least 1)"}},
        {"scenes/adding_gate_level.json",
         game,
         {"object 3 \"Scooter\": component PeopleHolder: field _people: empty, and a gate of this level adds "
          "people"}},
        {"scenes/multiplying_gate_level.json",
         game,
         {"object 3 \"Scooter\": component PeopleHolder: field _spawnPositions: empty, and a gate of this "
          "level "
          "adds people"}},
        {"scenes/no_adding_gate_level.json", game, {}},
        {"scenes/grapple.json",
         game,
         {"object 1 \"NoHangPoint\": component PeopleHolder: field _hangPositions: no hang point, and "
          "_canGrapple "
          "is set"}},
        {"scenes/coin_speeds.json",
         game,
         {"object 2 \"StuckCoins\": component UIWinScreen: field _coinsSpeeds: coin speeds must be positive",
          "object 3 \"BackwardCoins\": component UIWinScreen: field _coinsSpeeds: coin speeds must be "
          "positive"}},
        {"scenes/people.json",
         game,
         {"object 1 \"Waiting\": component Person: field _animator: the animation controller "
          "\"animation/no_jump.json\" has no clip \"jumpEditable\"",
          "object 2 \"NoController\": component Person: field _animator: its animator has no controller"}},
        {"templates/no_jump.json",
         game,
         {"object 1 \"Stiff\": component Person: field _animator: the animation controller "
          "\"animation/no_jump.json\" has no clip \"jumpEditable\""}},
        // Each of these once let a level start that could never end (or crashed at its first minus gate).
        {"scenes/play_faults.json",
         play,
         {"object 1 \"Levels\": component LevelsContainer: field _listLevels: empty, and the game plays "
          "these "
          "levels after the tutorials",
          "object 2 \"Boot\": component AppManager: field _gameEntrySceneName: no scene named \"Gaem\" in "
          "the "
          "project's scenes",
          "object 3 \"Level\": no object of this level is tagged \"DroppedPeopleContainer\"",
          "object 4 \"Flat\": the scooter's scale (1, 0, 1) has an axis of no size, so it picks nobody up",
          "object 5 \"Mover\": component ScooterMovement: field _sideLimits: From (2.3) must not be greater "
          "than To (-2.3)",
          "object 5 \"Mover\": component ScooterMovement: field _jumpCurve: no keys, so a jump never lands",
          "object 5 \"Mover\": component ScooterMovement: field _jumpTime: must be more than 0 seconds, not "
          "0",
          "object 6 \"UI\": component Canvas: field _referenceResolution: must be positive, not -1080 by "
          "1920"}},
        // The bonus is played at the road's last stop: a list counting other stops than the road shows
        // would play it where the road draws an ordinary stop.
        {"scenes/bonus_stops.json",
         play,
         {"object 1 \"LongerThanTheRoad\": component LevelsContainer: field _roadStops: 3 stops before the "
          "bonus, but the trophy road shows 2",
          "object 2 \"NoStops\": component LevelsContainer: field _roadStops: must be at least 1 with a "
          "bonus "
          "level, not 0",
          "object 4 \"Stingy\": component Level: field _awardFactor: must be at least 1, not 0"}},
        {"scenes/play_fine.json", play, {}},
        // Switched on but never seen: a step along an empty curve (0 throughout) widens nothing.
        {"scenes/effect_fov.json",
         effects,
         {"object 1 \"FlatFov\": component SpeedController: field _fovCurve: no keys while _fovStep is 4, so "
          "the view never widens on a speed step",
          "object 4 \"NarrowingFov\": component SpeedController: field _fovCurve: no keys while _fovStep is "
          "-3"}},
        // The win framing travels with the scooter past the finish line: confetti left at the level's start
        // is far behind it, confetti riding behind the camera is out of the picture; confetti riding in
        // front of the camera, or standing where the win view looks, is seen.
        {"scenes/effect_confetti.json",
         effects,
         {"object 5 \"OriginRig\": component CameraMovement: field _confettiVfx: the confetti stands 107 "
          "units from the Finish framing's camera and outside its view",
          "object 8 \"BehindRig\": component CameraMovement: field _confettiVfx: the confetti stands 2 units "
          "from the Finish framing's camera and outside its view"}},
        {"scenes/shop_faults.json",
         shop,
         {"object 1 \"NoSkins\": component SkinCatalog: field _skins: no skin, and the game always rides one",
          "object 2 \"PaidFirst\": component SkinCatalog: field _skins: the first skin is everybody's and "
          "must "
          "cost 0, not 50",
          "object 2 \"PaidFirst\": component SkinCatalog: field _skins: skin 1 costs -5, and a price is "
          "never "
          "negative",
          // The shop shows the skins of the scene's catalogue, the last one listed here.
          "object 3 \"Shop\": component UISkinShop: field _cards: 0 cards for 2 skins",
          "object 4 \"Backwards\": component SpeedUpgrade: field _paceStep: a negative step",
          "object 4 \"Backwards\": component SpeedUpgrade: field _maxLevels: negative",
          "object 5 \"Offer\": component UIUpgrade: field _listPrices: 3 levels on sale, but only 2 raise "
          "the "
          "pace"}},
        {"scenes/required_refs.json",
         required,
         {"object 2 \"Hang\": component HangPosition: field _connectPosition: a required reference is not "
          "set",
          "object 4 \"Camera\": component CameraSettings: field _cameraPositions[1].Transform: a required "
          "reference is not set",
          "object 6 \"UIManager\": component UIManager: field _stateViews[1].activeElements[1]: a required "
          "reference is not set"}},
    };
    for (const Case& c : cases)
        ExpectMessages(Run(c.fixture, c.check), c);
}

TEST_F(GameDataRulesTest, TheDataCheckRunsTheGameRules) {
    // Registered by the game's component registration, which the shipped-data check goes through.
    const auto messages = Run("scenes/grapple.json", engine::DataRules::Run);
    // An ASSERT, because the next line indexes the first message.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("_hangPositions"), std::string::npos) << messages[0];
}

}  // namespace
}  // namespace game::test
