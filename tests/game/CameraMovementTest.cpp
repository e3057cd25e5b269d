/*
 * Drives a camera rig through quarter-second frames and checks where it stands, how it turns and
 * when it reports a finished glide. Build assembles a UI state machine, a target and a rig with
 * one reference node per framing, and logs each completion with its frame number. A test then
 * changes the state, moves the target or starts a zoom, calls Step, and compares the camera with
 * the expected place. A test that builds several levels in a loop has to call Restart before each
 * Build.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/core/Math.h"
#include "game/CameraMovement.h"
#include "game/Core/CameraSettings.h"
#include "game/UIManager.h"
#include "tests/game/GameTestKit.h"

namespace game::test {
namespace {

using Custom::Scripts::Core::CameraSettings;
using Custom::Scripts::Core::UIStateToPosition;
using engine::Quat;
using engine::Ref;
using engine::Vec3;

// The level has no scooter in these tests: the rig follows a plain node the fixture moves by hand.
class FollowingCameraMovement : public CameraMovement {
public:
    static void Describe(engine::Fields<FollowingCameraMovement>& f) { f.Base<CameraMovement>(); }
    Ref<engine::Node> follow;

protected:
    engine::Node* ScooterFollowNode() const override { return follow.Get(); }
};

// The position is where the reference node stands in the level, not an offset: with the target at
// z = 10, a node at (0, 3, 4) means an offset of (0, 3, -6).
struct Framing {
    UIState state;
    Vec3 position;
    Vec3 euler;
    float time;
    engine::Ease ease = engine::Ease::Linear;
};

void ExpectNear(Vec3 a, Vec3 b, const std::string& what, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps) << what;
    EXPECT_NEAR(a.y, b.y, eps) << what;
    EXPECT_NEAR(a.z, b.z, eps) << what;
}

class CameraMovementTest : public GameTest {
protected:
    // A quarter is exact in binary floating point, so a 1 s glide ends on the fourth frame and a
    // 0.5 s one on the second, with no rounding to shift the frame numbers the tests compare.
    static constexpr float kDt = 0.25f;

    // The state machine, a target at `targetAt`, and a camera rig with the given framings (each on its
    // own reference node) and a confetti object.
    void Build(const std::vector<Framing>& framings, bool withTarget = true, Vec3 targetAt = {0, 0, 10}) {
        engine::Time::SetMaxDeltaTime(1.0f);  // quarter-second frames keep the arithmetic exact
        ui = &scene->CreateObject("UI").AddComponent<UIManager>();
        // The level stays unborn until its nodes and fields are in place, so that Birth brings the
        // rig to life with its settings, confetti and framings already filled in.
        auto& level = scene->CreateUnborn("Level");
        target = &scene->CreateUnborn("Target", &level.GetNode());
        target->GetNode().SetPosition(targetAt);
        auto& cameraObject = scene->CreateUnborn("Camera", &level.GetNode());
        settings = &cameraObject.AddComponent<CameraSettings>();
        rig = &cameraObject.AddComponent<FollowingCameraMovement>();
        if (withTarget) rig->follow = target->GetNode();
        confetti = &scene->CreateUnborn("Confetti", &level.GetNode());
        auto& positions = FieldOf<std::vector<UIStateToPosition>>(*settings, "_cameraPositions");
        for (const Framing& f : framings) {
            auto& node = scene->CreateUnborn(std::string("Framing") + ToString(f.state), &level.GetNode());
            node.GetNode().SetPosition(f.position);
            node.GetNode().SetEulerAngles(f.euler);
            // Vec3(99) is a filler offset that none of the framings yields, so the rig has to
            // overwrite it for the offset checks to pass.
            positions.push_back({f.state, node.GetNode(), f.time, f.ease, Vec3(99)});
        }
        FieldOf<Ref<CameraSettings>>(*rig, "_cameraSettings") = *settings;
        FieldOf<Ref<engine::SceneObject>>(*rig, "_confettiVfx") = *confetti;
        FieldOf<float>(*rig, "_zoomTime") = 1.0f;
        scene->Birth(level);
        // The handler writes into the fixture, so its handle is kept in _trash and removed before
        // the fixture goes. An entry reads like "ActionPhase@12": the state and the frame of the
        // report.
        _trash.Retain(ui->SubscribeOnCompleteTransition([this](UIState s) {
            completed.push_back(std::string(ToString(s)) + "@" + std::to_string(engine::Time::FrameCount()));
        }));
    }
    void TearDown() override {
        _trash.Dispose();
        GameTest::TearDown();
    }

    Vec3 CameraPosition() const { return rig->GetNode().Position(); }
    Vec3 Offset() const { return CameraPosition() - target->GetNode().Position(); }
    float Distance() const { return glm::length(Offset()); }
    void Step(int n = 1) { Frames(n, kDt); }

    UIManager* ui = nullptr;
    CameraSettings* settings = nullptr;
    FollowingCameraMovement* rig = nullptr;
    engine::SceneObject* target = nullptr;
    engine::SceneObject* confetti = nullptr;
    std::vector<std::string> completed;
    Custom::Scripts::Core::AllAtOnceDisposer _trash;
};

const std::vector<Framing> kFramings = {
    {UIState::Start, {0, 5, 0}, {20, 0, 0}, 0.5f},
    {UIState::ActionPhase, {0, 3, 4}, {30, 0, 0}, 1.0f},
    {UIState::RewardCount, {4, 3, 10}, {10, 270, 0}, 0.5f},
    {UIState::Finish, {0, 2, 14}, {10, 180, 0}, 0.5f},
    // A second ActionPhase entry is never used: the first in list order wins.
    {UIState::ActionPhase, {0, 50, 50}, {0, 90, 0}, 0.25f},
};

TEST_F(CameraMovementTest, StartsOnTheStartFramingAndTakesEveryOffsetFromTheTarget) {
    Build(kFramings);
    Step();
    ExpectNear(CameraPosition(), {0, 5, 0}, "camera on the Start node after the first follow");
    EXPECT_LT(engine::AngleBetween(rig->GetNode().Rotation(), engine::EulerToQuat({20, 0, 0})), 0.1f);
    EXPECT_FALSE(confetti->ActiveSelf());
    // Each is the node's position minus the target's (0, 0, 10), in list order: RewardCount at (4,
    // 3, 10) gives (4, 3, 0). The unused second ActionPhase entry gets one too.
    const std::vector<Vec3> offsets = {{0, 5, -10}, {0, 3, -6}, {4, 3, 0}, {0, 2, 4}, {0, 50, 40}};
    for (size_t i = 0; i < offsets.size(); ++i)
        ExpectNear(settings->CameraPositions()[i].Offset, offsets[i], "offset " + std::to_string(i));

    // Offsets were taken once: the camera keeps its offset as the target moves.
    target->GetNode().SetPosition({1, 0, 30});
    Step();
    ExpectNear(CameraPosition(), {1, 5, 20}, "camera follows without lag");
    EXPECT_TRUE(completed.empty()) << "nothing reports the Start state";
}

TEST_F(CameraMovementTest, WithAHeightLagTheCameraRisesAfterATakeOffAndCatchesUp) {
    Build(kFramings);
    FieldOf<float>(*rig, "_heightLagTime") = 0.5f;
    Step();
    ExpectNear(CameraPosition(), {0, 5, 0}, "no lag while the target keeps its height");

    // A take-off: the target jumps two units up and on; along the track the camera keeps up at once.
    target->GetNode().SetPosition({0, 2, 12});
    Step();
    EXPECT_FLOAT_EQ(CameraPosition().z, 2);
    const float risen = CameraPosition().y - 5;
    EXPECT_GT(risen, 0.5f) << "the camera does not follow at all";
    EXPECT_LT(risen, 1.5f) << "the camera rises with the scooter: no lag";
    // Each frame closes 1 - exp(-dt / lag) of the gap, here 0.393 of 2 units, so the camera has
    // risen about 0.79. The remainders of successive frames multiply, so cutting the same time
    // into other frames gives the same height.
    EXPECT_NEAR(risen, 2 * (1 - std::exp(-kDt / 0.5f)), 1e-4f) << "the same lag at any frame rate";
    Step(12);  // three seconds: six lag times
    // Thirteen frames after the jump the gap is 2 * exp(-6.5), about 0.003 units, within the
    // tolerance.
    EXPECT_NEAR(CameraPosition().y, 7, 0.01f) << "the camera settles back on its framing";
}

TEST_F(CameraMovementTest, TheGlideIntoAStateReportsItsCompletionOnlyWhenItEnds) {
    OpenTrace();
    Build(kFramings);
    Step();
    ui->ChangeState(UIState::ActionPhase);
    const int64_t changed = engine::Time::FrameCount();
    Step(3);
    EXPECT_TRUE(completed.empty()) << "three quarters of the glide";
    // Moved in mid-glide: the glide has to blend offsets rather than world positions, or it would
    // end on the framing of the old target position.
    target->GetNode().SetPosition({0, 0, 12});
    Step();
    EXPECT_EQ(completed, std::vector<std::string>{"ActionPhase@" + std::to_string(changed + 4)});
    ExpectNear(Offset(), {0, 3, -6}, "offset of the ActionPhase framing, from the moved target");
    EXPECT_LT(engine::AngleBetween(rig->GetNode().Rotation(), engine::EulerToQuat({30, 0, 0})), 0.1f);
    EXPECT_EQ(TraceEvents("transition"), (std::vector<nlohmann::json>{{{"state", "ActionPhase"}}}));

    ui->ChangeState(UIState::Start);
    Step(2);
    EXPECT_EQ(completed.back(), "Start@" + std::to_string(changed + 6)) << "Start has its own glide";
}

TEST_F(CameraMovementTest, TheOffsetGlideFollowsTheFramingsEasing) {
    for (engine::Ease ease : {engine::Ease::Linear, engine::Ease::InQuad, engine::Ease::OutCubic}) {
        Restart();
        Build({{UIState::Start, {0, 5, 0}, {}, 0.5f}, {UIState::Lose, {0, 1, 10}, {}, 1.0f, ease}});
        Step();
        ui->ChangeState(UIState::Lose);
        // Two frames are half of the 1 s glide. Linear then gives 0.5 (y = 3), InQuad 0.25 (y = 4)
        // and OutCubic 0.875 (y = 1.5), so a rig that ignored the easing would pass only the first
        // round.
        Step(2);
        const float fraction = (5 - Offset().y) / 4;  // offset y goes from 5 to 1
        EXPECT_NEAR(fraction, engine::EaseValue(ease, 0.5f), 1e-4f) << static_cast<int>(ease);
        _trash.Dispose();
    }
}

TEST_F(CameraMovementTest, AStateChangeDuringAGlideLeavesBothRunningAndEachReportsItsOwnState) {
    Build(kFramings);
    Step();
    ui->ChangeState(UIState::ActionPhase);  // 1 s
    const int64_t changed = engine::Time::FrameCount();
    // Counted in frames from the first change, the three glides run from 0 to 4, 2 to 4 and 3 to
    // 5. The two that end together report in the order they were started.
    Step(2);
    ui->ChangeState(UIState::RewardCount);  // 0.5 s, ends at the same frame as the first
    Step(1);
    ui->ChangeState(UIState::Finish);  // 0.5 s, ends one frame later
    Step(3);
    EXPECT_EQ(completed, (std::vector<std::string>{"ActionPhase@" + std::to_string(changed + 4),
                                                   "RewardCount@" + std::to_string(changed + 4),
                                                   "Finish@" + std::to_string(changed + 5)}));
    ExpectNear(Offset(), {0, 2, 4}, "the last glide to end wrote last");
    EXPECT_TRUE(confetti->ActiveSelf()) << "confetti shows when the Finish glide ends";
}

TEST_F(CameraMovementTest, AStateWithoutAFramingMovesNothingAndNeverCompletes) {
    Build(kFramings);
    Step();
    ui->ChangeState(UIState::Lose);
    Step(8);
    ExpectNear(CameraPosition(), {0, 5, 0}, "camera left where it was");
    EXPECT_TRUE(completed.empty());
    EXPECT_FALSE(confetti->ActiveSelf());
}

TEST_F(CameraMovementTest, ZoomMovesAlongTheCameraToTargetLineAndStopsShortOfItsEnd) {
    OpenTrace();
    Build({{UIState::Start, {0, 3, 6}, {}, 0.5f}});  // 3-4-5 triangle: distance 5 from the target
    Step();
    // The argument is a change of distance, not a new distance: this zoom heads for 5 + 2 = 7
    // units from the target over the 1 s set in Build.
    rig->Zoom(2);
    ExpectNear(Offset(), {0, 3, -4}, "the first step writes t = 0");
    Step(3);
    ExpectNear(Offset(), Vec3(0, 3, -4) * (5 + 2 * 0.75f) / 5.0f, "t = 0.75");
    // These frames pass t = 1, where the zoom ends without a write, so the value from t = 0.75
    // stands. The other zoom tests count on the same 0.75.
    Step(3);
    ExpectNear(Offset(), Vec3(0, 3, -4) * (5 + 2 * 0.75f) / 5.0f, "the destination is never written");
    EXPECT_EQ(TraceEvents("zoom"), (std::vector<nlohmann::json>{{{"distance", 2.0}}}));
}

TEST_F(CameraMovementTest, ZoomCases) {
    struct Case {
        const char* name;
        float first;
        int framesOfFirst;  // -1: no first zoom
        float second;
        Vec3 expected;  // offset after the second zoom has run 1.25 s
    };
    const Vec3 start{0, 3, -4};
    // The negative case in numbers: 5 - 8 = -3, and three quarters of the way from 5 to -3 is -1,
    // which is the offset (0, -0.6, 0.8). The distance is signed and not clamped at the target.
    const Case cases[] = {
        // The second zoom measures from where the first left the camera (5 + 2 * 0.5 = 6 units away).
        {"second zoom during a first", 2, 2, 1, start * (6 + 0.75f) / 5.0f},
        {"zero keeps the present distance", 0, -1, 0, start},
        // The destination lies 3 units past the target; 0.75 of the way there.
        {"negative past the target", 0, -1, -8, start + (start * (-3.0f / 5) - start) * 0.75f},
    };
    for (const Case& c : cases) {
        Restart();
        Build({{UIState::Start, {0, 3, 6}, {}, 0.5f}});
        Step();
        if (c.framesOfFirst >= 0) {
            rig->Zoom(c.first);
            Step(c.framesOfFirst);
        }
        rig->Zoom(c.second);
        Step(5);
        ExpectNear(Offset(), c.expected, c.name);
        _trash.Dispose();
    }
}

TEST_F(CameraMovementTest, LandingStopsAZoomWhereItIs) {
    Build({{UIState::Start, {0, 3, 6}, {}, 0.5f}});
    Step();
    rig->Zoom(4);
    Step(2);
    // Called with a zoom in progress, this halts it without moving the camera: at t = 0.5 the
    // distance is 7 and the offset (0, 4.2, -5.6).
    rig->ZoomInAndOut();
    const Vec3 stopped = Offset();
    ExpectNear(stopped, Vec3(0, 3, -4) * (5 + 4 * 0.5f) / 5.0f, "half way");
    Step(4);
    ExpectNear(Offset(), stopped, "stays where it stopped");
}

TEST_F(CameraMovementTest, ZoomWorksBeforeTheRunAndNotAfterTheActionPhaseIsLeft) {
    Build(kFramings);
    Step();
    rig->Zoom(1);
    Step(5);
    EXPECT_GT(Distance(), glm::length(Vec3(0, 5, -10)) + 0.5f) << "zoom in the Start state";

    ui->ChangeState(UIState::ActionPhase);
    // The glide ends on the framing's own offset, so the zoom made in the Start state does not
    // carry over into the distance checked below.
    Step(4);
    rig->Zoom(1);
    Step(5);
    EXPECT_NEAR(Distance(), glm::length(Vec3(0, 3, -6)) + 0.75f, 1e-3f) << "zoom in the action phase";

    ui->ChangeState(UIState::Finish);
    Step(2);
    const Vec3 settled = Offset();
    rig->Zoom(3);
    Step(3);
    ExpectNear(Offset(), settled, "no zoom after the action phase");
}

TEST_F(CameraMovementTest, WithoutATargetTheRigStillGlidesAndReportsButStaysPut) {
    Build(kFramings, /*withTarget=*/false);
    Step();
    ui->ChangeState(UIState::ActionPhase);
    rig->Zoom(2);
    Step(4);
    EXPECT_EQ(completed.size(), 1u);
    // The camera object was never given a position, so (0, 5, 0) comes from the Start node: the
    // rig is placed on it even with nothing to follow.
    ExpectNear(CameraPosition(), {0, 5, 0}, "not followed, not zoomed");
    EXPECT_LT(engine::AngleBetween(rig->GetNode().Rotation(), engine::EulerToQuat({30, 0, 0})), 0.1f);
}

TEST_F(CameraMovementTest, ADestroyedTargetStopsTheFollow) {
    Build(kFramings);
    Step();
    scene->Destroy(*target);
    // Gives the rig one frame without its target before the camera is moved by hand; a follow
    // still running would then pull it off (7, 7, 7).
    Step();
    rig->GetNode().SetPosition({7, 7, 7});
    Step(2);
    ExpectNear(CameraPosition(), {7, 7, 7}, "left alone");
}

TEST_F(CameraMovementTest, ALevelWithoutAStartFramingStopsWithAMessage) {
    Build({{UIState::ActionPhase, {0, 3, 4}, {}, 1.0f}});
    // Build stands outside the check, so the error has to come from the first frame and not from
    // assembling the level.
    EXPECT_THROW(Step(), engine::FatalError);
}

}  // namespace
}  // namespace game::test
