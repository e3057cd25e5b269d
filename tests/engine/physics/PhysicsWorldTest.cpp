/*
 * Steps a physics world directly, without scene objects, and checks motion, contact events, rays,
 * joints and handles. The fixture's helpers fill definition structs and return ids, which the
 * tests pass back to the world to push, move, query or destroy things. Run repeats the step and
 * gathers the events of each one, so Count can look at a whole run. Where a test needs the state
 * between two steps, it calls Step itself and reads the world's own event list.
 */
#include "engine/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <stdexcept>

#include <glm/gtc/quaternion.hpp>

#include "tests/engine/physics/RagdollRig.h"

namespace engine {
namespace {

constexpr float kDt = 0.02f;

class PhysicsWorldTest : public ::testing::Test {
protected:
    PhysicsWorld world;
    // Filled by Run alone. Steps a test takes itself leave no trace here, and nothing empties it
    // between two runs, so counts add up over the test.
    std::vector<ContactEvent> log;

    // Created without a body, so the collider is static and its pose is a place in the world. The
    // size is the full edge length.
    ColliderId StaticBox(const glm::vec3& centre, const glm::vec3& size, int layer = 0,
                         bool trigger = false) {
        ColliderDef def;
        def.shape.type = ShapeType::Box;
        def.shape.size = size;
        def.pose.position = centre;
        def.layer = layer;
        def.isTrigger = trigger;
        return world.CreateCollider(def);
    }
    ColliderId Ground(int layer = 0) { return StaticBox({0, -0.5f, 0}, {40, 1, 40}, layer); }

    // Gives a body without a shape; it collides with nothing until BoxOn or SphereOn adds a
    // collider.
    BodyId Body(BodyType type, const glm::vec3& position, float mass = 1.0f, bool gravity = true) {
        BodyDef def;
        def.type = type;
        def.pose.position = position;
        def.mass = mass;
        def.useGravity = gravity;
        return world.CreateBody(def);
    }
    // With a body given, the pose is an offset in the body's frame and not a place in the world.
    ColliderId BoxOn(BodyId body, const glm::vec3& size = glm::vec3(1), int layer = 0, bool trigger = false,
                     const glm::vec3& offset = glm::vec3(0)) {
        ColliderDef def;
        def.shape.type = ShapeType::Box;
        def.shape.size = size;
        def.pose.position = offset;
        def.layer = layer;
        def.isTrigger = trigger;
        return world.CreateCollider(def, body);
    }
    ColliderId SphereOn(BodyId body, float radius) {
        ColliderDef def;
        def.shape.type = ShapeType::Sphere;
        def.shape.radius = radius;
        return world.CreateCollider(def, body);
    }

    void Run(float seconds, const std::function<void(int)>& beforeStep = {}) {
        // Rounded so that a quotient just under a whole number does not lose a step: 1 s is 50
        // steps.
        const int steps = static_cast<int>(std::lround(seconds / kDt));
        for (int i = 0; i < steps; ++i) {
            if (beforeStep) beforeStep(i);
            world.Step(kDt);
            // The world's list covers the latest step, so it has to be copied before the next one.
            log.insert(log.end(), world.Events().begin(), world.Events().end());
        }
    }

    // Checks both sides, because which collider of a pair comes first is not fixed.
    int Count(ContactKind kind, ColliderId c) const {
        return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const ContactEvent& e) {
            return e.kind == kind && (e.a == c || e.b == c);
        }));
    }
    // Counts pairs, not sides: two colliders that meet add one.
    int Count(ContactKind kind) const {
        return static_cast<int>(
            std::count_if(log.begin(), log.end(), [&](const ContactEvent& e) { return e.kind == kind; }));
    }
};

// --- motion ---

TEST_F(PhysicsWorldTest, BodyFallsRestsAndSleepsOnGroundWithOneCollisionBegin) {
    const ColliderId ground = Ground();
    const BodyId box = Body(BodyType::Dynamic, {0, 3, 0});
    const ColliderId boxCollider = BoxOn(box);

    Run(1.0f);
    EXPECT_EQ(Count(ContactKind::CollisionEnter, boxCollider), 1);
    const auto enter = std::find_if(
        log.begin(), log.end(), [](const ContactEvent& e) { return e.kind == ContactKind::CollisionEnter; });
    ASSERT_NE(enter, log.end());
    // The normal points from b toward a; whichever order the pair has, the box sits above the ground.
    const glm::vec3 up = enter->a == boxCollider ? enter->normal : -enter->normal;
    EXPECT_GT(up.y, 0.99f);
    // The sign is turned along with the pair's order, as for the normal. A speed beyond 5 m/s
    // shows that the event reports the speed at impact, not the one left after the ground stopped
    // the box.
    EXPECT_LT((enter->a == boxCollider ? enter->relativeVelocity : -enter->relativeVelocity).y, -5.0f);
    EXPECT_TRUE(enter->a == ground || enter->b == ground);

    Run(4.0f);
    EXPECT_NEAR(world.GetBodyPose(box).position.y, 0.5f, 0.02f);
    EXPECT_LT(glm::length(world.GetVelocity(box)), 0.01f);
    EXPECT_TRUE(world.IsSleeping(box));
    // Falling asleep on the ground is not leaving it.
    EXPECT_EQ(Count(ContactKind::CollisionEnter), 1);
    EXPECT_EQ(Count(ContactKind::CollisionExit), 0);
    // The resting pair is still held while the box sleeps; dropping it would bring a second enter
    // at the next wake-up.
    EXPECT_EQ(world.ContactPairCount(), 1u);
}

