/*
 * Drives the game flow through the clicks of a player and checks what it saves, logs and traces:
 * which level is spawned, which UI state follows, how coins and level numbers are booked. The
 * fixture assembles unborn level templates in code, filling component fields by name, and hands
 * them to the level list from which the flow spawns copies. A run goes in the order Build, a frame
 * that spawns the level, Board, start, FinishLevel, end screen button. Results are read from the
 * saved prefs, the call log shared by the service doubles, and the list that the listeners inside
 * the levels append to.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Errors.h"
#include "engine/ui/Slider.h"
#include "game/Animations/MainPersonIkHandler.h"
#include "game/Core/AllAtOnceDisposer.h"
#include "game/Core/PlayerDataManager.h"
#include "game/GameManager.h"
#include "game/Level.h"
#include "game/LevelsContainer.h"
#include "game/Mechanics/HangPosition.h"
#include "game/Mechanics/PeopleHolder.h"
#include "game/Mechanics/Person.h"
#include "game/Mechanics/StandPosition.h"
#include "game/Player/ScooterMovement.h"
#include "game/UIManager.h"
#include "game/UIProgress.h"
#include "tests/game/GameTestKit.h"

namespace game::test {
namespace {

using Custom::Scripts::Animations::MainPersonIkHandler;
using Custom::Scripts::Mechanics::HangPosition;
using Custom::Scripts::Mechanics::PeopleHolder;
using Custom::Scripts::Mechanics::Person;
using Custom::Scripts::Mechanics::StandPosition;
using Custom::Scripts::Player::ScooterMovement;
using Game::Scripts::Core::PlayerDataManager;
using Log = std::vector<std::string>;
using engine::Ref;

constexpr int32_t kMaxInt = std::numeric_limits<int32_t>::max();

// Shared by the listeners of whichever levels are alive, so entries of the old and the new level
// appear in the order they were heard. It outlives the scene, which is why SetUp empties it for
// each test.
Log g_heard;

// Sits in every level template and notes the state changes its level hears, tagged with the level name.
class LevelListener : public engine::Component {
public:
    // The listener sits on a direct child of the level root, so the parent's owner is the level
    // itself. The name is captured by value, which lets the callback run without touching the node
    // again. The subscription is handed to the disposer, and OnDestroy ends it together with the
    // level.
    void OnStart() override {
        const std::string level = GetNode().Parent()->Owner().Name();
        _trash.Retain(UIManager::Instance->SubscribeOnStateChanged(
            [level](UIState n, UIState) { g_heard.push_back(level + ":" + ToString(n)); }));
    }
    void OnDestroy() override { _trash.Dispose(); }

private:
    Custom::Scripts::Core::AllAtOnceDisposer _trash;
};

// The finish line is placed relative to the level root, as the scooter is, so the ride is finishZ
// - scooterZ long: 100 with the defaults.
struct TemplateShape {
    bool withScooter = true;
    float scooterZ = 0;
    float finishZ = 100;
};

class GameFlowTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        g_heard.clear();
    }

    // A person with its animator (no controller: these tests do not watch it) and the driver's hand IK.
    Person& MakePerson(engine::SceneObject& o) {
        // FieldOf looks the field up by name and throws if it is missing or has another type, so
        // the type argument has to match the declared field exactly.
        auto& person = o.AddComponent<Person>();
        FieldOf<Ref<engine::Animator>>(person, "_animator") = o.AddComponent<engine::Animator>();
        o.AddComponent<MainPersonIkHandler>();
        return person;
    }

    // A level template: the level root, a scooter with four main slots, two side slots, two hang points
    // and the driver's slot with its template, a finish line, a drop container and a listener. Templates are
    // never born.
    engine::SceneObject& MakeTemplate(const std::string& name, TemplateShape shape = {}) {
        // Everything is created unborn, so the components can be wired up without starting to run.
        // The template is then used through its Level component, and the tests play a spawned copy
        // of it.
        auto& root = scene->CreateUnborn(name);
        auto& level = root.AddComponent<Level>();
        auto& scooter = scene->CreateUnborn("Scooter", &root.GetNode());
        scooter.GetNode().SetLocalPosition({0, 0, shape.scooterZ});
        // The flow only reads where the scooter is; its movement, which needs the whole ride rig, stays off.
        if (shape.withScooter) scooter.AddComponent<ScooterMovement>().SetEnabled(false);
        auto& holder = scooter.AddComponent<PeopleHolder>();
        // Names the slots by prefix and index, Main0 to Main3 and Left0 to Left1, and returns them
        // in creation order. They hang under the scooter, which makes them part of the level that
        // is copied.
        auto slots = [&](const std::string& prefix, int n) {
            std::vector<Ref<StandPosition>> out;
            for (int i = 0; i < n; ++i)
                out.emplace_back(scene->CreateUnborn(prefix + std::to_string(i), &scooter.GetNode())
                                     .AddComponent<StandPosition>());
            return out;
        };
        FieldOf<std::vector<Ref<StandPosition>>>(holder, "_mainStandPositions") = slots("Main", 4);
        FieldOf<std::vector<Ref<StandPosition>>>(holder, "_leftStandPositions") = slots("Left", 2);
        std::vector<Ref<HangPosition>> hangs;
        for (int i = 0; i < 2; ++i)
            hangs.emplace_back(scene->CreateUnborn("Hang" + std::to_string(i), &scooter.GetNode())
                                   .AddComponent<HangPosition>());
        FieldOf<std::vector<Ref<HangPosition>>>(holder, "_hangPositions") = hangs;
        // The driver's slot comes after the riders' ones, so Board() never seats anyone on it.
        auto& driverSlot =
            scene->CreateUnborn("DriverSlot", &scooter.GetNode()).AddComponent<StandPosition>();
        FieldOf<Ref<StandPosition>>(holder, "_mainStandPosition") = driverSlot;
        // The driver prefab is a separate object with no parent, so Board(), which searches below
        // the level, does not come across it as part of the template.
        FieldOf<Ref<Person>>(holder, "_mainPersonPrefab") = MakePerson(scene->CreateUnborn("Driver"));
        FieldOf<Ref<engine::Node>>(holder, "_leftHandPosition") = scooter.GetNode();
        FieldOf<Ref<engine::Node>>(holder, "_rightHandPosition") = scooter.GetNode();
        auto& dropped = scene->CreateUnborn("Dropped", &root.GetNode());
        FieldOf<Ref<engine::Node>>(holder, "_droppedPeopleContainer") = dropped.GetNode();
        auto& finish = scene->CreateUnborn("FinishLine", &root.GetNode());
        finish.GetNode().SetLocalPosition({0, 0, shape.finishZ});
        FieldOf<Ref<PeopleHolder>>(level, "_peopleHolder") = holder;
        FieldOf<Ref<engine::Node>>(level, "_finishLine") = finish.GetNode();
        scene->CreateUnborn("Listener", &root.GetNode()).AddComponent<LevelListener>();
        // Covers the two objects whose components had references filled in above: the Level on the
        // root and the PeopleHolder on the scooter. It has to run after the last of those
        // assignments.
        for (engine::SceneObject* o : {&root, &scooter})
            for (const auto& c : o->Components())
                engine::StampRefOrigins(*c);
        return root;
    }

    // The game scene: saved progress, the state machine (no views: these tests watch the flow, not the
    // screens), the progress bar, the level list and the game flow.
    void Build(int tutorials, int regulars, int coinsPerRider = 10, TemplateShape shape = {}) {
        // Nothing is spawned until the first frame. A test can therefore still change the saved
        // level after Build() and before Frames(1), and the flow will start from the changed
        // value.
        scene->CreateObject("Progress").AddComponent<PlayerDataManager>();
        ui = &scene->CreateObject("UI").AddComponent<UIManager>();
        // Created unborn because the slider reference has to be in place before the progress bar
        // comes to life. The game object below is built the same way for its level list and its
        // coins per rider.
        auto& bar = scene->CreateUnborn("ProgressBar");
        auto& progress = bar.AddComponent<UIProgress>();
        FieldOf<Ref<engine::Slider>>(progress, "_slider") = bar.AddComponent<engine::Slider>();
        scene->Birth(bar);
        auto& levels = scene->CreateObject("Levels").AddComponent<LevelsContainer>();
        for (int i = 0; i < tutorials; ++i)
            FieldOf<std::vector<Ref<Level>>>(levels, "_listTutors")
                .emplace_back(MakeTemplate("T" + std::to_string(i), shape).GetComponent<Level>());
        for (int i = 0; i < regulars; ++i)
            FieldOf<std::vector<Ref<Level>>>(levels, "_listLevels")
                .emplace_back(MakeTemplate("R" + std::to_string(i), shape).GetComponent<Level>());
        auto& gameObject = scene->CreateUnborn("Game");
        game = &gameObject.AddComponent<GameManager>();
        FieldOf<Ref<LevelsContainer>>(*game, "_levelsContainer") = levels;
        FieldOf<int32_t>(*game, "_coinsAddByLvl") = coinsPerRider;
        scene->Birth(gameObject);
    }

    // Dereferences the current level, so it needs a frame after Build() and a template for the
    // saved level number. A test that expects no level asks game->CurrentLevel() instead. The
    // reference belongs to one spawned copy and must be fetched again after a level change.
    Level& Current() { return *game->CurrentLevel(); }
    std::string CurrentName() { return Current().Owner().Name(); }

    // Puts riders on the current level's scooter: standing ones on its slots in order, hanging ones on
    // its first hang point.
    void Board(int standing, int hanging) {
        // The slots are looked up on the spawned level, not on the template. Four main and two
        // side slots come before the driver's, so up to six standing riders keep clear of it; at()
        // throws if more are asked for than there are slots.
        auto slots = Current().Owner().GetComponentsInChildren<StandPosition>();
        auto* hang = Current().Owner().GetComponentInChildren<HangPosition>();
        // The person is completed while unborn and born afterwards, so its animator reference is
        // set by the time it starts.
        auto rider = [&](const std::string& name) -> Person& {
            auto& o = scene->CreateUnborn(name);
            Person& p = MakePerson(o);
            scene->Birth(o);
            return p;
        };
        for (int i = 0; i < standing; ++i)
            rider("Rider").SetInitStandPosition(slots.at(i));
        for (int i = 0; i < hanging; ++i)
            hang->AddHangingPerson(rider("Hanger"));
    }

    UIManager* ui = nullptr;
    GameManager* game = nullptr;
};

TEST_F(GameFlowTest, LevelNumbersPickTutorialsOnceThenCycleTheRegularLevels) {
    struct Case {
        int tutorials, regulars;
        std::vector<int> levels;
        std::vector<std::string> expected;  // "" when there is no template
        int roadStops = 0;                  // with a bonus level "B" at the end of each stretch
        bool bonus = false;
    };
    // Without a bonus, the regular index is (level - tutorials) % regulars: with 2 tutorials and 3
    // regulars, level 6 gives 4 % 3 = 1, so R1. With a bonus and 4 road stops, one number in five
    // is the bonus: 4, 9, 14. Those numbers are left out of the ordinary count, so level 10 has
    // two bonuses before it and becomes ordinary level 8; less 4 tutorials that is 4, and 4 % 3 =
    // 1 gives R1.
    const Case cases[] = {
        {2, 3, {0, 1, 2, 3, 4, 5, 6, 7}, {"T0", "T1", "R0", "R1", "R2", "R0", "R1", "R2"}},
        {3, 5, {3, 8, 13}, {"R0", "R0", "R0"}},
        {2, 0, {1, 2, 9}, {"T1", "", ""}},
        {0, 2, {0, 1, 2}, {"R0", "R1", "R0"}},
        {1, 1, {-1, -40}, {"T0", "T0"}},  // a damaged negative number is level 0
        // The bonus takes the road's last stop and the ordinary levels go on after it where they were.
        {4, 3, {0, 3, 4, 5, 7, 8, 9, 10, 14}, {"T0", "T3", "B", "R0", "R2", "R0", "B", "R1", "B"}, 4, true},
        {2,
         3,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, -3},
         {"T0", "T1", "B", "R0", "R1", "B", "R2", "R0", "B", "T0"},
         2,
         true},
        {2, 0, {2, 3, 5}, {"B", "", "B"}, 2, true},
        // A road of no stops, or no bonus template, leaves every number an ordinary level.
        {2, 3, {2, 4}, {"R0", "R2"}, 0, true},
        {2, 3, {2, 4}, {"R0", "R2"}, 2, false},
    };
    // The containers of earlier cases stay in the scene, but each lookup goes through the local
    // one, so the cases do not mix. No frame is needed, as GetLevelPrefab is asked directly.
    for (const Case& c : cases) {
        auto& levels = scene->CreateObject("Levels").AddComponent<LevelsContainer>();
        for (int i = 0; i < c.tutorials; ++i)
            FieldOf<std::vector<Ref<Level>>>(levels, "_listTutors")
                .emplace_back(MakeTemplate("T" + std::to_string(i)).GetComponent<Level>());
        for (int i = 0; i < c.regulars; ++i)
            FieldOf<std::vector<Ref<Level>>>(levels, "_listLevels")
                .emplace_back(MakeTemplate("R" + std::to_string(i)).GetComponent<Level>());
        if (c.bonus) FieldOf<Ref<Level>>(levels, "_bonusLevel") = MakeTemplate("B").GetComponent<Level>();
        FieldOf<int32_t>(levels, "_roadStops") = c.roadStops;
        for (size_t i = 0; i < c.levels.size(); ++i) {
            Ref<Level> prefab = levels.GetLevelPrefab(c.levels[i]);
            // An empty reference is turned into an empty name, so a missing template can be
            // compared like the others.
            EXPECT_EQ(prefab ? prefab->Owner().Name() : "", c.expected[i])
                << c.tutorials << " tutorials, " << c.regulars << " regulars, " << c.roadStops
                << " road stops, level " << c.levels[i];
        }
    }
}

TEST_F(GameFlowTest, AFinishWithRidersCountsThemAndBooksTheAwardOnEnteringFinish) {
    Build(2, 3, 10);
    Frames(1);
    EXPECT_EQ(ui->GetCurrentState(), UIState::Start);
    EXPECT_EQ(CurrentName(), "T0");
    EXPECT_TRUE(calls.empty()) << "the first Start is not reacted to";

    // Four standing riders and one hanging rider both count, giving a multiplier of 5. At 10 coins
    // per rider the award is 50.
    Board(4, 1);
    ui->OnStartGameClick();
    Frames(3);
    Current().FinishLevel(true);
    EXPECT_EQ(ui->GetCurrentState(), UIState::RewardCount);
    EXPECT_EQ(Current().Multipliers(), 5);
    // The default of -1 tells "not saved yet" apart from a saved zero.
    EXPECT_EQ(prefs.GetInt("Coins", -1), -1) << "nothing is booked before Finish";

    ui->ChangeState(UIState::Finish);
    EXPECT_EQ(prefs.GetInt("Coins", -1), 50);
    EXPECT_EQ(prefs.GetInt("Level", -1), 1);
    // Event names count from 1 while the saved level counts from 0. Level 0 is reported as
    // level_1, even though the saved number has already become 1 when this is checked.
    EXPECT_EQ(calls, (Log{"analytics.start level_1", "haptic.medium", "analytics.complete level_1"}));

    ui->OnEndScreenBtnClick(true);
    Frames(1);
    EXPECT_EQ(CurrentName(), "T1");
    EXPECT_EQ(ui->GetCurrentState(), UIState::Start);
    EXPECT_EQ(calls.back(), "haptic.medium");
    ui->OnStartGameClick();
    EXPECT_EQ(calls.back(), "haptic.medium");
    // Starting a run logs the analytics event first and the haptic second, so the start event is
    // the last entry but one.
    EXPECT_EQ(calls[calls.size() - 2], "analytics.start level_2");
}

// With no one aboard there is nothing to count, so FinishLevel(true) skips RewardCount. The award
// is 10 x 0, which leaves the 30 coins as they are, while the level number still moves from 0 to
// 1.
TEST_F(GameFlowTest, AFinishWithNoRiderLeftGoesStraightToFinishAndStillAdvances) {
    Build(2, 3, 10);
    prefs.SetInt("Coins", 30);
    Frames(1);
    ui->OnStartGameClick();
    Current().FinishLevel(true);
    EXPECT_EQ(ui->GetCurrentState(), UIState::Finish);
    EXPECT_EQ(Current().Multipliers(), 0);
    EXPECT_EQ(prefs.GetInt("Coins", -1), 30);
    EXPECT_EQ(prefs.GetInt("Level", -1), 1);
    EXPECT_EQ(calls.back(), "analytics.complete level_1");
}

TEST_F(GameFlowTest, ALossKeepsLevelAndCoinsAndTheEndScreenReplaysTheSameLevel) {
    Build(2, 3, 10);
    // Level 3 with 2 tutorials is regular index 1, hence R1, and its events are named level_4.
    prefs.SetInt("Level", 3);
    prefs.SetInt("Coins", 30);
    Frames(1);
    EXPECT_EQ(CurrentName(), "R1");
    // Kept for comparing addresses only. The old level is gone after the next frame, so this
    // pointer must not be dereferenced then.
    Level* first = &Current();
    Board(2, 0);
    ui->OnStartGameClick();
    Current().FinishLevel(false);
    EXPECT_EQ(ui->GetCurrentState(), UIState::Lose);
    EXPECT_EQ(calls, (Log{"analytics.start level_4", "haptic.medium", "analytics.fail level_4"}));
    EXPECT_EQ(prefs.GetInt("Level", -1), 3);
    EXPECT_EQ(prefs.GetInt("Coins", -1), 30);

    ui->OnEndScreenBtnClick(false);
    Frames(1);
    EXPECT_EQ(CurrentName(), "R1");
    EXPECT_NE(&Current(), first) << "a fresh copy of the same template";
}

// Each entry books the award and advances the level, even when the state is Finish already. The
// level is not replaced in between, so the multiplier stays 3: two bookings of 3 x 10 make 60
// coins, and the level goes from 0 to 2. The run was not started, so the log holds no start event.
TEST_F(GameFlowTest, EveryEntryIntoFinishBooksAgain) {
    Build(2, 3, 10);
    Frames(1);
    Board(3, 0);
    Current().FinishLevel(true);  // RewardCount with 3 riders
    ui->OnTestWinLoseClick(true);
    ui->OnTestWinLoseClick(true);
    EXPECT_EQ(prefs.GetInt("Level", -1), 2);
    EXPECT_EQ(prefs.GetInt("Coins", -1), 60);
    EXPECT_EQ(calls, (Log{"analytics.complete level_1", "analytics.complete level_2"}));
}

TEST_F(GameFlowTest, TheEndScreenButtonDoesTheSameAfterAWinAndAfterALoss) {
    for (bool isWin : {true, false}) {
        // The prefs outlive the scene, but a loss does not advance the saved level, so the second
        // pass begins at T0 as well.
        scene = std::make_unique<engine::Scene>();
        calls.clear();
        Build(2, 3, 10);
        Frames(1);
        ui->OnTestWinLoseClick(false);
        // Drops what entering the loss state logged, so that the check below sees the button's
        // effects alone. Only the flag passed to the button differs between the two passes.
        calls.clear();
        ui->OnEndScreenBtnClick(isWin);
        Frames(1);
        EXPECT_EQ(calls, (Log{"haptic.medium"})) << isWin;
        EXPECT_EQ(CurrentName(), "T0") << isWin;
        EXPECT_EQ(ui->GetCurrentState(), UIState::Start) << isWin;
    }
}

TEST_F(GameFlowTest, AGameFlowThatIsGoneHearsNoMoreStateChanges) {
    Build(2, 3, 10);
    Frames(1);
    ui->OnStartGameClick();
    ASSERT_EQ(calls, (Log{"analytics.start level_1", "haptic.medium"})) << "heard while it is there";
    // The game pointer must not be used from here on. The log is cleared after the frame, so
    // entries made during the teardown would not count against the check.
    scene->Destroy(game->Owner());
    Frames(1);
    calls.clear();
    // The state machine outlives it: its later runs and losses reach nobody's analytics or haptics.
    ui->ChangeState(UIState::Lose);
    ui->ChangeState(UIState::ActionPhase);
    EXPECT_EQ(calls, Log{});
}

TEST_F(GameFlowTest, TheOldLevelHearsTheStartWhileInactiveThenGoes) {
    Build(2, 3, 10);
    Frames(1);  // T0 spawned; its listener subscribes before its first frame
    // Still valid right after the button click, because the old level is merely switched off until
    // the next frame. After that frame the test looks the level up by name instead of using this
    // pointer.
    engine::SceneObject* old = &Current().Owner();
    ui->OnTestWinLoseClick(true);
    ui->OnEndScreenBtnClick(true);
    EXPECT_FALSE(old->ActiveSelf()) << "switched off at once";
    // The inactive level keeps its subscription and hears Start. The new level is missing from the
    // list because its listener has not subscribed yet.
    EXPECT_EQ(g_heard, (Log{"T0:Finish", "T0:Start"}));
    Frames(1);
    EXPECT_EQ(scene->Find("T0"), nullptr);
    ui->OnStartGameClick();
    EXPECT_EQ(g_heard.back(), "T1:ActionPhase");
}

TEST_F(GameFlowTest, HapticsFollowTheSavedSwitch) {
    Build(1, 1);
    Frames(1);
    game->PlayHaptic(engine::HapticKind::Light);
    game->PlayHaptic(engine::HapticKind::Medium);
    EXPECT_EQ(calls, (Log{"haptic.light", "haptic.medium"}));

    calls.clear();
    // The switch is changed while the game is running and works at once, so it is read when a
    // haptic is due. Before this nothing was saved under the key, and haptics played. Analytics
    // does not depend on it.
    prefs.SetInt("HapticEnabled", 0);
    game->PlayHaptic(engine::HapticKind::Light);
    game->PlayHaptic(engine::HapticKind::Medium);
    ui->OnStartGameClick();
    ui->OnEndScreenBtnClick(true);
    EXPECT_EQ(calls, (Log{"analytics.start level_1"}));
}

TEST_F(GameFlowTest, TheProgressFractionIsSentEveryFrameUnclamped) {
    Build(1, 1, 10, {.scooterZ = 20, .finishZ = 100});
    Frames(1);
    // This is the scooter of the spawned level. Its movement component is disabled, so the
    // positions set below are not overwritten by the ride.
    ScooterMovement& scooter = *ScooterMovement::Instance;
    struct Step {
        float z;
        float fraction;
    };
    // The fraction is (z - 20) / (100 - 20), measured from where the scooter began. At z 116 that
    // is 96 / 80 = 1.2, past the finish, and the last step goes back to 20 / 80 = 0.25, so the
    // value may also fall.
    for (Step s : {Step{20, 0}, Step{60, 0.5f}, Step{100, 1}, Step{116, 1.2f}, Step{40, 0.25f}}) {
        scooter.GetNode().SetPosition({0, 0, s.z});
        Frames(1);
        EXPECT_FLOAT_EQ(UIProgress::Instance->NeedVal(), s.fraction) << "z " << s.z;
    }
    EXPECT_EQ(ui->GetCurrentState(), UIState::Start) << "sent before the run starts too";
}

TEST_F(GameFlowTest, AwardsAndAdvancesSaturateInsteadOfWrapping) {
    struct Case {
        int32_t coinsPerRider, coins, level;
        int riders;
        int32_t expectedCoins, expectedLevel;
        const char* progression;
        int32_t awardFactor = 1;  // the level's own factor, as a bonus level sets it
    };
    // The award is coinsPerRider x riders x awardFactor, added to the saved coins: 10 x 4 x 3 + 5
    // = 125. The rows with kMaxInt as both coins and factor reach about 2.3e19 with 5 riders,
    // which is beyond 64 bits too, so the product itself has to saturate. At level kMaxInt the
    // saved number stays put, while the event name is one higher and does not fit into 32 bits.
    const Case cases[] = {
        {10, kMaxInt - 10, 0, 5, kMaxInt, 1, "level_1"},
        {kMaxInt, 0, 4, 5, kMaxInt, 5, "level_5"},
        {-kMaxInt, -5, 0, 3, std::numeric_limits<int32_t>::min(), 1, "level_1"},
        {10, 0, kMaxInt, 1, 10, kMaxInt, "level_2147483648"},
        {10, 5, 0, 4, 125, 1, "level_1", 3},
        {kMaxInt, 0, 0, 5, kMaxInt, 1, "level_1", kMaxInt},
        {kMaxInt, 0, 0, 5, std::numeric_limits<int32_t>::min(), 1, "level_1", -kMaxInt},
    };
    for (const Case& c : cases) {
        scene = std::make_unique<engine::Scene>();
        calls.clear();
        // The prefs carry over from the previous case, so both values are set again before the
        // level is spawned.
        prefs.SetInt("Coins", c.coins);
        prefs.SetInt("Level", c.level);
        // With a single regular template and no tutorials, every level number, even kMaxInt,
        // resolves to R0.
        Build(0, 1, c.coinsPerRider);
        Frames(1);
        // Set on the spawned copy, before Finish is entered and the award is booked.
        FieldOf<int32_t>(Current(), "_awardFactor") = c.awardFactor;
        Board(c.riders, 0);
        Current().FinishLevel(true);
        ui->ChangeState(UIState::Finish);
        EXPECT_EQ(prefs.GetInt("Coins", 0), c.expectedCoins)
            << c.coinsPerRider << " x " << c.riders << " x " << c.awardFactor;
        EXPECT_EQ(prefs.GetInt("Level", 0), c.expectedLevel);
        EXPECT_EQ(calls, (Log{std::string("analytics.complete ") + c.progression}));
    }
}

TEST_F(GameFlowTest, ANegativeSavedLevelPlaysTheFirstLevel) {
    Build(2, 3, 10);
    // The negative number counts as level 0 both for picking the template and for the event name,
    // which is level_1 and not one derived from -3.
    prefs.SetInt("Level", -3);
    Frames(1);
    EXPECT_EQ(CurrentName(), "T0");
    ui->OnStartGameClick();
    EXPECT_EQ(calls.front(), "analytics.start level_1");
}

TEST_F(GameFlowTest, WithNoTemplateLeftTheOldLevelGoesAndStartIsEnteredAnyway) {
    Build(1, 0, 10);
    Frames(1);
    ui->OnTestWinLoseClick(true);  // level number 1: the only tutorial is done, no regular level exists
    ui->OnEndScreenBtnClick(true);
    Frames(1);
    EXPECT_EQ(ui->GetCurrentState(), UIState::Start);
    EXPECT_FALSE(game->CurrentLevel());
    EXPECT_EQ(scene->Find("T0"), nullptr);

    // With no level the award cannot be read; that is reported by name rather than crashing.
    try {
        // The error comes out of the click itself, since entering Finish books the award straight
        // away. FAIL is reached only if nothing was thrown.
        ui->OnTestWinLoseClick(true);
        FAIL() << "the missing level went unnoticed";
    } catch (const engine::FatalError& e) {
        EXPECT_NE(std::string(e.what()).find("GameManager._curLevel"), std::string::npos) << e.what();
    }
}

TEST_F(GameFlowTest, ALevelWithoutAScooterIsReportedByName) {
    Build(1, 0, 10, {.withScooter = false});
    try {
        // The scooter is needed as soon as the first frame runs, before any click, so the error
        // surfaces here.
        Frames(1);
        FAIL() << "the missing scooter went unnoticed";
    } catch (const engine::FatalError& e) {
        EXPECT_NE(std::string(e.what()).find("ScooterMovement.Instance"), std::string::npos) << e.what();
    }
}

TEST_F(GameFlowTest, EachLostOrFinishedLevelIsCountedAndTheLimitAsksToQuit) {
    // Has to follow the fixture's SetUp, which installs the services. The limit of 2 is reached by
    // one win and one loss, as both count as an ended level.
    engine::Services::SetLevelLimit(2);
    Build(2, 3, 10);
    Frames(1);
    Board(1, 0);
    Current().FinishLevel(true);  // RewardCount does not end the level yet
    EXPECT_EQ(engine::Services::LevelsEnded(), 0);
    ui->ChangeState(UIState::Finish);
    EXPECT_EQ(engine::Services::LevelsEnded(), 1);
    EXPECT_FALSE(engine::Services::QuitRequested());
    ui->OnEndScreenBtnClick(true);
    Frames(1);
    ui->OnStartGameClick();
    Current().FinishLevel(false);
    EXPECT_EQ(engine::Services::LevelsEnded(), 2);
    EXPECT_TRUE(engine::Services::QuitRequested());
}

TEST_F(GameFlowTest, EverySpawnedLevelIsTracedWithItsNumberAndTemplate) {
    // Opened before the first frame, or the spawning of the first level would not be in the trace.
    OpenTrace();
    Build(1, 2, 10);
    Frames(1);
    ui->OnTestWinLoseClick(true);
    ui->OnEndScreenBtnClick(true);
    Frames(1);
    // The traced number counts from 1. With one tutorial, number 1 is T0 and number 2 is the first
    // regular level, R0.
    EXPECT_EQ(TraceEvents("level"), (std::vector<nlohmann::json>{{{"number", 1}, {"template", "T0"}},
                                                                 {{"number", 2}, {"template", "R0"}}}));
    // Saves are traced by the store itself, in the order they were made: the level, then the coins.
    const auto saves = TraceEvents("save");
    // An assertion that stops the test, because the lines below index into the list. Coins are
    // saved even though no one was aboard and the award was zero.
    ASSERT_EQ(saves.size(), 2u);
    EXPECT_EQ(saves[0]["key"], "Level");
    EXPECT_EQ(saves[1]["key"], "Coins");
}

}  // namespace
}  // namespace game::test
