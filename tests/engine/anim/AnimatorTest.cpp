/*
 * Drives an Animator with small JSON controllers in fixed frames and checks the current state, the
 * bone's pose and the events that arrive. MakeAnimated builds a rig; a test then sets parameters
 * or calls Play or CrossFade, steps with Run and reads the result through the Animator, bone and
 * recorder. Run(n) steps n frames of 1/16 s unless a frame time is passed, so the expected numbers
 * are frame counts turned into clip time. Where that count starts matters: a transition leaves its
 * destination at its start or offset in the frame that takes it, while a default or played state
 * advances in its first frame.
 */
#include "engine/anim/Animator.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/engine/anim/AnimTestSupport.h"

using namespace engine;
using engine::test::AnimScene;

namespace {

// Idle and Run hold the bone at x = 0 and x = 10; Jump raises it over half a second, then goes back to Idle.
const char* kLocomotion = R"({
  "parameters": [
    {"name": "run", "type": "bool"},
    {"name": "jump", "type": "trigger"},
    {"name": "speed", "type": "float", "default": 1}
  ],
  "clips": [
    {"name": "idle", "loop": true, "length": 1, "tracks": [{"path": "Bone", "position": [[[0, 0]], null, null]}]},
    {"name": "run", "loop": true, "length": 0.5, "tracks": [{"path": "Bone", "position": [[[0, 10]], null, null]}],
     "events": [{"time": 0, "function": "Step", "arg": 1}]},
    {"name": "jump", "tracks": [{"path": "Bone", "position": [null, [[0, 0], [0.5, 5]], null]}]}
  ],
  "layers": [{
    "name": "Base", "defaultState": "Idle",
    "states": [
      {"name": "Idle", "clip": "idle", "transitions": [{"to": "Run", "conditions": [{"parameter": "run"}]}]},
      {"name": "Run", "clip": "run", "speedParameter": "speed",
       "transitions": [{"to": "Idle", "conditions": [{"parameter": "run", "mode": "false"}]}]},
      {"name": "Jump", "clip": "jump", "transitions": [{"to": "Idle", "exitTime": 1}]}
    ],
    "anyState": [{"to": "Jump", "conditions": [{"parameter": "jump"}]}]
  }]
})";

// TEST_F derives each test from this class, so the bodies reach In and the inherited scene, bone
// and recorder by bare name.
class Animation : public AnimScene {
protected:
    // During a fade the current state is still the one being left, so In turns true for the
    // destination once the fade has finished.
    bool In(Animator& a, const char* state, int layer = 0) {
        return a.GetCurrentStateInfo(layer).IsName(state);
    }
};

}  // namespace

TEST_F(Animation, TransitionsFollowParametersAndTriggersAreConsumed) {
    Animator& a = MakeAnimated(kLocomotion);
    Run(1);
    EXPECT_TRUE(In(a, "Idle"));
    // The transition has no duration, so a single frame both switches the state and writes its
    // pose: x already reads 10 after Run(1).
    a.SetBool("run", true);
    Run(1);
    EXPECT_TRUE(In(a, "Run"));
    EXPECT_EQ(bone->LocalPosition().x, 10);
    // The parameter was set by name above and is cleared by hash here; both overloads have to
    // reach the same value.
    a.SetBool(Animator::StringToHash("run"), false);
    Run(1);
    EXPECT_TRUE(In(a, "Idle"));

    // The any-state jump takes the trigger; the jump plays out by its exit time and does not repeat.
    a.SetTrigger("jump");
    // This frame enters Jump at clip time 0, so the frames run from here on give the clip time
    // directly.
    Run(1);
    EXPECT_TRUE(In(a, "Jump"));
    EXPECT_FALSE(a.IsTriggerSet(Animator::StringToHash("jump")));
    Run(7);  // 7/16 s of a 1/2 s clip
    EXPECT_TRUE(In(a, "Jump"));
    // Seven eighths of the way from 0 to 5 is 4.375.
    EXPECT_NEAR(bone->LocalPosition().y, 5 * 7 / 8.0f, 1e-4f);
    // The eighth frame brings the clip to 8/16 s, normalized time 1. That is the exit time, and
    // with no condition to wait for, the state goes back to Idle in the same frame.
    Run(1);
    EXPECT_TRUE(In(a, "Idle"));
    // If the trigger had survived the first jump, the any-state transition would take it again
    // within these frames.
    Run(3);
    EXPECT_TRUE(In(a, "Idle"));

    // A trigger set while no transition can take it waits; reset, it is gone.
    a.SetTrigger("jump");
    Run(1);
    a.SetTrigger("jump");  // in Jump now: the any-state transition does not restart the state it is in
    Run(2);
    EXPECT_TRUE(a.IsTriggerSet(Animator::StringToHash("jump")));
    // Without the reset, the waiting trigger would start a second jump as soon as Jump gave way to
    // Idle.
    a.ResetTrigger("jump");
    // Two frames of the jump have passed already, so eight more reach its end at the eighth frame
    // and leave two spare frames in Idle.
    Run(8);
    EXPECT_TRUE(In(a, "Idle"));
    Run(2);
    EXPECT_TRUE(In(a, "Idle"));

    // Unknown parameters and parameters of another kind are ignored.
    a.SetFloat("run", 3);
    a.SetBool("nothing", true);
    // The bool was last set to false, so a float write of 3 that got through could show up here as
    // true.
    EXPECT_FALSE(a.GetBool(Animator::StringToHash("run")));
    EXPECT_FALSE(a.HasParameter(Animator::StringToHash("nothing")));
}