TEST_F(PhysicsWorldTest, PushesChangeVelocityByTheirMode) {
    struct Case {
        ForceMode mode;
        glm::vec3 push;
        bool atOnce;
        glm::vec3 expected;
    };
    // A mass other than 1 tells the modes apart. With mass 1 an impulse would act like a velocity
    // change, and a force like an acceleration. Here 4 / 2 gives 2 m/s, and both 10 / 2 * 0.02 and
    // 5 * 0.02 give 0.1 m/s.
    const float mass = 2.0f;
    const Case cases[] = {
        {ForceMode::Impulse, {4, 0, 0}, true, {2, 0, 0}},                // J / m
        {ForceMode::VelocityChange, {0, 3, 0}, true, {0, 3, 0}},         // as given
        {ForceMode::Force, {10, 0, 0}, false, {10 / mass * kDt, 0, 0}},  // F / m · dt
        {ForceMode::Acceleration, {0, 0, 5}, false, {0, 0, 5 * kDt}},    // a · dt
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // Gravity is off so that the push alone sets the velocity, and a spacing of 5 m keeps the
        // bodies from touching one another.
        const BodyId body = Body(BodyType::Dynamic, {x += 5.0f, 10, 0}, mass, false);
        BoxOn(body);
        world.AddForce(body, c.push, c.mode);
        // Impulses and velocity changes show before a step is taken. The other two modes need a
        // step to act over, so they are checked after it.
        if (c.atOnce) {
            EXPECT_NEAR(glm::length(world.GetVelocity(body) - c.expected), 0.0f, 1e-5f);
        }
        world.Step(kDt);
        EXPECT_NEAR(glm::length(world.GetVelocity(body) - c.expected), 0.0f, 1e-5f);
        // A force lasts one step only.
        world.Step(kDt);
        EXPECT_NEAR(glm::length(world.GetVelocity(body) - c.expected), 0.0f, 1e-5f);
    }
}

TEST_F(PhysicsWorldTest, PushWakesSleepingBody) {
    Ground();
    const BodyId box = Body(BodyType::Dynamic, {0, 0.5f, 0});
    BoxOn(box);
    Run(4.0f);
    ASSERT_TRUE(world.IsSleeping(box));

    // An impulse of 5 on a mass of 1 gives 5 m/s upwards, about 0.1 m in one step. The box goes
    // from 0.5 to nearly 0.6, clearly past the bound of 0.55.
    world.AddForce(box, {0, 5, 0}, ForceMode::Impulse);
    EXPECT_FALSE(world.IsSleeping(box));
    world.Step(kDt);
    EXPECT_GT(world.GetBodyPose(box).position.y, 0.55f);
}

TEST_F(PhysicsWorldTest, ExplosionPushesPiecesOutwardWithLinearFalloff) {
    // Kept away from the origin, so that using a piece's position where its offset from the centre
    // is needed would give wrong directions.
    const glm::vec3 centre{1, 2, 3};
    const float force = 100.0f, radius = 5.0f;
    struct Piece {
        glm::vec3 offset;
        float upwards;
        glm::vec3 direction;  // expected
        float falloff;        // expected
    };
    // The falloff is 1 - distance / radius: at 2 m of 5 it is 0.6. The upwards value changes the
    // direction as if the blast were that much lower, so offset (2, 0, 0) with 1 pushes along (2,
    // 1, 0), while the falloff still uses the real 2 m.
    const Piece pieces[] = {
        {{1, 0, 0}, 0.0f, {1, 0, 0}, 0.8f},
        {{0, 0, -2}, 0.0f, {0, 0, -1}, 0.6f},
        {{0, 3, 0}, 0.0f, {0, 1, 0}, 0.4f},
        {{2, 0, 0}, 1.0f, glm::normalize(glm::vec3(2, 1, 0)), 0.6f},  // lifted, not weakened
        {{0, 0, 6}, 0.0f, {0, 0, 0}, 0.0f},                           // beyond the radius
    };
    std::vector<BodyId> bodies;
    for (const Piece& p : pieces) {
        const BodyId b = Body(BodyType::Dynamic, centre + p.offset, 2.0f, false);
        SphereOn(b, 0.2f);
        bodies.push_back(b);
    }
    for (size_t i = 0; i < bodies.size(); ++i)
        world.AddExplosionForce(bodies[i], force, centre, radius, pieces[i].upwards);
    world.Step(kDt);
    for (size_t i = 0; i < bodies.size(); ++i) {
        SCOPED_TRACE(i);
        // The push acts as a force over one step. For the first piece that is 100 * 0.8 / 2 * 0.02
        // = 0.8 m/s. Gravity is off, so nothing else adds to it.
        const glm::vec3 expected = pieces[i].direction * (force * pieces[i].falloff / 2.0f * kDt);
        EXPECT_NEAR(glm::length(world.GetVelocity(bodies[i]) - expected), 0.0f, 1e-4f);
    }
}

TEST_F(PhysicsWorldTest, KinematicBodyHoldsThenFallsWhenDynamicAndStopsWhenKinematicAgain) {
    Ground();
    const BodyId body = Body(BodyType::Kinematic, {0, 2, 0});
    BoxOn(body);
    Run(1.0f);
    EXPECT_NEAR(world.GetBodyPose(body).position.y, 2.0f, 1e-5f);
    EXPECT_EQ(Count(ContactKind::CollisionEnter), 0);

    world.SetBodyType(body, BodyType::Dynamic);
    // The switch itself must not give the body any speed; it starts falling from rest.
    EXPECT_EQ(glm::length(world.GetVelocity(body)), 0.0f);
    Run(2.0f);
    EXPECT_NEAR(world.GetBodyPose(body).position.y, 0.5f, 0.02f);
    EXPECT_EQ(Count(ContactKind::CollisionEnter), 1);

    // Back to kinematic: no more contact with the static ground, and the body follows where it is put.
    world.SetBodyType(body, BodyType::Kinematic);
    EXPECT_EQ(glm::length(world.GetVelocity(body)), 0.0f);
    Run(kDt);
    // A kinematic body and a static collider make no collision pair, so the contact from the
    // landing ends in the next step, although the box has not moved.
    EXPECT_EQ(Count(ContactKind::CollisionExit), 1);
    const glm::vec3 start = world.GetBodyPose(body).position;
    world.MoveKinematic(body, {start + glm::vec3(0.1f, 0, 0), {}});
    world.Step(kDt);
    EXPECT_NEAR(world.GetBodyPose(body).position.x, 0.1f, 1e-5f);
    // The velocity follows from the move: 0.1 m in 0.02 s is 5 m/s.
    EXPECT_NEAR(world.GetVelocity(body).x, 0.1f / kDt, 1e-3f);
}

