/*
 * Drives a scooter's speed controller frame by frame and checks the speed, camera view, particle
 * emission, wheel and animator values it produces. The fixture builds a fresh scene for each test,
 * writes the controller's tuning fields before the scooter is born, and leaves the scooter waiting
 * for a start. Tests then request ramps, either by direct calls or through a UI state change, and
 * step a fixed number of frames. A ramp that reaches its full time ends without applying its
 * destination, so expected values are mostly three quarters of a 1 s ramp or half of a 0.5 s one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Curve.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleEmitter.h"
#include "game/Core/PlayerDataManager.h"
#include "game/Mechanics/SpeedController.h"
#include "game/SpeedUpgrade.h"
#include "game/UIManager.h"
#include "tests/game/GameTestKit.h"

namespace game::test {
namespace {

using Custom::Scripts::Mechanics::SpeedController;
using engine::Ref;

// Four frames add up to exactly 1 s and two to exactly 0.5 s. The tests rely on a ramp ending on
// that very frame; a step that rounds could let one more value through.
constexpr float kDt = 0.25f;
constexpr float kFov = 60;

// f(t) = t * t: keys (0, 0) and (1, 1) with a slope of 2 arriving at the second.
engine::Curve SquareCurve() {
    // At t = 0.5 this gives 0.25 and at t = 0.25 it gives 0.0625, so a view that ignored the curve
    // and moved linearly would miss the expected values.
    return engine::Curve({{0, 0, 0, 0}, {1, 1, 2, 0}});
}

class SpeedControllerTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::Time::SetMaxDeltaTime(1.0f);  // quarter-second frames keep the arithmetic exact
        ui = &scene->CreateObject("UI").AddComponent<UIManager>();
        auto& cameraObject = scene->CreateObject("Camera");
        cameraObject.SetTag("MainCamera");
        camera = &cameraObject.AddComponent<engine::Camera>();
        camera->SetFieldOfView(kFov);

        auto& scooter = scene->CreateUnborn("Scooter");
        wheel = &scene->CreateUnborn("BackWheel", &scooter.GetNode());
        // The quarter turn swings the wheel's own x axis away from its parent's, so a roll about
        // the wrong one of the two shows up in the wheel test.
        wheel->GetNode().SetLocalEulerAngles({0, 90, 0});
        emitter =
            &scene->CreateUnborn("SpeedLines", &scooter.GetNode()).AddComponent<engine::ParticleEmitter>();
        animator = &scooter.AddComponent<engine::Animator>();
        auto controller = std::make_shared<engine::AnimatorController>("scooter");
        controller->AddParameter("speed", engine::ParameterType::Float);
        controller->AddLayer("Base");
        controller->AddState(0, "Ride");
        animator->SetController(controller);
        speed = &scooter.AddComponent<SpeedController>();
        FieldOf<float>(*speed, "_initSpeed") = 10;
        FieldOf<float>(*speed, "_speedStep") = 5;
        FieldOf<float>(*speed, "_maxSpeed") = 20;
        FieldOf<float>(*speed, "_fovStep") = 10;
        FieldOf<engine::Curve>(*speed, "_fovCurve") = SquareCurve();
        FieldOf<float>(*speed, "_speedGainTime") = 1;
        FieldOf<float>(*speed, "_speedDropTime") = 0.5f;
        FieldOf<Ref<engine::ParticleEmitter>>(*speed, "_particleSystem") = *emitter;
        FieldOf<float>(*speed, "_initEmission") = 30;
        FieldOf<Ref<engine::Animator>>(*speed, "_animator") = *animator;
        FieldOf<Ref<engine::Node>>(*speed, "_backWheel") = wheel->GetNode();
        FieldOf<float>(*speed, "_rewardCountSpeed") = 4;
        FieldOf<float>(*speed, "_rewardCountFov") = 50;
        FieldOf<bool>(*speed, "_enableMovement") = true;
        scene->Birth(scooter);
        emitter->Stop();
        // Emission ramps from the emitter's present rate: from 10 toward 30 it passes 15, 20 and
        // 25. Stopping the emitter first lets a test see that the start makes it play.
        emitter->SetEmissionRate(10);
        Step();
    }

    void Step(int n = 1) { Frames(n, kDt); }
    // The ramp's values after the start: a 1 s ramp in quarter-second frames settles on t = 0.75.
    void Start() {
        speed->StartMovement();
        // Three frames apply t = 0.25, 0.5 and 0.75; the fourth reaches the end and applies
        // nothing. Speed therefore rests at 7.5 rather than 10, and no ramp is running when this
        // returns.
        Step(4);
    }

    UIManager* ui = nullptr;
    engine::Camera* camera = nullptr;
    engine::SceneObject* wheel = nullptr;
    engine::ParticleEmitter* emitter = nullptr;
    engine::Animator* animator = nullptr;
    SpeedController* speed = nullptr;
};

TEST_F(SpeedControllerTest, TheStartRampsEveryValueLinearlyAndStopsShortOfItsDestination) {
    ui->ChangeState(UIState::ActionPhase);
    EXPECT_EQ(speed->CurrentSpeed(), 0) << "no speed before the start, whatever the state";
    speed->StartMovement();
    EXPECT_TRUE(emitter->IsPlaying());
    // From 0 toward 10 in quarters. The repeated 7.5 covers the frame in which the ramp ends and
    // one more after it.
    const float speeds[] = {2.5f, 5, 7.5f, 7.5f, 7.5f};
    const float emissions[] = {15, 20, 25, 25, 25};
    for (int i = 0; i < 5; ++i) {
        Step();
        EXPECT_FLOAT_EQ(speed->CurrentSpeed(), speeds[i]) << "frame " << i;
        EXPECT_FLOAT_EQ(emitter->EmissionRate(), emissions[i]) << "frame " << i;
        EXPECT_FLOAT_EQ(camera->FieldOfView(), kFov) << "the start ramps to the initial view";
    }
}

TEST_F(SpeedControllerTest, EachSpeedLevelBoughtRaisesTheWholeScaleOfSpeedsByTheStep) {
    // The game scene's upgrade: 5 % a level, five levels at most.
    auto& data = scene->CreateObject("Progress").AddComponent<Game::Scripts::Core::PlayerDataManager>();
    scene->CreateObject("SpeedUpgrade").AddComponent<SpeedUpgrade>();
    // Without the top speed scaled too, 7.5 + 5 at the fastest pace (9.375 + 6.25) would pass 15.
    FieldOf<float>(*speed, "_maxSpeed") = 15;
    struct Case {
        int owned;
        float pace;
    };
    // The pace is 1 + 0.05 x the owned level, with the level held between 0 and 5: 9 levels count
    // as 5 and -3 as none.
    const Case cases[] = {{0, 1.0f}, {1, 1.05f}, {2, 1.10f}, {5, 1.25f}, {9, 1.25f}, {-3, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.owned);
        data.SetUpgradeElement(c.owned);
        // Otherwise the next start would ramp from the speed the last drop left, 10.625 at pace 1,
        // and not from 0.
        ui->ChangeState(UIState::Lose);  // stands the scooter still between cases
        Start();
        EXPECT_FLOAT_EQ(speed->CurrentSpeed(), 7.5f * c.pace) << "the start ramps to 10 x pace";
        speed->GainSpeed();
        Step(4);
        // At pace 1 this is 7.5 + 3.75 = 11.25, the speed from which the drop below begins.
        EXPECT_FLOAT_EQ(speed->CurrentSpeed(), 7.5f * c.pace + 5 * c.pace * 0.75f)
            << "a nitro step is 5 x pace";
        speed->DropSpeed();
        Step(1);
        EXPECT_FLOAT_EQ(speed->CurrentSpeed(), 11.25f * c.pace - (11.25f - 10) * c.pace * 0.5f)
            << "a drop goes back to 10 x pace";
    }
}

TEST_F(SpeedControllerTest, AGainStepsUpFromWhereTheValuesAreAndItsViewFollowsTheCurve) {
    Start();  // 7.5, emission 25, modifier 1
    speed->GainSpeed();
    Step(2);  // t = 0.5
    EXPECT_FLOAT_EQ(speed->CurrentSpeed(), 7.5f + 5 * 0.5f);
    EXPECT_FLOAT_EQ(camera->FieldOfView(), kFov + 10 * 0.25f) << "curve, not linear";
    EXPECT_FLOAT_EQ(emitter->EmissionRate(), 25 + 20 * 0.5f);
    EXPECT_FLOAT_EQ(emitter->SpeedModifier(), 1 + 0.2f * 0.5f);

    // A second gain mid-ramp starts from 10 and restarts the timer.
    speed->GainSpeed();
    // No frame has passed since the request, so the ramp must already have taken 10 as its origin
    // and 15 as its destination.
    EXPECT_FLOAT_EQ(speed->CurrentSpeed(), 10) << "the first step applies t = 0 at once";
    Step(1);
    EXPECT_FLOAT_EQ(speed->CurrentSpeed(), 10 + 5 * 0.25f);
    // The view also restarts from where it was, 62.5, and the curve begins again at t = 0.25: 62.5
    // + 0.625 = 63.125.
    EXPECT_FLOAT_EQ(camera->FieldOfView(), 62.5f + 10 * 0.0625f);
}

TEST_F(SpeedControllerTest, AGainThatWouldReachTheTopSpeedIsRefusedWhole) {
    FieldOf<float>(*speed, "_maxSpeed") = 12.5f;
    Start();
    speed->GainSpeed();  // 7.5 + 5 = 12.5, not below the top
    Step(4);
    EXPECT_FLOAT_EQ(speed->CurrentSpeed(), 7.5f);
    EXPECT_FLOAT_EQ(camera->FieldOfView(), kFov);

    // Refused during a drop toward 2: the drop goes on undisturbed.
    FieldOf<float>(*speed, "_initSpeed") = 2;
    speed->DropSpeed();
    // This has to come before any frame passes. The speed is still 7.5, so the gain again asks for
    // 12.5 and is refused; a frame later it would be 4.75, and 9.75 would be accepted.
    speed->GainSpeed();
    Step(1);
    EXPECT_FLOAT_EQ(speed->CurrentSpeed(), 7.5f - 5.5f * 0.5f);
}

TEST_F(SpeedControllerTest, DropAndRewardCountRampTheViewLinearly) {
    struct Case {
        const char* name;
        bool rewardCount;  // entered through the state machine; otherwise a drop
        float speedDestination, fovDestination;
        bool emitterPlays;
    };
    const Case cases[] = {
        {"drop", false, 10, kFov, true},
        {"reward count", true, 4, 50, false},
    };
    for (const Case& c : cases) {
        Start();
        // Read rather than assumed, because the second case starts from the 8.75 the drop left and
        // settles on 9.6875.
        const float from = speed->CurrentSpeed();
        // The start leaves the view at 60, which is also the drop's destination; from 70 both
        // cases have a distance to cover.
        camera->SetFieldOfView(70);
        if (c.rewardCount)
            ui->ChangeState(UIState::RewardCount);
        else
            speed->DropSpeed();
        Step(1);  // half of the half-second ramp
        EXPECT_FLOAT_EQ(speed->CurrentSpeed(), from + (c.speedDestination - from) * 0.5f) << c.name;
        EXPECT_FLOAT_EQ(camera->FieldOfView(), 70 + (c.fovDestination - 70) * 0.5f) << c.name << ": linear";
        EXPECT_EQ(emitter->IsPlaying(), c.emitterPlays) << c.name;
        Step(4);
    }
}

TEST_F(SpeedControllerTest, LoseAndFinishStopTheScooterAndItStaysStopped) {
    for (UIState end : {UIState::Lose, UIState::Finish}) {
        Start();
        speed->GainSpeed();
        // The gain is now a quarter done, at 8.75, so a ramp that survived the state change would
        // lift the speed off 0 again.
        Step(1);
        ui->ChangeState(end);
        EXPECT_EQ(speed->CurrentSpeed(), 0) << ToString(end);
        EXPECT_FALSE(emitter->IsPlaying());
        // Six frames are 1.5 s, longer than the whole 1 s gain.
        Step(6);
        EXPECT_EQ(speed->CurrentSpeed(), 0) << "the running gain was stopped";
        ui->ChangeState(UIState::Start);
    }
}

TEST_F(SpeedControllerTest, ARampOfNoLengthChangesNothing) {
    Start();
    camera->SetFieldOfView(70);
    // With no duration the drop applies neither a first step nor its destination: speed does not
    // jump to 10, nor the view to 60.
    FieldOf<float>(*speed, "_speedDropTime") = 0;
    speed->DropSpeed();
    Step(3);
    EXPECT_FLOAT_EQ(speed->CurrentSpeed(), 7.5f);
    EXPECT_FLOAT_EQ(camera->FieldOfView(), 70);
    EXPECT_FLOAT_EQ(emitter->EmissionRate(), 25);
}

TEST_F(SpeedControllerTest, SpeedShowsAndTheWheelTurnsWhileMovementIsOff) {
    FieldOf<bool>(*speed, "_enableMovement") = false;
    Start();
    EXPECT_EQ(speed->CurrentSpeed(), 0);
    // The animator gets the ramped speed as a share of the top speed, 0.375, even though the
    // reported speed is 0.
    EXPECT_FLOAT_EQ(animator->GetFloat(SpeedController::SpeedKey), 7.5f / 20);

    const engine::Quat before = wheel->GetNode().LocalRotation();
    Step(1);
    // 7.5 x 10 degrees about the parent's x axis, after the wheel's own 90 degree turn.
    const engine::Quat expected = glm::angleAxis(glm::radians(75.0f), engine::kRight) * before;
    // Multiplying on the left turns the wheel in its parent's frame; on the right it would turn
    // about the wheel's own, already swung axis.
    EXPECT_LT(engine::AngleBetween(wheel->GetNode().LocalRotation(), expected), 0.01f);
}

TEST_F(SpeedControllerTest, EachRequestIsTraced) {
    OpenTrace();
    // No frame is stepped between the requests, so each must be traced when it is made. The gain
    // is an accepted one, as 0 + 5 stays below 20.
    speed->StartMovement();
    speed->GainSpeed();
    speed->DropSpeed();
    ui->ChangeState(UIState::RewardCount);
    std::vector<std::string> requests;
    for (const auto& e : TraceEvents("speed"))
        requests.push_back(e["request"]);
    EXPECT_EQ(requests, (std::vector<std::string>{"start", "gain", "drop", "rewardCount"}));
}

}  // namespace
}  // namespace game::test