TEST_F(Animation, ConditionsCompareNumbersAndFlags) {
    // One float field holds the value for the three parameter kinds and is converted when it is
    // set: cast for int, compared with zero for bool. The rows that sit exactly on the threshold
    // pin greater and less as strict: 2 is neither greater nor less than 2, and 0.5 is neither
    // against 0.5. The float rows use quarters, which binary floats hold exactly, so rounding
    // cannot decide a case.
    struct Case {
        const char* type;
        const char* mode;
        const char* threshold;  // JSON, or "" for none
        float value;
        bool moves;
    } cases[] = {
        {"int", "greater", "2", 3, true},
        {"int", "greater", "2", 2, false},
        {"int", "less", "2", 1, true},
        {"int", "less", "2", 2, false},
        {"int", "equals", "2", 2, true},
        {"int", "equals", "2", 3, false},
        {"int", "notEquals", "2", 3, true},
        {"int", "notEquals", "2", 2, false},
        {"float", "greater", "0.5", 0.75f, true},
        {"float", "greater", "0.5", 0.5f, false},
        {"float", "less", "0.5", 0.25f, true},
        {"float", "less", "0.5", 0.5f, false},
        {"bool", "true", "", 1, true},
        {"bool", "true", "", 0, false},
        {"bool", "false", "", 0, true},
        {"bool", "false", "", 1, false},
    };
    for (const Case& c : cases) {
        // The threshold is pasted in as raw JSON, so 2 stays an integer in the text and 0.5 a
        // float. For the first row the condition gets mode "greater" and value 2.
        const std::string value = *c.threshold ? std::string(", \"value\": ") + c.threshold : "";
        const std::string json = std::string(R"({"parameters": [{"name": "p", "type": ")") + c.type +
                                 R"("}], "layers": [{"name": "L", "states": [
            {"name": "A", "transitions": [{"to": "B", "conditions": [{"parameter": "p", "mode": ")" +
                                 c.mode + "\"" + value + R"(}]}]}, {"name": "B"}]}]})";
        Animator& a = MakeAnimated(json);
        const int p = Animator::StringToHash("p");
        // The setter has to match the declared kind, since a write of another kind is ignored and
        // would leave the default in place.
        if (std::string(c.type) == "int") a.SetInteger(p, static_cast<int>(c.value));
        if (std::string(c.type) == "float") a.SetFloat(p, c.value);
        if (std::string(c.type) == "bool") a.SetBool(p, c.value != 0);
        // A has no clip and its transition has neither duration nor exit time, so the condition
        // alone decides, and one frame is enough to see it.
        Run(1);
        EXPECT_EQ(In(a, "B"), c.moves)
            << c.type << " " << c.mode << " " << c.threshold << " with " << c.value;
        // The scene is shared by the whole loop; destroying the rig keeps earlier cases from being
        // stepped along with later ones.
        scene.Destroy(a.Owner());
    }
}

TEST_F(Animation, CrossFadeBlendsByElapsedTimeAndFadesUnanimatedValuesToRest) {
    // A: x 0, yaw 0, scale 2. B: x 10, yaw 90, scale not animated (its rest is 1).
    Animator& a = MakeAnimated(R"({
      "parameters": [{"name": "go", "type": "trigger"}],
      "clips": [
        {"name": "a", "loop": true, "tracks": [
          {"path": "Bone", "position": [[[0, 0]], null, null]},
          {"path": "Bone", "rotation": [null, [[0, 0]], null]},
          {"path": "Bone", "scale": [[[0, 2]], [[0, 2]], [[0, 2]]]}]},
        {"name": "b", "loop": true, "tracks": [
          {"path": "Bone", "position": [[[0, 10]], null, null]},
          {"path": "Bone", "rotation": [null, [[0, 90]], null]}]}
      ],
      "layers": [{"name": "Base", "states": [
        {"name": "A", "clip": "a", "transitions": [{"to": "B", "duration": 0.5, "conditions": [{"parameter": "go"}]}]},
        {"name": "B", "clip": "b"}]}]
    })");
    Run(1);
    // The bone rests at scale 1, so a 2 here shows that clip A has been applied before the fade
    // starts.
    EXPECT_EQ(bone->LocalScale().x, 2);
    a.SetTrigger("go");
    // The frame that takes the trigger sets the fade's elapsed time to zero, which gives B a
    // weight of 0; the loop below counts from there.
    Run(1);  // the fade starts: nothing of B yet
    EXPECT_TRUE(a.IsInTransition(0));
    EXPECT_TRUE(a.GetNextStateInfo(0).IsName("B"));
    EXPECT_NEAR(bone->LocalPosition().x, 0, 1e-5f);
    for (int k = 1; k <= 7; ++k) {
        Run(1);
        // The fade lasts 0.5 s, or eight frames, so B's weight grows by 1/8 per frame. At k = 4 it
        // is 0.5: x is 5, yaw is 45, and scale is 2 + (1 - 2) * 0.5 = 1.5. Scale moves toward the
        // rest value 1 because B has no scale track; holding A's 2 or snapping to 1 would both
        // fail here.
        const float w = k / 8.0f;
        EXPECT_NEAR(bone->LocalPosition().x, 10 * w, 1e-4f) << k;
        EXPECT_NEAR(bone->LocalScale().y, 2 + (1 - 2) * w, 1e-4f) << k;
        EXPECT_TRUE(a.IsInTransition(0)) << k;
        // The source state stays current up to the last fade frame, and the destination is
        // reported as the next state in the meantime.
        EXPECT_TRUE(a.GetCurrentStateInfo(0).IsName("A")) << k;
        if (k == 4) {
            EXPECT_NEAR(bone->LocalEulerAngles().y, 45, 0.01f);
        }
    }
    // The eighth frame completes the half second: B becomes current and the pose is B's alone,
    // with scale fully back at rest.
    Run(1);
    EXPECT_FALSE(a.IsInTransition(0));
    EXPECT_TRUE(a.GetCurrentStateInfo(0).IsName("B"));
    EXPECT_NEAR(bone->LocalPosition().x, 10, 1e-5f);
    EXPECT_NEAR(bone->LocalScale().z, 1, 1e-5f);
    EXPECT_NEAR(bone->LocalEulerAngles().y, 90, 0.01f);
    // With no fade running there is no next state, which is reported as a name hash of 0.
    EXPECT_EQ(a.GetNextStateInfo(0).nameHash, 0);
}

TEST_F(Animation, EventsFireOncePerPassWhateverTheFrameTime) {
    // A quarter-second loop with events at its start and middle, played for exactly two seconds.
    const char* json = R"({"clips": [{"name": "c", "loop": true, "length": 0.25,
        "events": [{"time": 0, "function": "Step", "arg": 0}, {"time": 0.125, "function": "Hit"}]}],
      "layers": [{"name": "L", "states": [{"name": "S", "clip": "c"}]}]})";
    // The longest frame below is 2 s, so the limit on a frame's time has to be at least that, or
    // the clip would play for less than two seconds.
    Time::SetMaxDeltaTime(2);
    // These frame times are powers of two, so they divide two seconds evenly and add up without
    // rounding: 32 frames at 1/16 s down to one at 2 s. The total lands exactly on 2.0, which is
    // what brings in the ninth start event; a step such as 0.1 could miss it.
    for (float dt : {1 / 16.0f, 1 / 8.0f, 0.25f, 0.5f, 1.0f, 2.0f}) {
        Animator& a = MakeAnimated(json);
        Run(static_cast<int>(2 / dt), dt);
        // Passes start at 0, 0.25, ..., 2.0 (nine) and reach their middles eight times.
        EXPECT_EQ(recorder->Count("Step0"), 9) << "dt " << dt;
        EXPECT_EQ(recorder->Count("Hit"), 8) << "dt " << dt;
        // One frame of 1 s covers four passes, so its events have to come out interleaved (start,
        // middle, start) and not grouped by event. rfind with position 0 tests for a prefix, which
        // leaves the rest of the recorded text free.
        if (dt == 1.0f) {
            ASSERT_GE(recorder->calls.size(), 3u);
            EXPECT_EQ(recorder->calls[0].rfind("Step0", 0), 0u);  // in pass order inside one frame
            EXPECT_EQ(recorder->calls[1].rfind("Hit", 0), 0u);
            EXPECT_EQ(recorder->calls[2].rfind("Step0", 0), 0u);
        }
        scene.Destroy(a.Owner());
        Run(1, 0);
    }
}

TEST_F(Animation, EventsOfBothStatesFireDuringACrossFade) {
    Animator& a = MakeAnimated(R"({
      "parameters": [{"name": "go", "type": "trigger"}],
      "clips": [
        {"name": "a", "loop": true, "length": 0.5, "events": [{"time": 0.25, "function": "Hit"}]},
        {"name": "b", "length": 1, "events": [{"time": 0, "function": "Say", "arg": "b starts"},
                                             {"time": 1, "function": "Say", "arg": "b ends"}]}
      ],
      "layers": [{"name": "L", "states": [
        {"name": "A", "clip": "a", "transitions": [{"to": "B", "duration": 0.5, "conditions": [{"parameter": "go"}]}]},
        {"name": "B", "clip": "b"}]}]
    })");
    Run(2);  // A at 1/8 s
    a.SetTrigger("go");
    // The frame that starts the fade still advances A, from 2/16 to 3/16 s, just short of its
    // event at 4/16 s.
    Run(1);  // A at 3/16 s, the fade begins
    EXPECT_EQ(recorder->Count("Hit"), 0);
    // These eight frames are the whole fade. A runs from 3/16 to 11/16 s, passing its event at
    // 4/16 but not the next one at 12/16, so one Hit is right; B runs from 0 to 8/16 s.
    Run(8);  // A passes 1/4 s while fading out; B starts and its start event fires
    EXPECT_EQ(recorder->Count("Hit"), 1);
    EXPECT_EQ(recorder->Count("Say:b starts"), 1);
    EXPECT_FALSE(a.IsInTransition(0));
    // Another 2.5 s would take A past its event five more times if it were still being advanced. B
    // is not looping and reaches 3 s in all, well past its 1 s end.
    Run(40);  // A is gone; B's end fires once although B stays past its end
    EXPECT_EQ(recorder->Count("Hit"), 1);
    EXPECT_EQ(recorder->Count("Say:b starts"), 1);
    EXPECT_EQ(recorder->Count("Say:b ends"), 1);
}