TEST_F(PhysicsWorldTest, MovingKinematicBodyPushesDynamicBody) {
    Ground();
    const BodyId pusher = Body(BodyType::Kinematic, {-2, 0.5f, 0});
    BoxOn(pusher);
    const BodyId box = Body(BodyType::Dynamic, {0, 0.5f, 0});
    BoxOn(box);
    Run(3.0f);  // the box falls asleep
    // Makes sure that the push below has to wake the box, and is not helped by a box that is still
    // awake.
    ASSERT_TRUE(world.IsSleeping(box));
    // The pusher goes from -2 to 0.5, and its front face reaches the box at -0.5 after about 20
    // steps. At the end that face is at x 1.0, so a box that was not pushed along would overlap
    // it.
    Run(1.0f, [&](int i) { world.MoveKinematic(pusher, {{-2 + 0.05f * (i + 1), 0.5f, 0}, {}}); });
    EXPECT_GT(world.GetBodyPose(box).position.x, 0.9f);
}

// --- triggers and layers ---

TEST_F(PhysicsWorldTest, KinematicTriggerEntersAndLeavesEachColliderOnce) {
    struct Target {
        const char* name;
        ColliderId collider;
    };
    // Five kinds of target stand 5 m apart along X, so the sensor, 1 m wide, is in one at a time
    // and each enter and exit belongs to one target.
    std::vector<Target> targets;
    targets.push_back({"static solid", StaticBox({0, 0, 0}, {1, 1, 1})});
    targets.push_back({"static trigger", StaticBox({5, 0, 0}, {1, 1, 1}, 0, true)});
    const BodyId kinSolid = Body(BodyType::Kinematic, {10, 0, 0});
    targets.push_back({"kinematic solid", BoxOn(kinSolid)});
    const BodyId kinTrigger = Body(BodyType::Kinematic, {15, 0, 0});
    targets.push_back({"kinematic trigger", BoxOn(kinTrigger, glm::vec3(1), 0, true)});
    ColliderDef mesh;
    mesh.shape.type = ShapeType::Mesh;
    // A flat square at y 0 without thickness. The sensor reaches from -0.5 to 0.5 in height, so it
    // cuts through the surface.
    mesh.shape.mesh = std::make_shared<PhysicsMesh>(
        PhysicsMesh{{{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}}, {0, 1, 2, 0, 2, 3}});
    mesh.pose.position = {20, 0, 0};
    targets.push_back({"static mesh", world.CreateCollider(mesh)});

    const BodyId scooter = Body(BodyType::Kinematic, {-3, 0, 0});
    const ColliderId sensor = BoxOn(scooter, glm::vec3(1), 0, true);
    // 250 steps of 0.1 m end at x 22. The sensor's rear face is then at 21.5, beyond the mesh's
    // edge at 21, so the last exit also falls within the run.
    Run(5.0f, [&](int i) { world.MoveKinematic(scooter, {{-3 + 0.1f * (i + 1), 0, 0}, {}}); });

    for (const Target& t : targets) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(Count(ContactKind::TriggerEnter, t.collider), 1);
        EXPECT_EQ(Count(ContactKind::TriggerExit, t.collider), 1);
    }
    EXPECT_EQ(Count(ContactKind::TriggerEnter, sensor), static_cast<int>(targets.size()));
    // A trigger on one side is enough to make the pair a trigger pair, even against the solid
    // targets.
    EXPECT_EQ(Count(ContactKind::CollisionEnter), 0);
    EXPECT_EQ(world.ContactPairCount(), 0u);
}

TEST_F(PhysicsWorldTest, TriggerEnterComesWhenTheShapesOverlap) {
    const ColliderId gate = StaticBox({0, 0, 0}, {1, 1, 1}, 0, true);
    const BodyId scooter = Body(BodyType::Kinematic, {-3, 0, 0});
    BoxOn(scooter, glm::vec3(1), 0, true);
    float enteredAt = 0, leftAt = 0, x = -3;
    for (int i = 0; i < 100; ++i) {
        x += 0.05f;
        // The move is given before the step that carries it out, so the events read after that
        // step belong to this x.
        world.MoveKinematic(scooter, {{x, 0, 0}, {}});
        world.Step(kDt);
        for (const ContactEvent& e : world.Events()) {
            ASSERT_TRUE(e.a == gate || e.b == gate);
            if (e.kind == ContactKind::TriggerEnter) enteredAt = x;
            if (e.kind == ContactKind::TriggerExit) leftAt = x;
        }
    }
    // Unit boxes touch when their centres are one metre apart.
    EXPECT_NEAR(enteredAt, -1.0f, 0.051f);
    // The steps are 0.05 m long, and the extra 0.001 in the tolerance covers rounding. Both
    // trigger colliders are 1 m wide, so contact runs from x -1 to 1.
    EXPECT_NEAR(leftAt, 1.0f, 0.051f);  // within a step either way
}

