/*
 * Takes people through waiting, boarding, hanging, going limp and being thrown, and checks what is
 * left on their nodes, bodies, joints and animators. One fixture places waiting people on a level
 * with a scooter and measures their heading; the other builds a holder with slots and reads the
 * rig. Most tests build first, then add a waiting person, let the holder pick it up and step
 * frames, since turns, bounces, jumps and physics show only once frames have run. Fields, triggers
 * and bones are reached by name, so renaming one of them breaks the tests at run time, not at
 * compile time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/ProjectSettings.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMatrix.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/ParticleEmitter.h"
#include "game/Player/PersonAnimationEventListener.h"
#include "tests/game/Gameplay/ScooterKit.h"
#include "tests/game/Mechanics/PassengerKit.h"

namespace game::test {
namespace {

using Custom::Scripts::Player::PersonAnimationEventListener;
using engine::AvatarGoal;

// The helpers look up bones by path from the person's own node, so they work on any copy that
// keeps the Rig/MidSpine layout. Each result is dereferenced at once: a person without that rig
// can't be passed in.
class PersonTest : public PassengerTest {
protected:
    static engine::Rigidbody& Spine(const Person& p) {
        return *p.Owner().GetNode().Find("Rig/MidSpine")->Owner().GetComponent<engine::Rigidbody>();
    }
    // Takes the second joint on the leg, the one that ties it to a slot, so the order of the
    // joints on the leg's object matters. `leg` must name a direct child of the spine.
    static engine::Joint& Pin(const Person& p, const char* leg) {
        return *p.Owner()
                    .GetNode()
                    .Find(std::string("Rig/MidSpine/") + leg)
                    ->Owner()
                    .GetComponents<engine::Joint>()[1];
    }
    static float Direction(const Person& p) {
        return AnimatorOf(p).GetFloat(engine::Animator::StringToHash("direction"));
    }
};

// Waiting people on a level with a scooter, whose camera target (here the scooter's own node) they face.
class WaitingPersonTest : public ScooterTest {
protected:
    /// A person waiting at `at`, placed as the levels place them: facing back down the road.
    Person& WaitingAt(Vec3 at, float responsiveness = 0.5f) {
        Person& p = Waiting(at);
        // The half turn makes the person look toward negative z, so a scooter at the origin is
        // ahead of it, and the starting error is just the sideways offset: 4 across and 10 along
        // gives atan(4/10), about 21.8 degrees.
        p.GetNode().SetEulerAngles({0, 180, 0});
        FieldOf<float>(p, "_lookTargetResponsiveness") = responsiveness;
        return p;
    }
    /// Degrees between where the person faces and where `target` is, both seen from above.
    static float Off(const Person& p, Vec3 target) {
        const Vec3 facing = p.GetNode().Forward();
        const Vec3 toward = target - p.GetNode().Position();
        const float a = glm::degrees(std::atan2(facing.x, facing.z));
        const float b = glm::degrees(std::atan2(toward.x, toward.z));
        // The wrap matters because the two headings can lie on either side of the half turn.
        // Facing 180 with the target at -158.2 differs by 338.2 as plain numbers, but by only 21.8
        // degrees the short way round.
        return std::abs(engine::DeltaAngle(a, b));
    }
    // Read afresh on each call, so it follows the scooter when a test moves it between frames.
    Vec3 ScooterAt() const { return scooter->FollowCameraComponent()->Position(); }
};

// Each case compares the error after one frame with the share that should remain: 0 leaves all
// 21.8 degrees, 0.5 leaves about 10.9, and 1 leaves none. The value 3 must behave like 1, so a
// fraction above one may not swing the person past the target.
TEST_F(WaitingPersonTest, AWaitingPersonTurnsTowardTheScooterByAFixedFractionEachFrame) {
    struct Case {
        float responsiveness;
        float offAfterOneFrameFrom, offAfterOneFrameTo;  // degrees, both bounds included
    };
    // Placed 4 to the side and 10 ahead of the scooter, it starts about 21.8 degrees off.
    for (const Case c : {Case{0, 21.7f, 21.9f}, Case{1, 0, 0.01f}, Case{0.5f, 5, 16}, Case{3, 0, 0.01f}}) {
        SCOPED_TRACE(c.responsiveness);
        Restart();
        BuildLevel();
        Person& p = WaitingAt({4, 0, 10}, c.responsiveness);
        // Pins the starting angle, since the bounds in the table mean something only when the turn
        // begins from it.
        ASSERT_NEAR(Off(p, ScooterAt()), 21.8f, 0.1f);
        Frames(1);
        const float off = Off(p, ScooterAt());
        EXPECT_GE(off, c.offAfterOneFrameFrom);
        EXPECT_LE(off, c.offAfterOneFrameTo);
        // At 0.5 the error halves each frame: 21.8 degrees is still about 0.011 after 11 halvings
        // and drops under the 0.01 limit at the twelfth, so 30 more frames leave plenty of room.
        // At 0 there is nothing to converge, hence the condition below.
        Frames(30);
        if (c.responsiveness > 0) {
            EXPECT_LT(Off(p, ScooterAt()), 0.01f);
        }
        // Only the heading turns: the person stays upright.
        EXPECT_NEAR(p.GetNode().Up().y, 1, 1e-5f);
    }
}

TEST_F(WaitingPersonTest, AWaitingPersonFollowsTheScooterAsItComesAndGoesBy) {
    BuildLevel();
    Person& p = WaitingAt({2, 0, 10});
    // The person stands at x 2, z 10, so the step from 9 to 14 is the hardest: the direction to
    // the scooter swings by 90 degrees as it passes. Halved 20 times, that is far below the half
    // degree allowed.
    for (const float z : {0.0f, 6.0f, 9.0f, 14.0f, 30.0f}) {
        scooter->GetNode().SetPosition({0, 0, z});
        Frames(20);
        EXPECT_LT(Off(p, ScooterAt()), 0.5f) << "scooter at z " << z;
    }
    // Gone by, it is watched going away.
    EXPECT_GT(p.GetNode().Forward().z, 0.9f);
}

// Compares each aboard person's forward direction with that of the slot it is parented to. Both
// must have a parent by then, as the loop dereferences it.
TEST_F(WaitingPersonTest, TheDriverAndABoardedPersonKeepTheirSlotsHeading) {
    BuildLevel();
    Person& driver = *holder->MainPerson();
    // Off the scooter's centre, so a driver turning to the scooter's camera target would show.
    FieldOf<Ref<StandPosition>>(*holder, "_mainStandPosition")->GetNode().SetLocalPosition({1, 0, 2});
    Person& rider = WaitingAt({3, 0, 10});
    // Gives the waiting person a frame to start turning toward the scooter, so boarding has to
    // replace a heading that already differs from the slot's.
    Frames(1);
    holder->PickupPerson(rider);
    Frames(30);
    for (const Person* person : {&driver, &rider}) {
        const engine::Node& slot = *person->GetNode().Parent();
        // For unit vectors a dot product within 1e-5 of 1 allows an angle of only about a quarter
        // of a degree, so even a slight turn toward the camera target fails.
        EXPECT_NEAR(glm::dot(person->GetNode().Forward(), slot.Forward()), 1, 1e-5f)
            << person->Owner().Name();
    }
}

TEST_F(PersonTest, TheRollOfAPersonSetsTheDirectionInFifteenDegreeSteps) {
    Build();
    Person& p = Waiting();
    struct Case {
        float roll;
        float direction;
    };
    // The roll is taken as a signed angle and divided by 15: 345 counts as -15 and gives -1, 30
    // gives 2, and the half turn stays positive, 180 / 15 = 12. The closing 0 shows that the value
    // returns to rest after a large one.
    for (const Case c : {Case{345, -1}, Case{30, 2}, Case{180, 12}, Case{0, 0}}) {
        p.GetNode().SetEulerAngles({0, 0, c.roll});
        // The animator parameter is refreshed by the frame, not by setting the node's angles.
        Frames(1);
        EXPECT_NEAR(Direction(p), c.direction, 1e-3f) << c.roll;
    }
}

TEST_F(PersonTest, ShakingLoosensOnlyTheDriversGripUntilTheShakeClipEnds) {
    Build({.main = {1}});
    Person& driver = *holder->MainPerson();
    Person& rider = Waiting();
    holder->PickupPerson(rider);
    auto& ik = *driver.IkHandler();
    EXPECT_EQ(ik.Weight(AvatarGoal::LeftHand), 1);
    EXPECT_EQ(ik.Weight(AvatarGoal::RightHand), 1);

    // A rider's shake plays its own clip but must leave the driver's hands on the grips.
    rider.Shake();
    EXPECT_TRUE(Fired(rider, "shake"));
    EXPECT_EQ(ik.Weight(AvatarGoal::LeftHand), 1);

    driver.Shake();
    // The second shake shows that the weights are set and not scaled down again: halving the right
    // hand twice would give 0.25 where 0.5 is expected.
    driver.Shake();
    EXPECT_EQ(ik.Weight(AvatarGoal::LeftHand), 0);
    EXPECT_EQ(ik.Weight(AvatarGoal::RightHand), 0.5f);

    // The listener is added and wired to the driver by hand, then its handler is called by name,
    // which takes the place of the clip reaching its end. Only that call restores both hands to
    // full weight.
    auto& listener = driver.Owner().AddComponent<PersonAnimationEventListener>();
    FieldOf<Ref<Person>>(listener, "_person") = driver;
    ASSERT_TRUE(InvokeBound(listener, "OnCompleteShake"));
    EXPECT_EQ(ik.Weight(AvatarGoal::LeftHand), 1);
    EXPECT_EQ(ik.Weight(AvatarGoal::RightHand), 1);
}

TEST_F(PersonTest, TheDriversHandsFollowTheGripsByTheirWeights) {
    Build();
    Person& driver = *holder->MainPerson();
    engine::Animator& animator = AnimatorOf(driver);
    const engine::Node& left = *Field<Ref<engine::Node>>("_leftHandPosition");
    // The IK pass is run by hand here and again after the shake, because the handler's weights and
    // the grip positions reach the animator through this call.
    driver.IkHandler()->OnAnimatorIK(0);
    EXPECT_EQ(animator.GetIKPositionWeight(AvatarGoal::LeftHand), 1);
    EXPECT_EQ(animator.GetIKRotationWeight(AvatarGoal::RightHand), 1);
    EXPECT_EQ(animator.GetIKPosition(AvatarGoal::LeftHand), left.Position());
    driver.Shake();
    driver.IkHandler()->OnAnimatorIK(0);
    EXPECT_EQ(animator.GetIKPositionWeight(AvatarGoal::LeftHand), 0);
    EXPECT_EQ(animator.GetIKRotationWeight(AvatarGoal::RightHand), 0.5f);
}

TEST_F(PersonTest, BoardingStopsTheTurnTowardTheScooterAndSwitchesTheHitboxOff) {
    Build({.main = {1}});
    Person& p = Waiting();
    auto& hitbox = *p.Owner().GetComponent<engine::SphereCollider>();
    // Checked before boarding, so that the later false proves the pickup switched it off.
    EXPECT_TRUE(hitbox.Enabled());
    holder->PickupPerson(p);
    EXPECT_FALSE(hitbox.Enabled());
    EXPECT_TRUE(AnimatorOf(p).GetBool(engine::Animator::StringToHash("onScooter")));
    EXPECT_TRUE(AnimatorOf(*holder->MainPerson()).GetBool(engine::Animator::StringToHash("hasPickedUp")));
    // The driver is on the scooter as well, yet the value is 1: only the boarded rider counts.
    EXPECT_EQ(scooterAnimator->GetInteger(engine::Animator::StringToHash("bodies")), 1);
    EXPECT_TRUE(scooterAnimator->IsTriggerSet(engine::Animator::StringToHash("move")));
}

TEST_F(PersonTest, TheBounceStretchesTheHolderToItsPeakInHalfTheTimeAndBack) {
    Build({.main = {1}});
    Person& p = Waiting();
    holder->PickupPerson(p);
    const engine::Node& visuals = *p.Owner().GetNode().Find("Visuals");
    // The whole bounce takes 25 frames, so its peak falls at 12.5; frame 12 is just short of it,
    // which the 0.02 tolerance covers. The 13 frames further down complete the 25. Only the height
    // stretches, the width stays at 1.
    Frames(12);
    EXPECT_NEAR(visuals.LocalScale().y, 1.5f, 0.02f);
    EXPECT_NEAR(visuals.LocalScale().x, 1.0f, 1e-5f);
    Frames(13);
    EXPECT_NEAR(visuals.LocalScale().y, 1.0f, 1e-4f);
}

TEST_F(PersonTest, LandingOnTheDeckSquashesThenStretchesThenSettlesWithAPuff) {
    Build({.main = {1}});
    engine::SceneObject& mob = *mobTemplates.front();
    // The landing values go on the template before anyone is created from it, so the person made
    // below starts with them.
    Person& kind = *mob.GetComponent<Person>();
    FieldOf<Vec3>(kind, "_landSquash") = Vec3(1.4f, 0.6f, 1.4f);
    FieldOf<Vec3>(kind, "_landStretch") = Vec3(0.8f, 1.3f, 0.8f);
    FieldOf<float>(kind, "_landTime") = 0.5f;
    // As a child of the template the emitter is copied along with the person. The count of 6 read
    // later from the person's own emitter shows that the copied reference points at the copy, not
    // at the template's emitter.
    auto& puff = scene->CreateUnborn("Puff", &mob.GetNode()).AddComponent<engine::ParticleEmitter>();
    FieldOf<Ref<engine::ParticleEmitter>>(kind, "_landPuff") = puff;
    FieldOf<int>(kind, "_landPuffCount") = 6;
    Person& p = Waiting();
    const engine::ParticleEmitter& copy = *p.Owner().GetComponentInChildren<engine::ParticleEmitter>();
    EXPECT_EQ(copy.ParticleCount(), 0u) << "waiting people do not puff";
    holder->PickupPerson(p);
    EXPECT_EQ(copy.ParticleCount(), 6u);
    const engine::Node& visuals = *p.Owner().GetNode().Find("Visuals");
    const struct {
        int frames;  // from the landing
        Vec3 scale;
    } steps[] = {{9, {1.4f, 0.6f, 1.4f}}, {18, {0.8f, 1.3f, 0.8f}}, {31, {1, 1, 1}}};
    int done = 0;
    for (const auto& step : steps) {
        // The table holds totals counted from the landing, so each round runs only the difference:
        // 9, then 9 more to reach 18, then 13 more to reach 31.
        Frames(step.frames - done);
        done = step.frames;
        EXPECT_NEAR(glm::distance(visuals.LocalScale(), step.scale), 0.0f, 0.05f) << step.frames;
    }
}

TEST_F(PersonTest, ARiderFlyingInLeavesFromTheGivenPointArcsAboveAndLandsOnItsSlot) {
    Build({.main = {1, 2}});
    Person& p = Waiting();
    holder->PickupPerson(p);
    const engine::Node& visuals = *p.Owner().GetNode().Find("Visuals");
    const Vec3 slot = visuals.Position();
    // The start is 2 to the side and 1.4 above the slot, so the straight line passes 0.7 above the
    // slot at its middle. The check at frame 10 asks for another 0.5, a height of more than 1.2,
    // which only an arc reaches.
    const Vec3 from = slot + Vec3(2, 1.4f, 0);
    p.FlyIn(from);
    EXPECT_TRUE(p.IsFlyingIn());
    EXPECT_NEAR(glm::distance(visuals.Position(), from), 0.0f, 1e-4f);
    // Half way the arc is at its top, well over the straight line between its ends.
    Frames(10);
    EXPECT_GT(visuals.Position().y, (from.y + slot.y) / 2 + 0.5f);
    Frames(15);
    EXPECT_FALSE(p.IsFlyingIn());
    EXPECT_NEAR(glm::distance(visuals.Position(), slot), 0.0f, 1e-4f);
    // Thrown off mid-flight, the body is put back on the person at once.
    Person& q = Waiting();
    holder->PickupPerson(q);
    q.FlyIn(from);
    Frames(3);
    q.FlyAway();
    EXPECT_FALSE(q.IsFlyingIn());
    // Exact equality is meant: the offset is reset outright, not blended back over later frames.
    EXPECT_EQ(q.Owner().GetNode().Find("Visuals")->LocalPosition(), Vec3(0));
}

TEST_F(PersonTest, ARagdollOnItsSlotGoesLimpWithOneLegPinnedAndStillCounts) {
    Build({.main = {1}});
    Person& p = Waiting();
    holder->PickupPerson(p);
    Frames(1);
    EXPECT_TRUE(Spine(p).IsKinematic());
    // Before this call the spine is kinematic and follows the animation. Going limp hands it to
    // the physics and turns the animator off, so the two don't both move the bones.
    p.BecomeRagdoll();
    EXPECT_FALSE(Spine(p).IsKinematic());
    EXPECT_FALSE(AnimatorOf(p).Enabled());
    const StandPosition& slot = *List("_mainStandPositions")[0];
    // Which leg gets pinned is not fixed, so the test reads it first. The comparison below then
    // demands that exactly one is held, and the joint must connect to the stick position of that
    // same side.
    const bool left = Pin(p, "LeftLeg").Enabled();
    EXPECT_NE(left, Pin(p, "RightLeg").Enabled());
    engine::Joint& pin = Pin(p, left ? "LeftLeg" : "RightLeg");
    EXPECT_EQ(pin.ConnectedBody(),
              left ? slot.LeftLegStickPosition().Get() : slot.RightLegStickPosition().Get());
    // A limp rider still occupies its slot; it stops counting when it is thrown, not when it goes
    // limp. The count is repeated after 30 frames of hanging.
    EXPECT_EQ(holder->CountAllStandingPeople(), 1);
    // Pulled back and up while pinned: the spine moves behind and above where it went limp.
    const Vec3 before = Spine(p).GetNode().Position();
    Frames(30);
    const Vec3 after = Spine(p).GetNode().Position();
    EXPECT_LT(after.z, before.z);
    EXPECT_EQ(holder->CountAllStandingPeople(), 1);
}

TEST_F(PersonTest, AThrownPersonFreesItsSlotLetsGoOfItAndFliesForwardAndUp) {
    Build({.main = {1}});
    Person& p = Waiting();
    holder->PickupPerson(p);
    Frames(1);
    p.BecomeRagdoll();
    p.FlyAway();
    EXPECT_TRUE(Dropped(p));
    EXPECT_FALSE(List("_mainStandPositions")[0]->HasStandingPerson());
    // Either leg may have been the pinned one, so both must be free. A joint left on would keep
    // tying the body to the slot.
    EXPECT_FALSE(Pin(p, "LeftLeg").Enabled());
    EXPECT_FALSE(Pin(p, "RightLeg").Enabled());
    // With the hanging pull still set, the body would be drawn backward against its forward
    // flight.
    EXPECT_EQ(FieldOf<float>(p, "_pullBackHangingForce"), 0);
    // The velocity is read after a step, once the physics has applied the impulse.
    Frames(1);
    // The impulse (forward 2..5, up 6..7, sideways 1..2) spreads over the jointed rig.
    const Vec3 v = Spine(p).Velocity();
    EXPECT_GT(v.z, 0.5f);
    EXPECT_GT(v.y, 0.1f);
    EXPECT_GT(std::abs(v.x), 0.1f);
    // A person who has flown away never boards again.
    p.HopIn(*List("_mainStandPositions")[0]);
    EXPECT_FALSE(List("_mainStandPositions")[0]->HasStandingPerson());
}

// A rider thrown off tumbles through everything on the track but the ground itself: each case lays a wide
// slab of one layer under the thrown rider and watches whether its spine comes to rest on it or falls on
// through. The world keeps layers apart as the game's own settings do.
TEST_F(PersonTest, AThrownRiderFallsThroughObstaclesPeopleAndPropsButLandsOnTheGround) {
    struct Case {
        const char* slabLayer;
        bool holds;
    };
    for (const Case c :
         {Case{"Ground", true}, Case{"Default", true}, Case{"Obstacle", false}, Case{"Person", false},
          Case{"Props", false}, Case{"Rig", false}, Case{"Scooter", false}}) {
        SCOPED_TRACE(c.slabLayer);
        // Each layer gets a fresh world, so no slab or thrown rider from the previous case remains
        // to be hit.
        Restart();
        Build({.main = {1}});
        const engine::ProjectSettings& project = engine::ProjectSettings::Current();
        const int flown = project.LayerIndex("NonCollidableRig");
        ASSERT_GE(flown, 0);
        engine::LayerMatrix matrix;
        // Copies the project's table for each ordered pair of layers, so the outcome follows the
        // game's own settings. This must be in place before the throw.
        for (int a = 0; a < engine::ProjectSettings::kLayerCount; ++a)
            for (int b = 0; b < engine::ProjectSettings::kLayerCount; ++b)
                matrix.Set(a, b, project.CollidesWith(a, b));
        engine::PhysicsSystem::Of(*scene).SetLayerMatrix(matrix);

        Person& p = Waiting();
        holder->PickupPerson(p);
        Frames(1);
        std::vector<engine::Collider*> rig =
            p.Owner().GetNode().Find("Rig")->Owner().GetComponentsInChildren<engine::Collider>();
        ASSERT_EQ(rig.size(), 4u);  // the spine, both legs and the shin
        // While aboard, none of the parts may be on the flight layer yet; after the throw all four
        // must be. A single part left behind could still catch on an obstacle and hold up the
        // rest.
        for (const engine::Collider* part : rig)
            EXPECT_NE(part->Owner().Layer(), flown) << "on the scooter, " << part->Owner().Name();

        auto& slab = scene->CreateObject("Slab");
        slab.SetLayer(project.LayerIndex(c.slabLayer));
        // The slab is 1 thick and centred 1.5 below the person, so its top lies 1 below. It is 200
        // wide and long so that the sideways and forward throw can't carry the rider past its
        // edge.
        slab.GetNode().SetPosition(p.GetNode().Position() + Vec3(0, -1.5f, 0));
        slab.AddComponent<engine::BoxCollider>().SetSize({200, 1, 200});
        p.FlyAway();
        for (const engine::Collider* part : rig)
            EXPECT_EQ(part->Owner().Layer(), flown) << part->Owner().Name();
        Frames(180);
        const float slabTop = slab.GetNode().Position().y + 0.5f;
        // One comparison serves both outcomes: a spine above the top after 180 frames was held,
        // one below it fell through, and `holds` says which is expected.
        EXPECT_EQ(Spine(p).GetNode().Position().y > slabTop, c.holds) << Spine(p).GetNode().Position().y;
    }
}

TEST_F(PersonTest, AtTheEndOfItsJumpAHangingRiderIsHeldToThePointByAGrappleJoint) {
    Build({.main = {1}, .hangs = {{0, 1, -1}}, .canGrapple = true});
    // With the stand slots filled, the next pickup has to take the hang point, which makes it a
    // jump.
    Fill(List("_mainStandPositions"));
    Person& p = Waiting({0, 0, 8});
    holder->PickupPerson(p);
    EXPECT_TRUE(Fired(p, "jump"));
    engine::Joint& grapple = *Spine(p).Owner().GetComponent<engine::Joint>();
    // Frame 20 is still within the jump, when the spine must stay kinematic and unattached.
    // Attaching comes at the end, by frame 35, and switches the joint on, the kinematic flag off
    // and the animator off together.
    Frames(20);
    EXPECT_FALSE(grapple.Enabled());
    EXPECT_TRUE(Spine(p).IsKinematic());
    Frames(15);  // past the half-second jump
    EXPECT_TRUE(grapple.Enabled());
    EXPECT_EQ(grapple.ConnectedBody(), Hang(0).ConnectPosition().Get());
    EXPECT_FALSE(Spine(p).IsKinematic());
    EXPECT_FALSE(AnimatorOf(p).Enabled());
}

// Follows the lower bones through carrying and release. While a bone is carried its own body is
// off, its collider belongs to the body above and its mass is added there; leaving the point must
// undo all three, whether the rider is thrown or taken onto a stand point.
TEST_F(PersonTest, AHangingRiderCarriesItsLowerBonesOnTheBonesAboveUntilItLeavesThePoint) {
    struct Case {
        const char* name;
        bool toStage;
        bool holdsWithTheShin;  // else with the spine
    };
    const Case cases[] = {
        {"released", false, false},
        {"taken onto a stand point", true, false},
        {"released, holding on with the shin", false, true},
        {"taken onto a stand point, holding on with the shin", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is torn down and set up again by hand around a new scene, since a case
        // leaves changed joints and bodies behind. The calls stay paired with those the test
        // framework makes before and after the whole test.
        TearDown();
        scene = std::make_unique<engine::Scene>();
        SetUp();
        Build({.main = {1}, .hangs = {{0, 1, -1}}, .canGrapple = true});
        Fill(List("_mainStandPositions"));
        Person& p = Waiting({0, 0, 8});
        engine::Node& leg = *p.Owner().GetNode().Find("Rig/MidSpine/LeftLeg");
        engine::Node& shin = *p.Owner().GetNode().Find("Rig/MidSpine/LeftLeg/Shin");
        engine::Node& otherLeg = *p.Owner().GetNode().Find("Rig/MidSpine/RightLeg");
        engine::Rigidbody& legBody = *leg.Owner().GetComponent<engine::Rigidbody>();
        engine::Rigidbody& shinBody = *shin.Owner().GetComponent<engine::Rigidbody>();
        engine::Rigidbody& otherLegBody = *otherLeg.Owner().GetComponent<engine::Rigidbody>();
        // Has to be set before the pickup, so that the hanging starts with the shin's second joint
        // as the one that holds.
        if (c.holdsWithTheShin)
            FieldOf<std::vector<Ref<engine::Joint>>>(
                p, "_grappleJoints") = {shin.Owner().GetComponents<engine::Joint>().at(1)};
        const Vec3 rest = leg.LocalPosition();
        const Vec3 shinRest = shin.LocalPosition();
        // The masses are noted before boarding, because the spine's changes while it carries the
        // legs and these are the values it must return to.
        const float spineMass = Spine(p).Mass();
        const float legMass = legBody.Mass();
        holder->PickupPerson(p);
        // The jump's clip bends the leg; hanging puts it back where its joint holds it at rest.
        leg.SetLocalPosition(rest + Vec3(0.2f, 0.1f, 0));
        shin.SetLocalPosition(shinRest + Vec3(0, 0.1f, 0.1f));
        Frames(35);
        ASSERT_FALSE(Spine(p).IsKinematic());
        EXPECT_FALSE(otherLegBody.Enabled());
        if (c.holdsWithTheShin) {
            // The chain down to the holding bone stays bodies of their own; only the other leg is carried.
            EXPECT_TRUE(legBody.Enabled());
            EXPECT_TRUE(shinBody.Enabled());
            EXPECT_EQ(shin.Owner().GetComponent<engine::CapsuleCollider>()->AttachedRigidbody(), &shinBody);
            // Here the left leg and its shin keep their own weight, so the spine gains the right
            // leg's mass and nothing else.
            EXPECT_FLOAT_EQ(Spine(p).Mass(), spineMass + otherLegBody.Mass());
            EXPECT_FLOAT_EQ(legBody.Mass(), legMass);
        } else {
            // The shin rides on the leg and the leg on the spine, which takes both their masses.
            EXPECT_FALSE(legBody.Enabled());
            EXPECT_FALSE(shinBody.Enabled());
            EXPECT_EQ(leg.Owner().GetComponent<engine::CapsuleCollider>()->AttachedRigidbody(), &Spine(p));
            EXPECT_EQ(shin.Owner().GetComponent<engine::CapsuleCollider>()->AttachedRigidbody(), &Spine(p));
            // The shin's mass has to reach the spine too, although the shin hangs from the leg:
            // the sum is the spine, the left leg, its shin and the right leg.
            EXPECT_FLOAT_EQ(Spine(p).Mass(), spineMass + legMass + shinBody.Mass() + otherLegBody.Mass());
            EXPECT_EQ(leg.LocalPosition(), rest);
            EXPECT_EQ(shin.LocalPosition(), shinRest);
            Frames(10);
            EXPECT_NEAR(glm::length(leg.LocalPosition() - rest), 0.0f, 1e-4f)
                << "a carried leg moves with the spine";
            EXPECT_NEAR(glm::length(shin.LocalPosition() - shinRest), 0.0f, 1e-4f)
                << "a carried shin moves with the leg";
        }

        auto& stage = scene->CreateObject("Stage");
        if (c.toStage) {
            // Throwing the standing rider frees a stand slot for the hanging one to be moved to.
            List("_mainStandPositions")[0]->StandingPerson()->FlyAway();
            holder->HopOnStage(stage.GetNode());
        } else {
            // Dropping one person must take the hanging rider rather than the one standing, as the
            // checks below look at the hanging rider.
            holder->DropNPeople(1);
        }
        for (engine::Rigidbody* body : {&legBody, &shinBody, &otherLegBody}) {
            EXPECT_TRUE(body->Enabled());
            // The same three bodies end in opposite states: kinematic under the animation on the
            // stage, free for the physics after a throw.
            EXPECT_EQ(body->IsKinematic(), c.toStage);
        }
        // A thrown rider's bones are bodies of their own again; one on the stage is animated, its colliders
        // off.
        if (!c.toStage) {
            EXPECT_EQ(leg.Owner().GetComponent<engine::CapsuleCollider>()->AttachedRigidbody(), &legBody);
            EXPECT_EQ(shin.Owner().GetComponent<engine::CapsuleCollider>()->AttachedRigidbody(), &shinBody);
        }
        // Every bone gets back the mass it had: the spine and the leg alike.
        EXPECT_FLOAT_EQ(Spine(p).Mass(), spineMass);
        EXPECT_FLOAT_EQ(legBody.Mass(), legMass);
    }
}

// Makes the rider leave at frame 10, in the middle of the jump, then runs well past the jump's
// usual end. A jump that was not cancelled would still attach the rider or move it toward the hang
// point.
TEST_F(PersonTest, ARiderWhoLeavesDuringItsJumpIsNeverAttached) {
    struct Case {
        const char* name;
        bool toStage;
    };
    for (const Case c : {Case{"released", false}, Case{"taken onto a stand point", true}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        scene = std::make_unique<engine::Scene>();
        SetUp();
        Build({.main = {1}, .hangs = {{0, 1, -1}}, .canGrapple = true});
        Fill(List("_mainStandPositions"));
        Person& p = Waiting({0, 0, 8});
        holder->PickupPerson(p);
        Frames(10);
        auto& stage = scene->CreateObject("Stage");
        if (c.toStage) {
            List("_mainStandPositions")[0]->StandingPerson()->FlyAway();
            holder->HopOnStage(stage.GetNode());
        } else {
            holder->DropNPeople(1);
        }
        // Parent and position are noted after the rider has left, so the later comparisons catch
        // whatever a leftover jump would do. The position is compared only on the stage, since a
        // thrown rider keeps moving.
        const engine::Node* parent = p.GetNode().Parent();
        const Vec3 placed = p.GetNode().Position();
        Frames(40);
        // Released riders lose their grapple joints; a staged one keeps it switched off.
        const engine::Joint* grapple = Spine(p).Owner().GetComponent<engine::Joint>();
        EXPECT_EQ(grapple == nullptr, !c.toStage);
        EXPECT_TRUE(!grapple || !grapple->Enabled());
        EXPECT_EQ(p.GetNode().Parent(), parent);
        if (c.toStage) {
            // Animated on the stand point, not thrown about and not pulled on toward the point.
            EXPECT_TRUE(AnimatorOf(p).Enabled());
            EXPECT_TRUE(Spine(p).IsKinematic());
            EXPECT_EQ(p.GetNode().Position(), placed);
        }
    }
}

}  // namespace
}  // namespace game::test
