#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Curve.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraShaker.h"
#include "engine/render/ParticleEmitter.h"
#include "game/Animations/CameraShakeParams.h"
#include "game/CameraMovement.h"
#include "game/Core/AllAtOnceDisposer.h"
#include "game/Core/CameraSettings.h"
#include "game/Mechanics/PeopleHolder.h"
#include "game/Mechanics/SpeedController.h"
#include "game/Player/LayerCollisionTracker.h"
#include "game/Player/MovableToUpdateSpeed.h"
#include "game/Player/ScooterMovement.h"
#include "game/UIManager.h"
#include "game/Utils/FloatRange.h"
#include "tests/game/GameTestKit.h"
#include "tests/game/Mechanics/PassengerKit.h"

namespace game::test {
namespace {

using Custom::Scripts::Animations::CameraShakeParams;
using Custom::Scripts::Core::CameraSettings;
using Custom::Scripts::Core::UIStateToPosition;
using Custom::Scripts::Mechanics::SpeedController;
using Custom::Scripts::Player::LayerCollisionTracker;
using Custom::Scripts::Player::MovableToUpdateSpeed;
using Custom::Scripts::Player::MovementState;
using Custom::Scripts::Player::ScooterMovement;
using Custom::Scripts::Utils::FloatRange;

constexpr float kDt = 1.0f / 16;  // exact in binary, so jump timers hit their ends exactly
constexpr int kGroundLayer = 4;
const Vec3 kCameraAt{0, 3, -6};

// A jump that rises linearly to 1 at half time and falls back: 0, 0.5, 1, 0.5 at quarter steps.
engine::Curve TentCurve() {
    return engine::Curve({{0, 0, 0, 2}, {0.5f, 1, 2, -2}, {1, 0, -2, 0}});
}

// The passengers' test scooter (state bus, camera rig, people holder with its driver) given the movement
// parts: two probes, the speed controller, the main camera with its shaker.
class ScooterMovementTest : public PassengerTest {
protected:
    void TearDown() override {
        _trash.Dispose();
        PassengerTest::TearDown();
    }

    // A box tagged `tag` on the probes' layer whose top face runs from zFrom to zTo at height `top`.
    void Slab(const std::string& tag, float zFrom, float zTo, float top = 0) {
        auto& o = scene->CreateObject(tag);
        o.SetTag(tag);
        o.SetLayer(kGroundLayer);
        o.GetNode().SetPosition({0, top - 0.5f, (zFrom + zTo) / 2});
        o.AddComponent<engine::BoxCollider>().SetSize({20, 1, zTo - zFrom});
    }
    // A box whose top face rises at `degrees` from (0, 0, zFrom) over `length` units of slope.
    void Ramp(const std::string& tag, float zFrom, float length, float degrees) {
        auto& o = scene->CreateObject(tag);
        o.SetTag(tag);
        o.SetLayer(kGroundLayer);
        const float a = glm::radians(degrees);
        const Vec3 along{0, std::sin(a), std::cos(a)}, normal{0, std::cos(a), -std::sin(a)};
        const Vec3 topCentre = Vec3(0, 0, zFrom) + along * (length / 2);
        o.GetNode().SetPosition(topCentre - normal * 0.5f);
        o.GetNode().SetEulerAngles({-degrees, 0, 0});
        o.AddComponent<engine::BoxCollider>().SetSize({20, 1, length});
    }