TEST_F(PhysicsWorldTest, LayerExcludedByMatrixRaisesNothingAndIsNotHitByRays) {
    constexpr int kGround = 3, kRig = 4, kNonColliding = 5;
    LayerMatrix matrix;
    // One Set covers both directions: the ground is named first here, and the mask for
    // kNonColliding further down leaves the ground out as well.
    matrix.Set(kGround, kNonColliding, false);
    matrix.Set(kRig, kNonColliding, false);
    world.SetLayerMatrix(matrix);

    const ColliderId ground = Ground(kGround);
    const BodyId faller = Body(BodyType::Dynamic, {0, 2, 0});
    BoxOn(faller, glm::vec3(1), kNonColliding);
    StaticBox({5, 3, 0}, {1, 1, 1}, kNonColliding, true);
    const BodyId sweeper = Body(BodyType::Kinematic, {3, 3, 0});
    BoxOn(sweeper, glm::vec3(1), kRig, true);
    // The sweeper goes from x 3 to 7.95 and passes right through the trigger at 5, so an empty log
    // means the pair was refused, not that the two never met.
    Run(2.0f, [&](int i) { world.MoveKinematic(sweeper, {{3 + 0.05f * i, 3, 0}, {}}); });

    EXPECT_TRUE(log.empty());
    EXPECT_LT(world.GetBodyPose(faller).position.y, -2.0f);  // fell through the ground
    // Casting as the excluded layer sees through the ground; casting as another layer does not.
    EXPECT_FALSE(world.RayCast({0, 5, 0}, {0, -1, 0}, 20, matrix.MaskFor(kNonColliding)).has_value());
    const auto hit = world.RayCast({0, 5, 0}, {0, -1, 0}, 20, matrix.MaskFor(kRig));
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, ground);
}

TEST_F(PhysicsWorldTest, MovingAColliderToAnExcludedLayerEndsItsContactOnce) {
    constexpr int kGround = 1, kFlown = 2;
    LayerMatrix matrix;
    matrix.Set(kGround, kFlown, false);
    world.SetLayerMatrix(matrix);
    Ground(kGround);
    const BodyId box = Body(BodyType::Dynamic, {0, 0.5f, 0});
    const ColliderId collider = BoxOn(box);
    Run(3.0f);
    ASSERT_EQ(Count(ContactKind::CollisionEnter, collider), 1);
    // The contact has to belong to a sleeping body here, so the test covers a layer change that no
    // movement would bring to notice.
    ASSERT_TRUE(world.IsSleeping(box));

    world.SetColliderLayer(collider, kFlown);
    // Without this the sleeping box would stay where it is, although nothing holds it up any more.
    world.WakeUp(box);
    Run(1.0f);
    EXPECT_EQ(Count(ContactKind::CollisionExit, collider), 1);
    EXPECT_EQ(Count(ContactKind::CollisionEnter, collider), 1);
    EXPECT_LT(world.GetBodyPose(box).position.y, 0.0f);
}

// The body has two boxes, 1 m to either side of its centre, and a ledge under the right one with
// its top at y 0. If both boxes shared one layer setting, the right one would either catch on the
// ledge and tip the body or miss the ground as well.
TEST_F(PhysicsWorldTest, EachColliderOfABodyKeepsItsOwnLayer) {
    constexpr int kLeft = 1, kRight = 2, kLedge = 5;
    LayerMatrix matrix;
    matrix.Set(kRight, kLedge, false);
    world.SetLayerMatrix(matrix);
    const ColliderId ground = StaticBox({0, -2.5f, 0}, {40, 1, 40});
    const ColliderId ledge = StaticBox({1, -0.5f, 0}, {1, 1, 4}, kLedge);  // under the right half only
    const BodyId body = Body(BodyType::Dynamic, {0, 1, 0});
    const ColliderId left = BoxOn(body, glm::vec3(1), kLeft, false, {-1, 0, 0});
    const ColliderId right = BoxOn(body, glm::vec3(1), kRight, false, {1, 0, 0});
    Run(3.0f);

    // The right half passes through the ledge, so the body lands flat on the ground.
    EXPECT_EQ(Count(ContactKind::CollisionEnter, ledge), 0);
    // The ground's top is at -2, so a body lying flat has its centre at -1.5. The right box must
    // have the same height, which rules out a tilt.
    EXPECT_NEAR(world.GetBodyPose(body).position.y, -1.5f, 0.03f);
    EXPECT_NEAR(world.ColliderWorldPose(right).position.y, -1.5f, 0.03f);
    int leftOnGround = 0, rightOnGround = 0;
    for (const ContactEvent& e : log) {
        if (e.kind != ContactKind::CollisionEnter) continue;
        // Every enter in this run involves the ground, so the other id is one of the two boxes.
        // The comparisons below add 1 or 0.
        const ColliderId other = e.a == ground ? e.b : e.a;
        leftOnGround += other == left;
        rightOnGround += other == right;
    }
    EXPECT_EQ(leftOnGround, 1);
    EXPECT_EQ(rightOnGround, 1);
}

