// Cost of the animation step for a crowd of riders: 100 people of 17 bones, a two-layer controller (a
// full-body base layer with a shake that cross-fades in and out, and an arms layer), a clip event per
// pass, and both hands held on grips by IK every frame.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/Context.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorIKListener.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

// `parent` is null for the root bone, and `offset` is the position relative to the parent.
struct Bone {
    const char* name;
    const char* parent;
    Vec3 offset;
};
// Parents must stand before their children: the benchmark creates the bones in this order and
// looks up each parent among those already made.
const Bone kBones[] = {
    {"Hips", nullptr, {0, 1, 0}},
    {"Spine", "Hips", {0, 0.15f, 0}},
    {"Chest", "Spine", {0, 0.15f, 0}},
    {"Neck", "Chest", {0, 0.2f, 0}},
    {"Head", "Neck", {0, 0.1f, 0}},
    {"LeftShoulder", "Chest", {-0.1f, 0.15f, 0}},
    {"LeftArm", "LeftShoulder", {-0.1f, 0, 0}},
    {"LeftForearm", "LeftArm", {-0.28f, 0, 0}},
    {"LeftHand", "LeftForearm", {-0.25f, 0, 0}},
    {"RightShoulder", "Chest", {0.1f, 0.15f, 0}},
    {"RightArm", "RightShoulder", {0.1f, 0, 0}},
    {"RightForearm", "RightArm", {0.28f, 0, 0}},
    {"RightHand", "RightForearm", {0.25f, 0, 0}},
    {"LeftUpLeg", "Hips", {-0.1f, 0, 0}},
    {"LeftLeg", "LeftUpLeg", {0, -0.45f, 0}},
    {"RightUpLeg", "Hips", {0.1f, 0, 0}},
    {"RightLeg", "RightUpLeg", {0, -0.45f, 0}},
};

// Climbs the parent names to the root and joins them on the way back: "Neck" becomes
// "Hips/Spine/Chest/Neck". A name that is not in the table comes back unchanged.
std::string PathOf(const char* name) {
    for (const Bone& b : kBones)
        if (std::string(b.name) == name) return b.parent ? PathOf(b.parent) + "/" + name : name;
    return name;
}

// A swaying curve of five keys over `length` seconds.
Json Sway(float length, float amplitude, float phase) {
    // Each key moves on a quarter of the length and a quarter turn of the sine, so the fifth
    // matches the first and a looping clip has no jump. Length 1.2, amplitude 12 and phase 0 give
    // about 0, 12, 0, -12, 0 at 0, 0.3, 0.6, 0.9 and 1.2 seconds.
    Json keys = Json::array();
    for (int i = 0; i <= 4; ++i) {
        const float t = length * i / 4;
        keys.push_back({t, amplitude * std::sin(phase + i * 1.5707964f)});
    }
    return keys;
}

// Describes one clip as JSON, with three rotation curves for each listed bone. The phase grows by
// 0.7 from bone to bone, so they do not all swing together.
Json Clip(const std::string& name, float length, bool loop, const std::vector<std::string>& bones,
          float amplitude) {
    Json tracks = Json::array();
    float phase = 0;
    for (const auto& bone : bones) {
        tracks.push_back({{"path", PathOf(bone.c_str())},
                          {"rotation",
                           {Sway(length, amplitude, phase), Sway(length, amplitude * 0.5f, phase + 1),
                            Sway(length, amplitude * 0.25f, phase + 2)}}});
        phase += 0.7f;
    }
    // Added whatever `bones` holds, so even the arms clip moves the hips. The nulls leave the
    // first and third position channels without a curve.
    tracks.push_back({{"path", "Hips"}, {"position", {nullptr, Sway(length, 0.05f, 0), nullptr}}});
    // The event sits at half the length, 0.6 seconds into "ride", and its function name must match
    // the one Grips registers.
    return {{"name", name},
            {"length", length},
            {"loop", loop},
            {"tracks", tracks},
            {"events", {{{"time", length / 2}, {"function", "OnStep"}}}}};
}