    // The scooter at `at` with two probes half a unit ahead and behind, its speed controller, and the main
    // camera behind it with its shaker.
    void BuildScooter(Vec3 at, FloatRange sideLimits = {-2, 2}) {
        Build();
        engine::SceneObject& cameraObject = *scene->Find("Camera");
        cameraObject.SetTag("MainCamera");
        cameraObject.GetNode().SetPosition(kCameraAt);
        camera = &cameraObject.AddComponent<engine::Camera>();
        shaker = &cameraObject.AddComponent<engine::CameraShaker>();

        engine::SceneObject& scooter = holder->Owner();
        scooter.GetNode().SetPosition(at);
        animator = scooterAnimator;
        auto controller = std::make_shared<engine::AnimatorController>("scooter");
        controller->AddParameter("direction", engine::ParameterType::Float);
        controller->AddParameter("move", engine::ParameterType::Trigger);
        controller->AddParameter("speed", engine::ParameterType::Float);
        controller->AddParameter("bodies", engine::ParameterType::Int);
        controller->AddLayer("Base");
        controller->AddState(0, "Ride");
        animator->SetController(controller);

        speed = &scooter.AddComponent<SpeedController>();
        auto& wheel = scene->CreateObject("BackWheel", &scooter.GetNode());
        auto& lines = scene->CreateObject("SpeedLines", &scooter.GetNode());
        FieldOf<Ref<engine::Node>>(*speed, "_backWheel") = wheel.GetNode();
        FieldOf<Ref<engine::ParticleEmitter>>(*speed, "_particleSystem") =
            lines.AddComponent<engine::ParticleEmitter>();
        FieldOf<Ref<engine::Animator>>(*speed, "_animator") = *animator;
        FieldOf<float>(*speed, "_maxSpeed") = 100;
        FieldOf<bool>(*speed, "_enableMovement") = true;

        movement = &scooter.AddComponent<ScooterMovement>();
        std::vector<Ref<LayerCollisionTracker>> probes;
        for (float z : {0.5f, -0.5f}) {
            auto& p = scene->CreateObject(z > 0 ? "ProbeFront" : "ProbeBack", &scooter.GetNode());
            p.GetNode().SetLocalPosition({0, 0, z});
            auto& probe = p.AddComponent<LayerCollisionTracker>();
            FieldOf<float>(probe, "_checkDistance") = 1;
            FieldOf<int32_t>(probe, "_layerToCheck") = 1 << kGroundLayer;
            probes.emplace_back(probe);
        }
        FieldOf<std::vector<Ref<LayerCollisionTracker>>>(*movement, "_layerCollisionTrackers") = probes;
        FieldOf<Ref<PeopleHolder>>(*movement, "_peopleHolder") = *holder;
        FieldOf<Ref<SpeedController>>(*movement, "_speedController") = *speed;
        FieldOf<Ref<engine::Animator>>(*movement, "_animator") = *animator;
        FieldOf<FloatRange>(*movement, "_sideLimits") = sideLimits;
        FieldOf<engine::Curve>(*movement, "_jumpCurve") = TentCurve();
        FieldOf<float>(*movement, "_jumpTime") = 4 * kDt;
        FieldOf<std::shared_ptr<const CameraShakeParams>>(*movement, "_shakeOnLand") =
            std::make_shared<CameraShakeParams>(CameraShakeParams{2, 10, 0.05f, 0.4f});
        _trash.Retain(movement->SubscribeOnLand([this] { ++landings; }));
    }

    // A steady forward speed: a ramp toward twice the speed over two frames applies its half-way value
    // in the first frame and then ends there.
    void DriveAt(float unitsPerSecond) {
        FieldOf<float>(*speed, "_initSpeed") = 2 * unitsPerSecond;
        FieldOf<float>(*speed, "_speedGainTime") = 2 * kDt;
        speed->StartMovement();
        Step();
        ASSERT_FLOAT_EQ(speed->CurrentSpeed(), unitsPerSecond);
    }

    void Step(int n = 1) { Frames(n, kDt); }
    Vec3 Position() const { return movement->GetNode().Position(); }
    float Yaw() const { return engine::DeltaAngle(0, movement->GetNode().EulerAngles().y); }
    float Direction() const { return animator->GetFloat(ScooterMovement::DirectionKey); }
    // Steering on; the pointer's depth is the camera's distance from the scooter now.
    void EnableSteering() {
        movement->EnableControl();
        steerDepth = glm::length(kCameraAt - Position());
    }
    // The world x of the pointer at pixel column px, as the scooter's steering converts it.
    float PointerWorldX(float px) const { return camera->ScreenToWorldPoint({px, 480, steerDepth}).x; }
    // The pixel column that lies `worldDx` world units right of column px at the steering depth.
    float PixelsRightOf(float px, float worldDx) const {
        const float perPixel = PointerWorldX(px + 100) - PointerWorldX(px);
        return px + worldDx / perPixel * 100;
    }