TEST_F(PhysicsWorldTest, RemovedOrDisabledColliderLeavesItsPairsSilently) {
    enum class Removal { DestroyStill, DisableStill, DestroyMover, DisableMover, DisableMoverBody };
    for (Removal removal : {Removal::DestroyStill, Removal::DisableStill, Removal::DestroyMover,
                            Removal::DisableMover, Removal::DisableMoverBody}) {
        SCOPED_TRACE(static_cast<int>(removal));
        // A new world for each case, so pairs and slots of one case cannot affect the next.
        PhysicsWorld w;
        ColliderDef still;
        still.isTrigger = true;
        const ColliderId target = w.CreateCollider(still);
        BodyDef moverDef;
        moverDef.type = BodyType::Kinematic;
        // Half a metre from the still collider, close enough for the two default shapes to
        // overlap, so the very first step begins the pair.
        moverDef.pose.position = {0.5f, 0, 0};
        const BodyId mover = w.CreateBody(moverDef);
        ColliderDef sensor;
        sensor.isTrigger = true;
        const ColliderId moving = w.CreateCollider(sensor, mover);
        w.Step(kDt);
        ASSERT_EQ(w.Events().size(), 1u);
        ASSERT_EQ(w.ContactPairCount(), 1u);

        switch (removal) {
            case Removal::DestroyStill:
                w.DestroyCollider(target);
                break;
            case Removal::DisableStill:
                w.SetColliderEnabled(target, false);
                break;
            case Removal::DestroyMover:
                w.DestroyCollider(moving);
                break;
            case Removal::DisableMover:
                w.SetColliderEnabled(moving, false);
                break;
            case Removal::DisableMoverBody:
                w.SetBodyEnabled(mover, false);
                break;
        }
        // The pair is gone as soon as the call returns, before another step.
        EXPECT_EQ(w.ContactPairCount(), 0u);
        // Several steps are taken, so that an exit delivered late would be caught too.
        for (int i = 0; i < 3; ++i) {
            w.Step(kDt);
            EXPECT_TRUE(w.Events().empty());
        }
        // Coming back while still overlapping begins the pair again.
        if (removal == Removal::DisableStill) w.SetColliderEnabled(target, true);
        if (removal == Removal::DisableMover) w.SetColliderEnabled(moving, true);
        if (removal == Removal::DisableMoverBody) w.SetBodyEnabled(mover, true);
        w.Step(kDt);
        // The two destroyed cases have nothing to bring back, so they must stay without events,
        // while the three disabled ones start again with an enter.
        const bool back = removal == Removal::DisableStill || removal == Removal::DisableMover ||
                          removal == Removal::DisableMoverBody;
        ASSERT_EQ(w.Events().size(), back ? 1u : 0u);
        if (back) {
            EXPECT_EQ(w.Events()[0].kind, ContactKind::TriggerEnter);
        }
    }
}

TEST_F(PhysicsWorldTest, TriggerAddedToADisabledBodyBeginsWhenTheBodyComesBack) {
    const ColliderId gate = StaticBox({0, 0, 0}, {1, 1, 1}, 0, true);
    BodyDef def;
    def.type = BodyType::Kinematic;
    def.enabled = false;
    const BodyId scooter = world.CreateBody(def);
    const ColliderId sensor = BoxOn(scooter, glm::vec3(1), 0, true);
    // The move is given while the body is switched off. It must not be lost: the sensor is
    // expected at x 0.2 once the body is back.
    world.MoveKinematic(scooter, {{0.2f, 0, 0}, {}});
    Run(kDt);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(world.IsBodySimulated(scooter));

    world.SetBodyEnabled(scooter, true);
    Run(kDt);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].kind, ContactKind::TriggerEnter);
    // The order within a pair is not fixed, so both are accepted.
    EXPECT_TRUE((log[0].a == gate && log[0].b == sensor) || (log[0].a == sensor && log[0].b == gate));
    EXPECT_NEAR(world.ColliderWorldPose(sensor).position.x, 0.2f, 1e-6f);
}

// --- rays ---

TEST_F(PhysicsWorldTest, RayReturnsNearestHitWithItsNormal) {
    const ColliderId near = StaticBox({0, 0, 5}, {1, 1, 1}, 1);
    const ColliderId middle = StaticBox({0, 0, 10}, {1, 1, 1}, 2);
    const ColliderId trigger = StaticBox({0, 0, 2}, {1, 1, 1}, 3, true);
    // On the same layer as the middle box and behind it, so the masked ray still has to choose the
    // nearer of two.
    StaticBox({0, 0, 15}, {1, 1, 1}, 2);

    // Distances run to the near face: the trigger at z 2 is 1 m deep, so it is hit at 1.5. The
    // last case ends at 4.0, just short of the face at 4.5, and its empty id stands for no hit.
    struct Case {
        const char* name;
        uint32_t mask;
        bool triggers;
        float length;
        ColliderId expected;
        float distance;
    };
    const Case cases[] = {
        {"triggers hit by default", ~0u, true, 100, trigger, 1.5f},
        {"triggers skipped", ~0u, false, 100, near, 4.5f},
        {"mask skips the nearest", LayerMatrix::Bit(2), true, 100, middle, 9.5f},
        {"too short", ~0u, false, 4.0f, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The direction has length 2 on purpose. Distances and the ray's length are still expected
        // in metres, so the length of the direction must not scale them.
        const auto hit = world.RayCast({0, 0, 0}, {0, 0, 2}, c.length, c.mask, c.triggers);
        ASSERT_EQ(hit.has_value(), static_cast<bool>(c.expected));
        if (!hit) continue;
        EXPECT_EQ(hit->collider, c.expected);
        EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
        EXPECT_NEAR(glm::length(hit->point - glm::vec3(0, 0, c.distance)), 0.0f, 1e-3f);
        EXPECT_NEAR(glm::length(hit->normal - glm::vec3(0, 0, -1)), 0.0f, 1e-3f);
        EXPECT_FALSE(static_cast<bool>(hit->body));
    }
}

TEST_F(PhysicsWorldTest, RayFindsSlopeNormalsAndTheColliderOfABody) {
    // A 30° ramp as a triangle mesh, rising toward +Z.
    ColliderDef ramp;
    ramp.shape.type = ShapeType::Mesh;
    ramp.shape.mesh = std::make_shared<PhysicsMesh>(
        PhysicsMesh{{{-2, 0, -2}, {2, 0, -2}, {2, 0, 2}, {-2, 0, 2}}, {0, 2, 1, 0, 3, 2}});
    ramp.pose.rotation = glm::angleAxis(glm::radians(-30.0f), glm::vec3(1, 0, 0));
    const ColliderId rampId = world.CreateCollider(ramp);
    const auto slope = world.RayCast({0, 5, 0}, {0, -1, 0}, 10);
    ASSERT_TRUE(slope.has_value());
    EXPECT_EQ(slope->collider, rampId);
    // The ramp turns about the X axis through its own centre, so straight below the start it still
    // passes through the origin, 5 m down.
    EXPECT_NEAR(slope->distance, 5.0f, 1e-3f);
    // Turning (0, 1, 0) by -30 degrees about X gives about (0, 0.87, -0.5), leaning away from the
    // rising side.
    const glm::vec3 expected = ramp.pose.rotation * glm::vec3(0, 1, 0);
    EXPECT_NEAR(glm::length(slope->normal - expected), 0.0f, 1e-3f);
    // The same mesh seen from below still answers with the face toward the ray.
    const auto below = world.RayCast({0, -5, 0}, {0, 1, 0}, 10);
    ASSERT_TRUE(below.has_value());
    // The two normals must cancel out, so their sum is compared with zero.
    EXPECT_NEAR(glm::length(below->normal + expected), 0.0f, 1e-3f);

    // A dynamic body of two boxes: each ray names the box it hit, and the body.
    const BodyId body = Body(BodyType::Dynamic, {10, 0, 0}, 1.0f, false);
    // The boxes cover x 8.5 to 9.5 and 10.5 to 11.5, so the rays at 9 and 11 each meet one of
    // them, and the body's centre at 10 lies in the gap.
    const ColliderId left = BoxOn(body, glm::vec3(1), 0, false, {-1, 0, 0});
    const ColliderId right = BoxOn(body, glm::vec3(1), 0, false, {1, 0, 0});
    world.Step(kDt);
    for (auto [x, expectedCollider] : {std::pair{9.0f, left}, std::pair{11.0f, right}}) {
        const auto hit = world.RayCast({x, 5, 0}, {0, -1, 0}, 10);
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->collider, expectedCollider);
        EXPECT_EQ(hit->body, body);
        EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
    }
}