TEST_F(Animation, ClipLengthsAndStateInfo) {
    Animator& a = MakeAnimated(kLocomotion);
    ASSERT_EQ(a.Clips().size(), 3u);
    // Idle and run state their lengths in the JSON; jump gives none, so its 0.5 comes from its
    // last key.
    struct Expect {
        const char* name;
        float length;
    } clips[] = {{"idle", 1}, {"run", 0.5f}, {"jump", 0.5f}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(a.Clips()[i]->Name(), clips[i].name);
        EXPECT_FLOAT_EQ(a.Clips()[i]->Length(), clips[i].length);
    }
    a.SetBool("run", true);
    a.SetFloat("speed", 2);  // the run state's speed parameter
    // This frame only enters Run at time 0; the two frames after it are the ones that count toward
    // normalizedTime.
    Run(1);
    Run(2);
    const AnimatorStateInfo info = a.GetCurrentStateInfo(0);
    EXPECT_TRUE(info.IsName("Run"));
    EXPECT_FLOAT_EQ(info.length, 0.5f);
    EXPECT_FLOAT_EQ(info.speed, 2);
    EXPECT_TRUE(info.loop);
    // Two frames of 1/16 s at speed 2 are 0.25 s of clip time, half of the 0.5 s clip.
    EXPECT_FLOAT_EQ(info.normalizedTime, 2 * kDt * 2 / 0.5f);
    // The animator's speed multiplies the state's: 0.5 * 2 = 1. Two more frames therefore add
    // 0.125 s, a quarter of the clip, and bring normalizedTime to 0.75.
    a.SetSpeed(0.5f);
    Run(2);
    EXPECT_FLOAT_EQ(a.GetCurrentStateInfo(0).normalizedTime, 0.5f + 2 * kDt * 1 / 0.5f);
    EXPECT_EQ(a.GetCurrentStateInfo(5).nameHash, 0);  // no such layer
}