    engine::Camera* camera = nullptr;
    engine::CameraShaker* shaker = nullptr;
    ScooterMovement* movement = nullptr;
    engine::Animator* animator = nullptr;
    SpeedController* speed = nullptr;
    int landings = 0;
    float steerDepth = 0;
    Custom::Scripts::Core::AllAtOnceDisposer _trash;
};

TEST_F(ScooterMovementTest, TheFirstReadingNeverLandsAndRidingKeepsTheScooterBetweenItsHeights) {
    struct Case {
        float startY, settledY;
    };
    for (const Case c : {Case{0.5f, 0.2f}, Case{0.1f, 0.15f}, Case{0.17f, 0.17f}}) {
        Restart();
        OpenTrace();
        Slab("Ground", -10, 100);
        _trash.Dispose();
        landings = 0;
        BuildScooter({0, c.startY, 3});
        Step(3);
        EXPECT_EQ(movement->GetMovementState(), MovementState::Riding) << c.startY;
        EXPECT_NEAR(Position().y, c.settledY, 1e-4f) << c.startY;
        EXPECT_EQ(Position().z, 3) << "no speed, no forward motion";
        EXPECT_EQ(landings, 0) << c.startY;
        EXPECT_TRUE(TraceEvents("land").empty());
        EXPECT_EQ(shaker->ActiveShakes(), 0u);
    }
}

TEST_F(ScooterMovementTest, FallingDropsAtAConstantSpeedAndTheFirstTouchLandsOnce) {
    OpenTrace();
    Slab("Ground", -10, 100);
    BuildScooter({0, 3.2f, 3});
    Step();  // the first reading finds nothing within reach: falling from the start
    EXPECT_EQ(movement->GetMovementState(), MovementState::Falling);
    EXPECT_NEAR(Position().y, 3.2f - 10 * kDt, 1e-5f);
    Step(2);
    EXPECT_NEAR(Position().y, 3.2f - 30 * kDt, 1e-5f) << "a constant speed, not an acceleration";
    EXPECT_EQ(landings, 0);
    Step();  // 0.7 above the ground: both probes reach it
    EXPECT_EQ(landings, 1);
    EXPECT_EQ(movement->GetMovementState(), MovementState::Riding);
    EXPECT_TRUE(animator->IsTriggerSet(ScooterMovement::MoveKey));
    EXPECT_EQ(shaker->ActiveShakes(), 1u);
    EXPECT_EQ(TraceEvents("land"), (std::vector<nlohmann::json>{{{"shakes", 1}}}));
    Step(3);
    EXPECT_NEAR(Position().y, 0.2f, 1e-4f) << "pulled down at once to the highest riding height";
    EXPECT_EQ(landings, 1);
    EXPECT_EQ(TraceEvents("land").size(), 1u);
    EXPECT_TRUE(TraceEvents("fall").empty()) << "it never rode before falling";
    EXPECT_EQ(Position().z, 3);
}

TEST_F(ScooterMovementTest, RidingOffAnEdgeFallsOnceBothProbesHaveLeftIt) {
    OpenTrace();
    Slab("Ground", -10, 5);
    BuildScooter({0, 0.2f, 3.25f});
    Step();
    DriveAt(8);  // half a unit per frame
    std::vector<MovementState> states;
    for (int i = 0; i < 6; ++i) {
        Step();
        states.push_back(movement->GetMovementState());
    }
    // z at the end of each frame: 3.75 ... 6.25; the back probe, half a unit behind, leaves the edge at
    // z = 5.75.
    const MovementState R = MovementState::Riding, F = MovementState::Falling;
    EXPECT_EQ(states, (std::vector<MovementState>{R, R, R, R, F, F}));
    EXPECT_EQ(TraceEvents("fall").size(), 1u);
    EXPECT_NEAR(Position().y, 0.2f - 10 * kDt, 1e-4f) << "one falling step so far";
}

TEST_F(ScooterMovementTest, AJumpPadRampThrowsTheScooterAlongItsCurveAndItLandsOnce) {
    OpenTrace();
    Slab("Ground", -10, 2);
    Ramp("JumpPad", 2, 4, 20);
    Slab("Ground", 6.5f, 100);
    BuildScooter({0, 0.2f, 0});
    Fill(List("_mainStandPositions"));
    Person& ragdoll = *List("_mainStandPositions").front()->StandingPerson();
    ragdoll.BecomeRagdoll();
    Step();
    DriveAt(8);
    ASSERT_FALSE(Dropped(ragdoll));

    // Ride up the pad until take-off, which throws the ragdoll off and keeps the other riders.
    int frames = 0;
    while (TraceEvents("jump").empty() && frames++ < 40)
        Step();
    ASSERT_EQ(movement->GetMovementState(), MovementState::Jumping);
    EXPECT_TRUE(Dropped(ragdoll));
    EXPECT_EQ(Occupied(List("_mainStandPositions")), 2);
    const float yBeforeJump = Position().y;
    const engine::Quat tiltAtTakeOff = movement->GetNode().Rotation();
    EXPECT_NEAR(engine::AngleBetween(tiltAtTakeOff, engine::Quat(1, 0, 0, 0)), 20, 0.5f);

    // Heights at t = 0, 0.25, 0.5, 0.75; level again by 5 % only in the frame after half time.
    const float heights[] = {0, 0.5f, 1, 0.5f};
    for (int i = 0; i < 4; ++i) {
        const float tiltBefore =
            engine::AngleBetween(movement->GetNode().Rotation(), engine::Quat(1, 0, 0, 0));
        Step();
        EXPECT_NEAR(Position().y, yBeforeJump + heights[i], 1e-4f) << "jump frame " << i;
        const float tilt = engine::AngleBetween(movement->GetNode().Rotation(), engine::Quat(1, 0, 0, 0));
        if (i < 3)
            EXPECT_NEAR(tilt, tiltBefore, 1e-3f) << "jump frame " << i;
        else
            EXPECT_LT(tilt, tiltBefore - 0.5f) << "jump frame " << i;
    }
    // The timer is used up exactly: no sample at t = 1, a fall from the last height (the frame's step
    // still follows the scooter's heading, as it was jumping when the step began). Nothing in reach at the
    // end of that frame makes it a plain fall.
    const float climb = movement->GetNode().Forward().y * 0.5f;
    Step();
    EXPECT_EQ(movement->GetMovementState(), MovementState::Falling);
    EXPECT_NEAR(Position().y, yBeforeJump + 0.5f + climb - 10 * kDt, 1e-4f);

    frames = 0;
    while (landings == 0 && frames++ < 40)
        Step();
    EXPECT_EQ(landings, 1);
    EXPECT_EQ(shaker->ActiveShakes(), 1u);
    Step(5);
    EXPECT_EQ(movement->GetMovementState(), MovementState::Riding);
    EXPECT_EQ(TraceEvents("jump").size(), 1u);
    EXPECT_EQ(TraceEvents("land").size(), 1u);
    EXPECT_TRUE(TraceEvents("fall").empty()) << "a jump is not a fall from riding";
}

TEST_F(ScooterMovementTest, GroundAndAJumpPadTogetherLandButDoNotRide) {
    Slab("Ground", -10, 3);
    Slab("JumpPad", 3, 20);
    BuildScooter({0, 0.9f + 20 * kDt, 3});
    Step();
    EXPECT_EQ(landings, 0) << "still out of reach";
    Step();
    EXPECT_EQ(landings, 1) << "a probe on the ground after none in reach";
    EXPECT_EQ(movement->GetMovementState(), MovementState::Falling) << "a jump pad under the other probe";
}

TEST_F(ScooterMovementTest, SteeringFollowsTheDragAndStopsExactlyAtTheSideLimits) {
    Slab("Ground", -10, 100);
    BuildScooter({0, 0.2f, 3}, {-1, 1.5f});
    Step();
    EnableSteering();
    auto& pointer = engine::Input::MutablePointer();

    struct Frame {
        const char* what;
        float worldDx;      // drag since the previous frame, world units (NAN: release)
        float x, yaw, dir;  // expected after the frame
    };
    const Frame frames[] = {
        {"the first pressed frame only anchors", 0, 0, 0, 0},
        {"0.05 right", 0.05f, 0.09f, 10, 0.1f},
        {"held still", 0, 0.09f, 0, 0},
        {"0.1 right", 0.1f, 0.27f, 20, 0.2f},
        {"0.5 right", 0.5f, 1.17f, 20, 1},
        {"past the right limit", 0.5f, 1.5f, 20, 1},
        {"0.02 left", -0.02f, 1.5f - 0.036f, -4, -0.04f},
        {"far past the left limit", -3, -1, -20, -6},
        {"released", NAN, -1, 0, -6},
        {"pressed again elsewhere: an anchor", 2, -1, 0, -6},
    };
    float px = 270;
    bool pressed = false;
    for (const Frame& f : frames) {
        pointer.BeginFrame();
        if (std::isnan(f.worldDx)) {
            pointer.Release();
            pressed = false;
        } else {
            px = PixelsRightOf(px, pressed ? f.worldDx : 0);
            if (!pressed) px += 37;  // a fresh press lands anywhere
            pointer.Press(px, 480);
            pressed = true;
        }
        Step();
        EXPECT_NEAR(Position().x, f.x, 1e-3f) << f.what;
        EXPECT_NEAR(Yaw(), f.yaw, 1e-2f) << f.what;
        EXPECT_NEAR(Direction(), f.dir, 1e-3f) << f.what;
    }
    EXPECT_EQ(Position().x, -1) << "exactly on the limit";
}

TEST_F(ScooterMovementTest, DisabledSteeringKeepsXAndAResetRecentresOnlyWhileSteeringIsOff) {
    Slab("Ground", -10, 100);
    BuildScooter({0, 0.2f, 3});
    Step();
    EnableSteering();
    auto& pointer = engine::Input::MutablePointer();
    pointer.Press(270, 480);
    Step();
    pointer.Move(PixelsRightOf(270, 0.5f), 480);
    Step();
    ASSERT_NEAR(Position().x, 0.9f, 1e-3f);

    movement->ResetXPosition();
    Step();
    EXPECT_NEAR(Position().x, 0.9f, 1e-3f) << "steering takes the present x again";

    movement->DisableControl();
    pointer.Move(PixelsRightOf(pointer.x, 0.5f), 480);
    Step(2);
    EXPECT_NEAR(Position().x, 0.9f, 1e-3f) << "no steering while disabled";
    movement->ResetXPosition();
    Step();
    EXPECT_EQ(Position().x, 0) << "back on the centre line in one frame";
}

TEST_F(ScooterMovementTest, RidingAdvancesAtTheControllersSpeedAlongTheScootersHeading) {
    Slab("Ground", -10, 100);
    BuildScooter({0, 0.2f, 3});
    Step();
    DriveAt(8);
    float z = Position().z;
    Step();
    EXPECT_NEAR(Position().z - z, 0.5f, 1e-4f);

    // Held at full lean, a fifth of a unit of drag per frame: the step shortens by the lean's cosine.
    EnableSteering();
    auto& pointer = engine::Input::MutablePointer();
    pointer.Press(100, 480);
    Step();
    for (int i = 0; i < 3; ++i) {
        pointer.Move(PixelsRightOf(pointer.x, 0.2f), 480);
        z = Position().z;
        Step();
        EXPECT_NEAR(Yaw(), 20, 1e-2f);
        EXPECT_NEAR(Position().z - z, 0.5f * std::cos(glm::radians(20.0f)), 1e-3f);
    }
}

TEST_F(ScooterMovementTest, FollowersCloseTheirShareOfTheGapEachFrame) {
    Slab("Ground", -10, 100);
    BuildScooter({0, 0.2f, 3});
    struct Follower {
        bool clonePosition;
        float positionSpeed;
        bool cloneRotation;
        float rotationSpeed;
    };
    const Follower kinds[] = {{true, 0.5f, false, 0}, {true, 1.5f, true, 0.25f}, {false, 0.5f, true, 2}};
    std::vector<engine::SceneObject*> followers;
    auto& list = FieldOf<std::vector<MovableToUpdateSpeed>>(*movement, "_movableTransforms");
    for (const Follower& k : kinds) {
        auto& o = scene->CreateObject("Follower");
        o.GetNode().SetPosition({4, 0, 0});
        o.GetNode().SetEulerAngles({0, 90, 0});
        list.push_back({o.GetNode(), k.cloneRotation, k.rotationSpeed, k.clonePosition, k.positionSpeed});
        followers.push_back(&o);
    }
    Step();
    const Vec3 scooter = Position();
    const engine::Quat level(1, 0, 0, 0), turned = engine::EulerToQuat({0, 90, 0});
    const Vec3 halfWay = Vec3(4, 0, 0) + (scooter - Vec3(4, 0, 0)) * 0.5f;
    const Vec3 expectedPositions[] = {halfWay, scooter, {4, 0, 0}};
    const engine::Quat expectedRotations[] = {turned, engine::BlendRotation(turned, level, 0.25f), level};
    for (size_t i = 0; i < followers.size(); ++i) {
        const Vec3 p = followers[i]->GetNode().Position();
        EXPECT_NEAR(glm::length(p - expectedPositions[i]), 0, 1e-4f) << "follower " << i;
        EXPECT_LT(engine::AngleBetween(followers[i]->GetNode().Rotation(), expectedRotations[i]), 0.01f)
            << "follower " << i;
    }
}

}  // namespace
}  // namespace game::test