std::shared_ptr<const AnimatorController> PersonController() {
    std::vector<std::string> body, arms;
    for (const Bone& b : kBones)
        body.push_back(b.name);
    // These eight bones are in `body` too, so both layers have curves for them and the arms layer
    // has something to blend with.
    for (const char* a : {"LeftShoulder", "LeftArm", "LeftForearm", "LeftHand", "RightShoulder", "RightArm",
                          "RightForearm", "RightHand"})
        arms.push_back(a);
    // The names tie the parts together: states refer to clips, transitions to states, and the
    // "shake" condition to the trigger that the frame loop sets. "speed" keeps its default of 1
    // throughout the run.
    Json c = {
        {"parameters",
         {{{"name", "speed"}, {"type", "float"}, {"default", 1}}, {{"name", "shake"}, {"type", "trigger"}}}},
        {"clips",
         {Clip("ride", 1.2f, true, body, 12), Clip("shake", 0.5f, false, body, 25),
          Clip("hold", 2, true, arms, 8)}},
        {"layers",
         {{{"name", "Base"},
           {"states",
            {{{"name", "Ride"}, {"clip", "ride"}, {"speedParameter", "speed"}},
             {{"name", "Shake"},
              {"clip", "shake"},
              {"transitions", {{{"to", "Ride"}, {"exitTime", 0.8}, {"duration", 0.15}}}}}}},
           {"anyState", {{{"to", "Shake"}, {"duration", 0.1}, {"conditions", {{{"parameter", "shake"}}}}}}}},
          {{"name", "Arms"}, {"weight", 0.6}, {"states", {{{"name", "Hold"}, {"clip", "hold"}}}}}}}};
    std::string error;
    auto controller = LoadController(c.dump(), "person", error);
    // A mistake in the description stops the run with the loader's message before a frame is
    // timed.
    if (!controller) throw std::runtime_error(error);
    return controller;
}

// Holds both hands on grips in front of the person, as the driver does on the handlebar.
class Grips : public Component, public AnimatorIKListener {
public:
    static void Describe(Fields<Grips>& f) { f.Method("OnStep", &Grips::OnStep); }
    void OnAnimatorIK(int) override {
        // Looked up on each call because Grips is added to the person before the Animator. The
        // object must have one, as the result is used at once.
        Animator* a = Owner().GetComponent<Animator>();
        // The grips lie within reach, so the elbows have to bend: with the bones at their table
        // offsets, the right arm starts at (0.2, 1.45, 0), about 0.38 from its grip, while its two
        // segments measure 0.28 + 0.25 = 0.53.
        const Vec3 base = GetNode().Position();
        a->SetIKPosition(AvatarGoal::LeftHand, base + Vec3(-0.25f, 1.3f, 0.35f));
        a->SetIKPosition(AvatarGoal::RightHand, base + Vec3(0.25f, 1.3f, 0.35f));
        a->SetIKPositionWeight(AvatarGoal::LeftHand, 1);
        a->SetIKPositionWeight(AvatarGoal::RightHand, 1);
    }
    void OnStep() { ++steps; }
    int steps = 0;
};

void BM_AnimatePeople(benchmark::State& state) {
    Context context;  // a fresh clock for this run
    // Declared before the scene, so the scene is destroyed while this context is still in place.
    ContextScope scope(context);
    Scene scene;
    scene.AddSystem<AnimationSystem>(scene);
    // One controller serves the whole crowd; building it is not part of the timing.
    auto controller = PersonController();
    const int count = static_cast<int>(state.range(0));
    std::vector<Animator*> animators;
    for (int i = 0; i < count; ++i) {
        SceneObject& person = scene.CreateObject("person");
        // Rows of ten, one unit apart: person 23 stands at x 3, z 2.
        person.GetNode().SetLocalPosition({static_cast<float>(i % 10), 0, static_cast<float>(i / 10)});
        for (const Bone& b : kBones) {
            Node* parent = b.parent ? person.GetNode().Find(PathOf(b.parent)) : &person.GetNode();
            scene.CreateObject(b.name, parent).GetNode().SetLocalPosition(b.offset);
        }
        person.AddComponent<Grips>();
        Animator& a = person.AddComponent<Animator>();
        a.SetController(controller);
        // Finds the upper arm, forearm and hand of one side by path, so the bones must exist by
        // now. "Left" gives LeftArm, LeftForearm and LeftHand.
        auto arm = [&](const char* side) {
            const std::string s = side;
            return TwoBoneChain{person.GetNode().Find(PathOf((s + "Arm").c_str())),
                                person.GetNode().Find(PathOf((s + "Forearm").c_str())),
                                person.GetNode().Find(PathOf((s + "Hand").c_str()))};
        };
        a.SetIKChain(AvatarGoal::LeftHand, arm("Left"));
        a.SetIKChain(AvatarGoal::RightHand, arm("Right"));
        // Spreads the starting points evenly over the crowd, 0.25 for person 25 of 100. The cast
        // keeps the division from being an integer one, which would give 0 for everyone.
        a.Play("Ride", 0, static_cast<float>(i) / count);
        animators.push_back(&a);
    }
    int frame = 0;
    // With 100 people, frame 39 shakes persons 39 and 99, while frame 40 shakes only person 40.
    for (auto _ : state) {
        // Every person is shaken about once a second, a few at a time, so fades are always under way.
        for (int i = frame % 60; i < count; i += 60)
            animators[i]->SetTrigger("shake");
        // A fixed step makes 60 iterations one second of game time, however long they take to run.
        scene.Frame(1 / 60.0f);
        ++frame;
    }
    // Counts one item per person per frame, so the reported rate is people animated per second.
    state.SetItemsProcessed(state.iterations() * count);
}

}  // namespace

BENCHMARK(BM_AnimatePeople)->Arg(100)->Unit(benchmark::kMicrosecond);