TEST_F(PhysicsWorldTest, RaySeesWhereABodyIsAfterTheStep) {
    const BodyId body = Body(BodyType::Dynamic, {0, 0, 0}, 1.0f, false);
    BoxOn(body);
    // 50 m/s over 0.02 s moves the body 1 m, so the box then covers z 0.5 to 1.5.
    world.SetVelocity(body, {0, 0, 50});
    world.Step(kDt);  // one metre further
    const auto hit = world.RayCast({0, 5, 1}, {0, -1, 0}, 10);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->body, body);
    // This spot was inside the box before the step, so a ray working with old bounds would still
    // report a hit.
    EXPECT_FALSE(world.RayCast({0, 5, -0.3f}, {0, -1, 0}, 10).has_value());
}

TEST_F(PhysicsWorldTest, RaySeesABodyWhereItWasPlacedBeforeAnyStep) {
    const BodyId body = Body(BodyType::Dynamic, {0, 0, 0}, 1.0f, false);
    BoxOn(body);
    world.Step(kDt);
    // No step follows, so the ray itself has to work with the new pose; the ray at the old place
    // must find nothing.
    world.SetBodyPose(body, PhysicsPose{{0, 0, 8}, glm::quat(1, 0, 0, 0)});
    const auto hit = world.RayCast({0, 5, 8}, {0, -1, 0}, 10);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->body, body);
    EXPECT_FALSE(world.RayCast({0, 5, 0}, {0, -1, 0}, 10).has_value());
}

TEST_F(PhysicsWorldTest, ARayOnOtherLayersLeavesAMovedBodyForTheNextRayOnItsOwn) {
    // A ray that cannot meet a moved body skips bringing its bounds up to date; the next ray that can must
    // still find it where it is now, whether the step, a placement or a kinematic move put it there. Each
    // case has a lane of its own, ten metres apart.
    struct Case {
        const char* what;
        BodyType type;
        // Gets the body and its lane's x, and leaves the body at z 1 in that lane, each case by
        // another route.
        std::function<void(BodyId, float)> move;
    };
    const Case cases[] = {
        {"moved by the step", BodyType::Dynamic,
         [this](BodyId b, float) {
             world.SetVelocity(b, {0, 0, 50});
             world.Step(kDt);  // one metre further
         }},
        {"placed while awake", BodyType::Dynamic,
         [this](BodyId b, float x) {
             world.SetBodyPose(b, PhysicsPose{{x, 0, 1}, glm::quat(1, 0, 0, 0)});
         }},
        {"moved as a kinematic body", BodyType::Kinematic,
         [this](BodyId b, float x) {
             // The move is not followed by a step, yet the ray is expected to find the body at its
             // target.
             world.MoveKinematic(b, PhysicsPose{{x, 0, 1}, glm::quat(1, 0, 0, 0)});
         }},
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        x += 10.0f;
        const BodyId body = Body(c.type, {x, 0, 0}, 1.0f, false);
        BoxOn(body, glm::vec3(0.5f), 3);
        StaticBox({x, 0, 30}, {1, 1, 1}, 5);
        // Puts the body into the world at its first place, so the move that follows starts from
        // bounds already in use.
        world.Step(kDt);
        c.move(body, x);
        // Has to come before the ray on layer 3. It meets just the static box, so it may pass over
        // the moved body, and the next ray must cope with what was left undone.
        EXPECT_TRUE(world.RayCast({x, 5, 30}, {0, -1, 0}, 10, LayerMatrix::Bit(5)).has_value());
        const auto hit = world.RayCast({x, 5, 1}, {0, -1, 0}, 10, LayerMatrix::Bit(3));
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->body, body);
        EXPECT_FALSE(world.RayCast({x, 5, -0.4f}, {0, -1, 0}, 10, LayerMatrix::Bit(3)).has_value());
    }
}

