// Step costs of the physics world in the game's heaviest moments: a crowd of ragdolls, and a scooter sweeping
// through a track full of waiting people.

#include <benchmark/benchmark.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/PhysicsWorld.h"
#include "tests/engine/physics/RagdollRig.h"

namespace {

using namespace engine;

constexpr float kDt = 0.02f;

ColliderId Ground(PhysicsWorld& world) {
    ColliderDef ground;
    ground.shape.size = {200, 1, 400};
    ground.pose.position = {0, -0.5f, 0};
    return world.CreateCollider(ground);
}

// 50 people thrown off at once, 1.5 m apart so they pile into each other, all live (dynamic, colliding) for
// the whole run: the step cost while they tumble and settle.
struct RagdollCrowd {
    PhysicsWorld world;
    std::vector<testing::RagdollRig> rigs;

    RagdollCrowd() {
        Ground(world);
        for (int i = 0; i < 50; ++i) {
            const glm::vec3 at{(i % 10) * 1.5f - 7.0f, 0.3f, (i / 10) * 1.5f};
            rigs.push_back(testing::BuildRagdoll(world, at, 0, BodyType::Kinematic, false));
        }
    }
    void ThrowAll(int round) {
        for (size_t i = 0; i < rigs.size(); ++i) {
            const auto& bones = testing::HumanoidBones();
            const glm::vec3 at{(i % 10) * 1.5f - 7.0f, 0.3f, (i / 10) * 1.5f};
            for (size_t b = 0; b < bones.size(); ++b) {
                world.SetBodyType(rigs[i].bodies[b], BodyType::Kinematic);
                world.SetBodyPose(rigs[i].bodies[b], {at + bones[b].position, {}});
            }
            testing::GoLimp(world, rigs[i]);
            const float side = ((static_cast<int>(i) + round) % 3 - 1) * 20.0f;
            world.AddForce(rigs[i].bodies[2], {side, 40.0f, 60.0f}, ForceMode::Impulse);
        }
    }
};

void BM_FiftyRagdollsTumbling(benchmark::State& state) {
    RagdollCrowd crowd;
    int round = 0, step = 0;
    crowd.ThrowAll(round);
    for (auto _ : state) {
        // Every 2.5 s of game time they are stood up and thrown again, so the measure stays on live bodies.
        if (++step % 125 == 0) {
            state.PauseTiming();
            crowd.ThrowAll(++round);
            state.ResumeTiming();
        }
        crowd.world.Step(kDt);
        benchmark::DoNotOptimize(crowd.world.Events().size());
    }
    state.counters["bodies"] = static_cast<double>(crowd.world.BodyCount());
}
BENCHMARK(BM_FiftyRagdollsTumbling)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The same crowd kept awake after it has come to rest: every contact and joint is solved every step.
void BM_FiftyRagdollsLyingAwake(benchmark::State& state) {
    RagdollCrowd crowd;
    crowd.world.SetSleepThresholds(0.0f, 0.0f);
    crowd.ThrowAll(0);
    for (int i = 0; i < 300; ++i)
        crowd.world.Step(kDt);
    for (auto _ : state) {
        crowd.world.Step(kDt);
        benchmark::DoNotOptimize(crowd.world.Events().size());
    }
    state.counters["pairs"] = static_cast<double>(crowd.world.ContactPairCount());
}
BENCHMARK(BM_FiftyRagdollsLyingAwake)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// 300 people waiting along a track, each with its trigger hitbox and its inert ten-bone rig, and the
// scooter's kinematic trigger driving through them at 10 m/s, three lanes wide, entering and leaving
// hitboxes.
void BM_ScooterThroughThreeHundredWaitingPeople(benchmark::State& state) {
    PhysicsWorld world;
    Ground(world);
    constexpr int kPeople = 300;
    constexpr float kRowGap = 1.2f;
    for (int i = 0; i < kPeople; ++i) {
        const glm::vec3 at{(i % 3 - 1) * 0.9f, 0.0f, (i / 3) * kRowGap};
        ColliderDef hitbox;
        hitbox.shape.type = ShapeType::Capsule;
        hitbox.shape.radius = 0.35f;
        hitbox.shape.height = 1.8f;
        hitbox.pose.position = at + glm::vec3(0, 0.9f, 0);
        hitbox.isTrigger = true;
        hitbox.layer = 8;
        world.CreateCollider(hitbox);
        testing::BuildRagdoll(world, at, 9, BodyType::Kinematic, false);
    }
    BodyDef scooterDef;
    scooterDef.type = BodyType::Kinematic;
    const BodyId scooter = world.CreateBody(scooterDef);
    ColliderDef sensor;
    sensor.shape.size = {0.8f, 1.0f, 2.0f};
    sensor.pose.position = {0, 0.6f, 0};
    sensor.isTrigger = true;
    world.CreateCollider(sensor, scooter);

    const float trackLength = kPeople / 3 * kRowGap;
    float z = -3.0f, x = 0.0f, t = 0.0f;
    size_t events = 0;
    for (auto _ : state) {
        z += 10.0f * kDt;
        t += kDt;
        x = 0.9f * std::sin(t * 1.3f);  // weaving across the lanes
        if (z > trackLength + 3.0f) z = -3.0f;
        world.MoveKinematic(scooter, {{x, 0.05f, z}, {}});
        world.Step(kDt);
        events += world.Events().size();
    }
    state.counters["events/step"] = benchmark::Counter(static_cast<double>(events) / state.iterations());
    state.counters["bodies"] = static_cast<double>(world.BodyCount());
}
BENCHMARK(BM_ScooterThroughThreeHundredWaitingPeople)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