TEST_F(Animation, PlayByNameRestartsAndCutsAFade) {
    Animator& a = MakeAnimated(kLocomotion);
    // Run goes back to Idle when this flag is false, so it has to be set for Run to stay current
    // over the following frames.
    a.SetBool("run", true);
    a.Play("Run");
    Run(5);
    EXPECT_EQ(recorder->Count("Step1"), 1);  // the run clip's start event
    // Five frames are 5/16 s, 0.625 of the clip. That is inside the first pass, so a second start
    // event can come only from the restart below.
    EXPECT_FLOAT_EQ(a.GetCurrentStateInfo(0).normalizedTime, 5 * kDt / 0.5f);
    a.Play("Run");  // playing the state that plays restarts it
    // The restart shows at once, before another frame has run.
    EXPECT_FLOAT_EQ(a.GetCurrentStateInfo(0).normalizedTime, 0);
    Run(1);
    EXPECT_EQ(recorder->Count("Step1"), 2);
    EXPECT_FLOAT_EQ(a.GetCurrentStateInfo(0).normalizedTime, kDt / 0.5f);

    // The last argument is the normalized start time. One frame then adds 1/8 of the half-second
    // clip, so y is 5 * 0.625 = 3.125.
    a.Play("Jump", 0, 0.5f);
    Run(1);
    EXPECT_NEAR(bone->LocalPosition().y, 5 * (0.5f + kDt / 0.5f), 1e-4f);

    a.CrossFade("Idle", 1);
    Run(1);
    EXPECT_TRUE(a.IsInTransition(0));
    // Play drops the running fade immediately; no frame is needed for IsInTransition to turn
    // false.
    a.Play("Idle");
    EXPECT_FALSE(a.IsInTransition(0));

    std::vector<std::string> logged;
    // The sink writes to a local vector by reference, so it is removed right after the call. Doing
    // that before the ASSERT matters, because a failed ASSERT returns early and would leave the
    // sink pointing at a dead vector.
    Log::SetSink([&](LogLevel, const std::string& line) { logged.push_back(line); });
    a.Play("Swim");
    Log::SetSink(nullptr);
    // A failed Play leaves the current state as it was and reports the missing name in a single
    // line.
    EXPECT_TRUE(In(a, "Idle"));
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("no state \"Swim\""), std::string::npos) << logged[0];
}