TEST_F(PhysicsWorldTest, FallLimitStopsBodiesThatFallBelowItUntilSomethingMovesThem) {
    const BodyId falling = Body(BodyType::Dynamic, {0, 0, 0});
    BoxOn(falling);
    const BodyId free = Body(BodyType::Dynamic, {5, 0, 0});
    BoxOn(free);
    // Negative infinity stands for no limit, since no height lies below it.
    EXPECT_EQ(world.FallLimit(), -std::numeric_limits<float>::infinity());
    world.SetFallLimit(-10.0f);
    // Only the first body is held back: the second is let go each step, as if the limit were not there.
    Run(3.0f, [&](int) { world.WakeUp(free); });
    const float stoppedAt = world.GetBodyPose(falling).position.y;
    EXPECT_LT(stoppedAt, -10.0f);
    // At Earth gravity a body has about 14 m/s after a fall of 10 m, which is 0.28 m a step, so 1
    // m leaves plenty of room.
    EXPECT_GT(stoppedAt, -11.0f);  // one step's fall past the limit at most
    EXPECT_TRUE(world.IsSleeping(falling));
    EXPECT_FLOAT_EQ(glm::length(world.GetVelocity(falling)), 0.0f);
    Run(1.0f);
    EXPECT_FLOAT_EQ(world.GetBodyPose(falling).position.y, stoppedAt);

    // Lifted back above the limit it falls again.
    world.SetBodyPose(falling, PhysicsPose{{0, 0, 0}, glm::quat(1, 0, 0, 0)});
    Run(0.5f);
    EXPECT_LT(world.GetBodyPose(falling).position.y, -0.5f);

    // Without a limit nothing stops a fall.
    world.SetFallLimit(-std::numeric_limits<float>::infinity());
    Run(3.0f);
    EXPECT_LT(world.GetBodyPose(falling).position.y, -20.0f);
}

// --- joints and ragdolls ---

TEST_F(PhysicsWorldTest, JointHoldsReconnectsClearsToTheWorldAndGoesWhenDestroyed) {
    const BodyId bob = Body(BodyType::Dynamic, {0, 2, 0});
    SphereOn(bob, 0.2f);
    world.SetDrag(bob, 2.0f);  // so the swing settles
    JointDef def;
    def.type = JointType::Point;
    def.body = bob;
    // In the bob's own frame: 1 m above its centre at y 2, so it hangs from the world point (0, 3,
    // 0). No connected body is given, which ties the joint to the world.
    def.anchor = {0, 1, 0};
    const JointId joint = world.CreateJoint(def);
    Run(1.0f);
    EXPECT_NEAR(world.GetBodyPose(bob).position.y, 2.0f, 0.01f);
    EXPECT_NEAR(glm::length(world.JointConnectedAnchorWorld(joint) - glm::vec3(0, 3, 0)), 0.0f, 0.01f);

    // Connected to a kinematic carrier, the bob goes where the carrier goes.
    const BodyId carrier = Body(BodyType::Kinematic, {3, 3, 0});
    // The joint stays where its anchor is at this moment, 3 m to the left of the carrier, and that
    // distance is kept. When the carrier has gone from x 3 to 6, the bob hangs at 3 and not at 6.
    world.SetJointConnectedBody(joint, carrier);
    EXPECT_EQ(world.JointConnectedBody(joint), carrier);
    Run(4.0f, [&](int i) { world.MoveKinematic(carrier, {{3 + std::min(3.0f, 0.02f * i), 3, 0}, {}}); });
    EXPECT_NEAR(world.GetBodyPose(bob).position.x, 3.0f, 0.1f);
    EXPECT_NEAR(glm::length(world.JointAnchorWorld(joint) - world.JointConnectedAnchorWorld(joint)), 0.0f,
                0.02f);

    // Cleared, it holds to the point in the world where it is now.
    world.SetJointConnectedBody(joint, {});
    EXPECT_FALSE(static_cast<bool>(world.JointConnectedBody(joint)));
    // The carrier goes on to almost 11, so a bob still tied to it would leave x 3.
    Run(2.0f, [&](int i) { world.MoveKinematic(carrier, {{6 + 0.05f * i, 3, 0}, {}}); });
    EXPECT_NEAR(world.GetBodyPose(bob).position.x, 3.0f, 0.1f);
    EXPECT_NEAR(world.GetBodyPose(bob).position.y, 2.0f, 0.05f);

    world.DestroyJoint(joint);
    EXPECT_FALSE(world.IsValid(joint));
    // The bound below needs a fall of more than 3 m within one second. At Earth gravity a drag of
    // 2 would keep the bob just short of that.
    world.SetDrag(bob, 0.0f);
    Run(1.0f);
    EXPECT_LT(world.GetBodyPose(bob).position.y, -1.0f);
}

TEST_F(PhysicsWorldTest, DestroyingTheConnectedBodyLeavesTheJointHoldingToTheWorld) {
    const BodyId bob = Body(BodyType::Dynamic, {0, 2, 0});
    SphereOn(bob, 0.2f);
    const BodyId carrier = Body(BodyType::Kinematic, {0, 3, 0});
    JointDef def;
    def.type = JointType::Point;
    def.body = bob;
    def.connectedBody = carrier;
    def.anchor = {0, 1, 0};
    const JointId joint = world.CreateJoint(def);
    // The joint belongs to the bob, so losing the other end does not remove it: it goes on holding
    // at the same place. Destroying the bob itself, further down, does take the joint with it.
    world.DestroyBody(carrier);
    EXPECT_TRUE(world.IsValid(joint));
    EXPECT_FALSE(static_cast<bool>(world.JointConnectedBody(joint)));
    Run(1.0f);
    EXPECT_NEAR(world.GetBodyPose(bob).position.y, 2.0f, 0.01f);
    world.DestroyBody(bob);
    EXPECT_FALSE(world.IsValid(joint));
}

