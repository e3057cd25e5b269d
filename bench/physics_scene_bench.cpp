// The same heavy moments as physics_bench.cpp, driven through the scene: components, node sync before the
// step, pose write-back after it and the contact calls.

#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/Context.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "tests/engine/physics/RagdollRig.h"

namespace {

using namespace engine;

// Fifty steps make one second of game time, so the loops below can be read in seconds: 125 steps
// are 2.5 s.
constexpr float kDt = 0.02f;

// A person: root with a trigger hitbox, and a rig of ten kinematic bones with their colliders off.
SceneObject& Person(Scene& scene, Vec3 at) {
    // The whole person is put together unborn and handed to Birth once at the end, when the
    // hitbox, bones, colliders and joints are all configured.
    SceneObject& root = scene.CreateUnborn("Person");
    root.GetNode().SetPosition(at);
    SceneObject& hitbox = scene.CreateUnborn("Hitbox", &root.GetNode());
    hitbox.GetNode().SetLocalPosition({0, 0.9f, 0});
    auto& capsule = hitbox.AddComponent<CapsuleCollider>();
    capsule.SetRadius(0.35f);
    capsule.SetHeight(1.8f);
    capsule.SetIsTrigger(true);
    std::vector<SceneObject*> bones;
    for (const testing::RigBone& bone : testing::HumanoidBones()) {
        // A negative parent hangs the bone on the root. Otherwise the parent is looked up among
        // the bones already made, so the table must list a parent before its children.
        Node* parent = bone.parent < 0 ? &root.GetNode() : &bones[bone.parent]->GetNode();
        SceneObject& o = scene.CreateUnborn("Bone", parent);
        // Bone positions are offsets from the person's origin, not from the parent bone, hence the
        // world setter here where the hitbox uses the local one.
        o.GetNode().SetPosition(at + bone.position);
        auto& rb = o.AddComponent<Rigidbody>();
        rb.SetIsKinematic(true);
        rb.SetMass(bone.mass);
        auto& c = o.AddComponent<CapsuleCollider>();
        c.SetRadius(bone.radius);
        c.SetHeight(bone.height);
        c.SetEnabled(false);
        if (bone.parent >= 0)
            o.AddComponent<Joint>().SetConnectedBody(bones[bone.parent]->GetComponent<Rigidbody>());
        bones.push_back(&o);
    }
    scene.Birth(root);
    return root;
}

// One full physics tick. Both halves are needed, in this order, since the second finishes what the
// step produced.
void Step(PhysicsSystem& physics) {
    physics.FixedStep(kDt);
    physics.AfterFixedStep();
}

// The argument picks the load: 0 leaves the people still, 1 rotates all 300 roots before every
// step, which adds the cost of syncing moved nodes.
void BM_SceneScooterThroughThreeHundredWaitingPeople(benchmark::State& state) {
    const bool turning = state.range(0) != 0;
    RegisterPhysicsComponents();
    // Declared before the scope and the scene, so it is destroyed after both.
    Context context;  // a fresh clock for this run
    ContextScope scope(context);
    Scene scene;
    PhysicsSystem& physics = PhysicsSystem::Of(scene);
    std::vector<SceneObject*> people;
    // Three lanes at x = -0.9, 0 and 0.9, with rows 1.2 m apart: person 7 stands at x = 0, z =
    // 2.4, and the last row is at z = 118.8.
    for (int i = 0; i < 300; ++i)
        people.push_back(&Person(scene, {(i % 3 - 1) * 0.9f, 0.0f, (i / 3) * 1.2f}));
    SceneObject& scooter = scene.CreateObject("Scooter");
    scooter.AddComponent<Rigidbody>().SetIsKinematic(true);
    SceneObject& sensor = scene.CreateObject("Sensor", &scooter.GetNode());
    auto& box = sensor.AddComponent<BoxCollider>();
    box.SetSize({0.8f, 1.0f, 2.0f});
    box.SetIsTrigger(true);
    // An untimed step, so the first one after building the scene does not count in the measure.
    Step(physics);

    float z = -3.0f, t = 0.0f;
    for (auto _ : state) {
        // 0.2 m a step. The run goes from 3 m before the first row to just past 123 m, then starts
        // over, while t runs on and the weave with it.
        z += 10.0f * kDt;
        t += kDt;
        if (z > 123.0f) z = -3.0f;
        scooter.GetNode().SetPosition({0.9f * std::sin(t * 1.3f), 0.05f, z});
        // Waiting people keep turning toward the scooter: their hitboxes move every frame.
        if (turning)
            for (SceneObject* p : people)
                p->GetNode().SetRotation(
                    EulerToQuat({0, 20.0f * std::sin(t + p->GetNode().Position().z), 0}));
        Step(physics);
    }
}
BENCHMARK(BM_SceneScooterThroughThreeHundredWaitingPeople)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_SceneFiftyRagdollsTumbling(benchmark::State& state) {
    RegisterPhysicsComponents();
    Context context;  // a fresh clock for this run
    ContextScope scope(context);
    Scene scene;
    PhysicsSystem& physics = PhysicsSystem::Of(scene);
    SceneObject& ground = scene.CreateObject("Ground");
    ground.GetNode().SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().SetSize({200, 1, 400});
    std::vector<SceneObject*> people;
    for (int i = 0; i < 50; ++i)
        people.push_back(&Person(scene, {(i % 10) * 1.5f - 7.0f, 0.3f, (i / 10) * 1.5f}));
    // Turns each standing person into a live ragdoll: hitbox off, bones dynamic and at rest, bone
    // colliders on, then one push.
    auto throwAll = [&](int round) {
        for (size_t i = 0; i < people.size(); ++i) {
            SceneObject& p = *people[i];
            // Counts on the first capsule found being the hitbox, which Person creates before the
            // bones.
            p.GetComponentInChildren<CapsuleCollider>()->SetEnabled(false);  // the hitbox goes off
            for (Rigidbody* rb : p.GetComponentsInChildren<Rigidbody>()) {
                rb->SetIsKinematic(false);
                rb->SetVelocity(Vec3(0.0f));
            }
            for (Collider* c : p.GetComponentsInChildren<Collider>(true))
                if (c->Owner().GetComponent<Rigidbody>()) c->SetEnabled(true);
            // Gives -20, 0 or 20 by person and round: person 5 in round 0 gets 5 % 3 - 1 = 1, so
            // 20.
            const float side = ((static_cast<int>(i) + round) % 3 - 1) * 20.0f;
            p.GetComponentsInChildren<Rigidbody>()[2]->AddForce({side, 40.0f, 60.0f}, ForceMode::Impulse);
        }
    };
    throwAll(0);
    int step = 0;
    for (auto _ : state) {
        if (++step % 125 == 0) {
            // Stand them up again (kinematic, back on their nodes' rest pose) and throw again.
            state.PauseTiming();
            for (size_t i = 0; i < people.size(); ++i) {
                const Vec3 at{(i % 10) * 1.5f - 7.0f, 0.3f, (i / 10) * 1.5f};
                const auto bodies = people[i]->GetComponentsInChildren<Rigidbody>();
                for (size_t b = 0; b < bodies.size(); ++b) {
                    // Kinematic first, so that the body takes its pose from the node set next.
                    bodies[b]->SetIsKinematic(true);
                    // Index b must mean the same bone in both lists. Moving a node carries its
                    // children along, so parents have to be placed before them.
                    bodies[b]->GetNode().SetPositionAndRotation(at + testing::HumanoidBones()[b].position,
                                                                Quat(1, 0, 0, 0));
                }
            }
            // Lets physics take up the rest poses before the bodies go dynamic again, while the
            // clock is still paused.
            Step(physics);
            throwAll(step);
            state.ResumeTiming();
        }
        Step(physics);
    }
}
BENCHMARK(BM_SceneFiftyRagdollsTumbling)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