TEST_F(Animation, DisabledAnimatorFreezesThePoseAndFiresNothing) {
    Animator& a = MakeAnimated(kLocomotion);
    a.SetBool("run", true);
    a.Play("Run");
    Run(3);
    const float before = a.GetCurrentStateInfo(0).normalizedTime;
    const int steps = recorder->Count("Step1");
    a.SetEnabled(false);
    // The position differs from what the clips write on every axis, so a single write by the
    // disabled animator would show.
    bone->SetLocalPosition({7, 7, 7});  // something else (a ragdoll) owns the bones now
    Run(16);                            // two passes of the run clip
    EXPECT_EQ(bone->LocalPosition(), Vec3(7, 7, 7));
    EXPECT_EQ(recorder->Count("Step1"), steps);
    EXPECT_FLOAT_EQ(a.GetCurrentStateInfo(0).normalizedTime, before);
    a.SetBool("run", false);  // parameters still take values while disabled
    // The false flag would lead from Run to Idle, but transitions are not looked at while the
    // animator is disabled.
    EXPECT_TRUE(In(a, "Run"));

    a.SetEnabled(true);
    // The flag has to be true again before the next frame, or the first enabled frame would leave
    // for Idle.
    a.SetBool("run", true);
    Run(1);
    EXPECT_EQ(bone->LocalPosition().x, 10);
    // Enabling resumes instead of restarting: the second spent disabled is not caught up, and one
    // frame adds just 1/8 of the clip.
    EXPECT_FLOAT_EQ(a.GetCurrentStateInfo(0).normalizedTime, before + kDt / 0.5f);

    // An inactive object is the same as a disabled animator.
    a.Owner().SetActive(false);
    Run(16);
    EXPECT_FLOAT_EQ(a.GetCurrentStateInfo(0).normalizedTime, before + kDt / 0.5f);
}