TEST_F(PhysicsWorldTest, InertRagdollStaysPutThenCollapsesOntoTheGroundAndRests) {
    Ground();
    // Kinematic bodies with their colliders off, which is how a rig stands while animation moves
    // it.
    const auto rig = testing::BuildRagdoll(world, {0, 0, 0}, 0, BodyType::Kinematic, false);
    ASSERT_EQ(rig.bodies.size(), 10u);
    Run(1.0f);
    EXPECT_NEAR(world.GetBodyPose(rig.bodies[3]).position.y, 1.72f, 1e-5f);  // the head
    EXPECT_TRUE(log.empty());
    // An animated rig touches nothing, so it is not simulated at all.
    for (BodyId b : rig.bodies)
        EXPECT_FALSE(world.IsBodySimulated(b));

    // From here the bodies are driven by the simulation, so each one must now count as simulated.
    testing::GoLimp(world, rig);
    for (BodyId b : rig.bodies)
        EXPECT_TRUE(world.IsBodySimulated(b));
    world.AddForce(rig.bodies[2], {0, 0, 30}, ForceMode::Impulse);  // a shove at the chest
    Run(8.0f);
    // Starting values beyond what any bone can reach, so the first bone replaces both heights.
    float highest = -1e9f, lowest = 1e9f, fastest = 0.0f;
    for (BodyId b : rig.bodies) {
        // The centre of mass is used here, because a body's own position need not lie in the
        // middle of its limb.
        const float y = world.CenterOfMass(b).y;
        highest = std::max(highest, y);
        lowest = std::min(lowest, y);
        fastest = std::max(fastest, glm::length(world.GetVelocity(b)));
    }
    EXPECT_LT(highest, 0.45f);  // lying down, not standing (the head began at 1.72)
    EXPECT_GT(lowest, 0.0f);    // on the ground, not through it
    EXPECT_LT(fastest, 0.05f);  // at rest
    // The two ends of a joint should coincide; a gap under 3 cm means the fall and the shove did
    // not pull the limbs apart.
    for (JointId j : rig.joints)
        EXPECT_LT(glm::length(world.JointAnchorWorld(j) - world.JointConnectedAnchorWorld(j)), 0.03f);
    EXPECT_GT(Count(ContactKind::CollisionEnter), 0);
}

TEST_F(PhysicsWorldTest, SameInputsGiveTheSameResult) {
    // Builds everything anew on each call, so the two runs share no state and any difference comes
    // from the simulation itself.
    auto run = [] {
        PhysicsWorld w;
        ColliderDef ground;
        ground.shape.size = {40, 1, 40};
        ground.pose.position = {0, -0.5f, 0};
        w.CreateCollider(ground);
        const auto rig = testing::BuildRagdoll(w, {0, 0.5f, 0}, 0, BodyType::Dynamic, true);
        w.AddForce(rig.bodies[2], {5, 0, 20}, ForceMode::Impulse);
        for (int i = 0; i < 200; ++i)
            w.Step(kDt);
        uint64_t hash = 1469598103934665603ull;
        for (BodyId b : rig.bodies) {
            const PhysicsPose p = w.GetBodyPose(b);
            const float values[] = {p.position.x, p.position.y, p.position.z, p.rotation.x,
                                    p.rotation.y, p.rotation.z, p.rotation.w};
            for (float v : values) {
                uint32_t bits;
                // Takes the exact bits of each float, so a difference in the last digit changes
                // the result. A comparison with a tolerance would let small drift pass.
                std::memcpy(&bits, &v, sizeof bits);
                // Multiplying after each value makes the order count, and unsigned overflow simply
                // wraps around.
                hash = (hash ^ bits) * 1099511628211ull;
            }
        }
        return hash;
    };
    EXPECT_EQ(run(), run());
}

// --- handles ---

TEST_F(PhysicsWorldTest, DeadHandlesAreRefusedAndDestroyedBodiesLeaveStaticColliders) {
    const BodyId body = Body(BodyType::Dynamic, {2, 3, 0});
    // The offset is added to the body's place: (2, 3, 0) plus (0, 1, 0) is (2, 4, 0), where the
    // collider must stay once the body is gone.
    const ColliderId box = BoxOn(body, glm::vec3(1), 0, false, {0, 1, 0});
    world.DestroyBody(body);
    EXPECT_FALSE(world.IsValid(body));
    EXPECT_THROW(world.GetBodyPose(body), std::invalid_argument);
    EXPECT_THROW(world.AddForce(body, {1, 0, 0}), std::invalid_argument);

    ASSERT_TRUE(world.IsValid(box));
    EXPECT_FALSE(static_cast<bool>(world.ColliderBody(box)));
    EXPECT_NEAR(glm::length(world.ColliderWorldPose(box).position - glm::vec3(2, 4, 0)), 0.0f, 1e-5f);
    // The collider outlives its body as a static one, and rays still find it.
    const auto hit = world.RayCast({2, 10, 0}, {0, -1, 0}, 20);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, box);

    // A reused slot does not bring the old handle back to life.
    const BodyId again = Body(BodyType::Dynamic, {0, 0, 0});
    // The slot number is the same for both bodies, so a handle must carry more than its index to
    // tell them apart. Code that keeps just the index would reach the wrong body.
    EXPECT_EQ(again.index, body.index);
    EXPECT_FALSE(world.IsValid(body));
    EXPECT_TRUE(world.IsValid(again));

    ColliderDef bad;
    // Layers run from 0 to 31, one for each bit of the 32-bit mask, so 32 is the first value out
    // of range.
    bad.layer = 32;
    EXPECT_THROW(world.CreateCollider(bad), std::out_of_range);
    // Set back to a valid layer, so that the next error can come just from the mesh shape that has
    // no mesh.
    bad.layer = 0;
    bad.shape.type = ShapeType::Mesh;
    EXPECT_THROW(world.CreateCollider(bad), std::invalid_argument);
    BodyDef massless;
    massless.mass = 0;
    EXPECT_THROW(world.CreateBody(massless), std::invalid_argument);
}

}  // namespace
}  // namespace engine