TEST_F(Animation, UpperLayersOverrideOnlyWhatTheyAnimateByTheirWeight) {
    Animator& a = MakeAnimated(R"({
      "clips": [
        {"name": "body", "tracks": [{"path": "Bone", "position": [[[0, 1]], null, null]},
                                    {"path": "Bone/Arm", "position": [[[0, 1]], null, null]}]},
        {"name": "wave", "tracks": [{"path": "Bone/Arm", "position": [[[0, 3]], null, null]}]}
      ],
      "layers": [{"name": "Base", "states": [{"name": "Body", "clip": "body"}]},
                 {"name": "Arms", "weight": 0.5, "states": [{"name": "Wave", "clip": "wave"}]}]
    })");
    Node& arm = scene.CreateObject("Arm", bone).GetNode();
    // Arm is created after MakeAnimated has set up the rig, so the animator has to look its track
    // paths up again before "Bone/Arm" can be driven.
    a.Rebind();
    Run(1);
    EXPECT_FLOAT_EQ(bone->LocalPosition().x, 1);
    // The upper layer mixes over the base by its weight: 1 + (3 - 1) * 0.5 = 2. Bone keeps the
    // base value because the wave clip has no track for it.
    EXPECT_FLOAT_EQ(arm.LocalPosition().x, 2);
    a.SetLayerWeight(1, 1);
    Run(1);
    EXPECT_FLOAT_EQ(arm.LocalPosition().x, 3);
    a.SetLayerWeight(1, 0);
    Run(1);
    EXPECT_FLOAT_EQ(arm.LocalPosition().x, 1);
    EXPECT_FLOAT_EQ(a.GetLayerWeight(0), 1);
    EXPECT_EQ(a.LayerCount(), 2);
}

TEST_F(Animation, SystemAddedLaterPicksUpLiveAnimators) {
    // A separate scene is used because it must start without an AnimationSystem.
    Scene other;
    SceneObject& o = other.CreateObject("rig");
    Node& b = other.CreateObject("Bone", &o.GetNode()).GetNode();
    Animator& a = o.AddComponent<Animator>();
    a.SetController(test::ControllerFromJson(kLocomotion));
    a.SetBool("run", true);
    a.Play("Run");
    other.Frame(kDt);
    EXPECT_EQ(b.LocalPosition().x, 0);  // no animation step in this scene yet
    // Of adds the system on the first call and returns the same one on the next. The animator was
    // already live by then, so the system has to find it instead of waiting for it to register.
    AnimationSystem& system = AnimationSystem::Of(other);
    EXPECT_EQ(&AnimationSystem::Of(other), &system);
    EXPECT_EQ(system.AnimatorCount(), 1u);
    other.Frame(kDt);
    EXPECT_EQ(b.LocalPosition().x, 10);
}

TEST_F(Animation, SpawnedCopiesShareTheControllerAndStartFresh) {
    ASSERT_NE(Registry::Find("Animator"), nullptr);
    ASSERT_NE(Registry::Find("ClipPlayer"), nullptr);
    std::vector<std::string> fields;
    // The list is compared in order, so adding, renaming or reordering a registered field needs a
    // change here. Parameters and the current state are not among the fields, which fits the copy
    // starting fresh below.
    for (const auto& f : Registry::Find("Animator")->fields)
        fields.push_back(f.name);
    EXPECT_EQ(fields, (std::vector<std::string>{"_controller", "_speed", "_leftArm", "_rightArm"}));

    Animator& a = MakeAnimated(kLocomotion);
    a.SetBool("run", true);
    Run(2);
    // By now the source is in Run with its flag set. A copy that took over runtime state would
    // also be in Run and have its bone at x = 10.
    SceneObject& copy = scene.Spawn(a.Owner());
    Animator* b = copy.GetComponent<Animator>();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Controller(), a.Controller());
    EXPECT_FALSE(b->GetBool(Animator::StringToHash("run")));
    Run(1);
    EXPECT_TRUE(b->GetCurrentStateInfo(0).IsName("Idle"));
    EXPECT_TRUE(a.GetCurrentStateInfo(0).IsName("Run"));
    EXPECT_EQ(copy.GetNode().Find("Bone")->LocalPosition().x, 0);
}

TEST_F(Animation, RotationTracksFollowTheEngineEulerConvention) {
    const Vec3 angles[] = {{30, 0, 0},     {0, 45, 0},      {0, 0, 60},
                           {20, -70, 110}, {-85, 160, -20}, {350, 10, 185}};
    for (const Vec3& e : angles) {
        // A track holds one list of keys per axis; with a single key at time 0 on each, the clip
        // is a constant pose.
        Json clip = {{"name", "pose"},
                     {"tracks", {{{"path", "Bone"}, {"rotation", {{{0, e.x}}, {{0, e.y}}, {{0, e.z}}}}}}}};
        Json controller = {{"clips", {clip}},
                           {"layers", {{{"name", "L"}, {"states", {{{"name", "S"}, {"clip", "pose"}}}}}}}};
        Animator& a = MakeAnimated(controller.dump());
        Run(1);
        // Rotations are compared as quaternions because different angles can describe the same
        // turn: 350 and -10 degrees are one example from this table.
        EXPECT_LT(AngleBetween(bone->LocalRotation(), EulerToQuat(e)), 0.01f)
            << e.x << ", " << e.y << ", " << e.z;
        scene.Destroy(a.Owner());
    }
}

TEST_F(Animation, LoopingExitTimesComeRoundEveryPassAndOffsetsStartTheDestinationLater) {
    // A loops over one second and may leave half-way through a pass once "go" is set; B starts half-way in.
    Animator& a = MakeAnimated(R"({
      "parameters": [{"name": "go", "type": "bool"}],
      "clips": [{"name": "a", "loop": true, "length": 1}, {"name": "b", "length": 2}],
      "layers": [{"name": "L", "states": [
        {"name": "A", "clip": "a", "transitions": [{"to": "B", "exitTime": 0.5, "offset": 0.5,
                                                      "conditions": [{"parameter": "go"}]}]},
        {"name": "B", "clip": "b"}]}]
    })");
    // A is the default state and advances from the first frame, so 20 frames put it at 1.25 s,
    // with the flag still unset when 0.5 s went by.
    Run(20);  // 1.25 s: past this pass's exit point
    a.SetBool("go", true);
    // 23 frames are 1.4375 s, still short of 1.5. If an exit time that had passed stayed open for
    // the rest of the pass, A would have left already.
    Run(3);
    EXPECT_TRUE(In(a, "A"));
    Run(1);  // 1.5 s: the exit point of the second pass
    EXPECT_TRUE(In(a, "B"));
    // The offset is a fraction of B's length, and the frame that takes the transition does not
    // advance B beyond it.
    EXPECT_FLOAT_EQ(a.GetCurrentStateInfo(0).normalizedTime, 0.5f);

    // An event that reaches no method is reported once, not once per pass.
    Animator& b = MakeAnimated(R"({"clips": [{"name": "c", "loop": true, "length": 0.125,
        "events": [{"time": 0, "function": "Missing"}]}], "layers": [{"name": "L", "states": [{"name": "S", "clip": "c"}]}]})",
                               "quiet");
    std::vector<std::string> logged;
    Log::SetSink([&](LogLevel, const std::string& line) { logged.push_back(line); });
    // Half a second starts the 0.125 s clip five times, at 0, 0.125, 0.25, 0.375 and 0.5, yet one
    // line is expected.
    Run(8);
    Log::SetSink(nullptr);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("event \"Missing\" of clip 'c' at 0 s reached no method on 'quiet'"),
              std::string::npos)
        << logged[0];
    EXPECT_TRUE(b.IsLive());
}
