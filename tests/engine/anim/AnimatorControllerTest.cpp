/*
 * Feeds JSON text to LoadController and compares the controller it returns, or the error string it
 * leaves, with what is expected. One rich description, kPerson, serves both the success test and
 * the asset-field test, while the failure test builds a small broken document for each mistake.
 * FakeFiles takes the place of the asset loader, so nested clips come from memory and requests for
 * them can be recorded. The last test sends a loaded controller through ValueTraits Read and
 * Write, whose contexts know assets by keys of the form kind:path.
 */
#include "engine/anim/AnimatorController.h"

#include <gtest/gtest.h>

#include "engine/anim/AnimationAssets.h"
#include "engine/anim/Animator.h"
#include "tests/engine/anim/TestContexts.h"

using namespace engine;

namespace {

// Clip files as a loader would hand them out.
NestedAssetLoader FakeFiles(std::vector<std::string>* requested = nullptr) {
    // The lambda copies only the pointer, so the caller's vector must outlive the loader it is
    // given to.
    return [requested](const std::string& kind, const std::string& path,
                       std::string& error) -> std::shared_ptr<void> {
        // Recording comes before the path is looked at, so requests that fail are listed too.
        if (requested) requested->push_back(kind + ":" + path);
        // The JSON holds no name; the clip is called "run" because that is passed as the second
        // argument, and that is the name the state Ride refers to.
        if (path == "animation/clips/run.json")
            return LoadClip(R"({"loop": true, "length": 0.8})", "run", error);
        // The text set here ends up at the tail of LoadController's own message, after the index
        // and path of the clip, as the missing.json row below expects.
        error = "no such file";
        return nullptr;
    };
}

// The order of entries matters, because the tests check indices: parameters run from apActive 0 to
// speed 3, clips are idle 0, jumpEditable 1 and run 2. Ride stands before Idle on purpose of the
// checks, so that the default state is not index 0 and a transition points forward to a state not
// yet read.
const char* kPerson = R"({
  "parameters": [
    {"name": "apActive", "type": "bool"},
    {"name": "shake", "type": "trigger"},
    {"name": "bodies", "type": "int", "default": 1},
    {"name": "speed", "type": "float", "default": 0.5}
  ],
  "clips": [
    {"name": "idle", "loop": true, "length": 2},
    {"name": "jumpEditable", "length": 0.6},
    "animation/clips/run.json"
  ],
  "layers": [
    {"name": "Base", "defaultState": "Idle", "states": [
      {"name": "Ride", "clip": "run", "speed": 2, "speedParameter": "speed",
       "transitions": [{"to": "Idle", "exitTime": 0.75, "duration": 0.1, "offset": 0.5,
                        "conditions": [{"parameter": "bodies", "mode": "less", "value": 2}]}]},
      {"name": "Idle", "clip": "idle", "loop": false},
      {"name": "Jump", "clip": "jumpEditable"}
    ], "anyState": [{"to": "Jump", "conditions": [{"parameter": "shake"}], "canTransitionToSelf": true}]},
    {"name": "Hands", "weight": 0.25, "ikPass": false, "states": [{"name": "Empty"}]}
  ]
})";

}  // namespace

TEST(AnimatorController, LoadsParametersClipsLayersAndTransitions) {
    std::string error;
    std::vector<std::string> requested;
    auto c = LoadController(kPerson, "person", error, FakeFiles(&requested));
    ASSERT_TRUE(c) << error;
    // Exactly one request is allowed: the two clips written inline must not go through the loader,
    // and the nested one must be asked for once, under the kind "clip".
    EXPECT_EQ(requested, (std::vector<std::string>{"clip:animation/clips/run.json"}));
    EXPECT_EQ(c->Name(), "person");

    ASSERT_EQ(c->Parameters().size(), 4u);
    // Lookups go from the hash of a name to an index into Parameters(); an unknown hash gives -1,
    // as "nope" shows below.
    const AnimatorParameter& bodies = c->Parameters()[c->FindParameter(Animator::StringToHash("bodies"))];
    EXPECT_EQ(bodies.type, ParameterType::Int);
    EXPECT_EQ(bodies.defaultInt, 1);
    EXPECT_EQ(c->FindParameter(Animator::StringToHash("nope")), -1);

    ASSERT_EQ(c->Clips().size(), 3u);
    // Clips keep the order of the list whether they are inline or loaded, so the third entry is
    // index 2.
    EXPECT_EQ(c->FindClip("run"), 2);
    EXPECT_FLOAT_EQ(c->Clips()[2]->Length(), 0.8f);

    ASSERT_EQ(c->Layers().size(), 2u);
    const AnimatorLayer& base = c->Layers()[0];
    // "Idle" is resolved to its position in the layer, which is 1 because Ride is listed first.
    // Falling back to the first state would give 0 and fail.
    EXPECT_EQ(base.defaultState, 1);
    // Base does not mention ikPass, so this checks the default; Hands sets it to false and is
    // checked further down.
    EXPECT_TRUE(base.ikPass);
    const AnimatorState& ride = base.states[0];
    EXPECT_EQ(ride.clip, 2);
    EXPECT_TRUE(ride.loop);             // from the clip
    EXPECT_FALSE(base.states[1].loop);  // the state says otherwise
    // The parameter name is resolved to index 3 and kept beside the fixed speed of 2; neither
    // replaces the other.
    EXPECT_EQ(ride.speedParameter, 3);
    EXPECT_FLOAT_EQ(ride.speed, 2);
    ASSERT_EQ(ride.transitions.size(), 1u);
    const StateTransition& t = ride.transitions[0];
    EXPECT_EQ(t.destination, 1);  // a state listed after its source
    // No field in the JSON says this directly; giving "exitTime" is what turns it on.
    EXPECT_TRUE(t.hasExitTime);
    EXPECT_FLOAT_EQ(t.exitTime, 0.75f);
    EXPECT_FLOAT_EQ(t.duration, 0.1f);
    EXPECT_FLOAT_EQ(t.offset, 0.5f);
    ASSERT_EQ(t.conditions.size(), 1u);
    EXPECT_EQ(t.conditions[0].mode, ConditionMode::Less);
    // The threshold is compared as a float even though "bodies" is an int parameter.
    EXPECT_FLOAT_EQ(t.conditions[0].threshold, 2);
    ASSERT_EQ(base.anyState.size(), 1u);
    EXPECT_TRUE(base.anyState[0].canTransitionToSelf);
    // The condition on "shake" names no mode. A trigger may leave it out and gets If, whereas an
    // int condition without a mode is an error in the next test.
    EXPECT_EQ(base.anyState[0].conditions[0].mode, ConditionMode::If);
    EXPECT_FLOAT_EQ(c->Layers()[1].weight, 0.25f);
    EXPECT_FALSE(c->Layers()[1].ikPass);
    // A state without a clip is legal and holds -1 in place of an index.
    EXPECT_EQ(c->Layers()[1].states[0].clip, -1);
    // The first argument is the layer's index and the result counts within that layer, so Empty is
    // 0 although Base has three states before it.
    EXPECT_EQ(c->FindState(1, Animator::StringToHash("Empty")), 0);
}

TEST(AnimatorController, ReportsBadDataWithItsPath) {
    // A valid "layers" field to paste into documents whose mistake lies elsewhere, so that missing
    // layers cannot be the error reported.
    const std::string layer = R"("layers": [{"name": "L", "states": [{"name": "A"}, {"name": "B"}]}])";
    // Builds a document with states A and B and hangs the given transition on A. An empty
    // parameters string gives an empty list, so a condition can then name a parameter that does
    // not exist.
    auto with = [&](const std::string& parameters, const std::string& transition) {
        return "{\"parameters\": [" + parameters +
               "], \"layers\": [{\"name\": \"L\", \"states\": [{\"name\": \"A\", "
               "\"transitions\": [" +
               transition + "]}, {\"name\": \"B\"}]}]}";
    };
    const std::string flag = R"({"name": "f", "type": "bool"})", count = R"({"name": "n", "type": "int"})";
    struct Case {
        std::string json;
        // A part of the expected message, not all of it: some rows start at "transitions[0]" and
        // leave out the layer and state in front.
        const char* error;
    } cases[] = {
        {"{}", "controller 'bad': missing \"layers\""},
        {"{\"layers\": []}", "layers: needs at least one entry"},
        {"{\"layers\": [{\"name\": \"L\"}]}", "layers[0]: missing \"states\""},
        {"{\"states\": [], " + layer + "}", "states: unknown field"},
        {"{\"parameters\": [{\"name\": \"x\", \"type\": \"vector\"}], " + layer + "}",
         "parameters[0].type: unknown parameter type \"vector\""},
        {"{\"parameters\": [" + flag + ", " + flag + "], " + layer + "}",
         "parameters[1]: a second parameter named \"f\""},
        {"{\"parameters\": [{\"name\": \"t\", \"type\": \"trigger\", \"default\": true}], " + layer + "}",
         "parameters[0]: a trigger has no default"},
        {"{\"parameters\": [{\"name\": \"n\", \"type\": \"int\", \"default\": 0.5}], " + layer + "}",
         "parameters[0].default: expected an integer"},
        {"{\"clips\": [\"animation/clips/missing.json\"], " + layer + "}",
         "clips[0]: cannot load clip 'animation/clips/missing.json': no such file"},
        {"{\"clips\": [{\"loop\": true}], " + layer + "}", "clips[0]: missing \"name\""},
        {"{\"clips\": [{\"name\": \"a\"}, {\"name\": \"a\"}], " + layer + "}",
         "clips[1]: a second clip named \"a\""},
        {"{\"layers\": [{\"name\": \"L\", \"states\": [{\"name\": \"A\"}, {\"name\": \"A\"}]}]}",
         "layers[0].states[1]: a second state named \"A\""},
        {"{\"layers\": [{\"name\": \"L\", \"states\": [{\"name\": \"A\", \"clip\": \"walk\"}]}]}",
         "layers[0].states[0].clip: no clip \"walk\" in this controller"},
        {"{\"layers\": [{\"name\": \"L\", \"defaultState\": \"C\", \"states\": [{\"name\": \"A\"}]}]}",
         "layers[0].defaultState: no state \"C\""},
        {"{\"parameters\": [" + count +
             "], \"layers\": [{\"name\": \"L\", \"states\": [{\"name\": \"A\", "
             "\"speedParameter\": \"n\"}]}]}",
         "layers[0].states[0].speedParameter: no float parameter \"n\""},
        {with("", R"({"to": "C", "exitTime": 1})"), "transitions[0].to: no state \"C\" in layer \"L\""},
        {with("", R"({"to": "B"})"), "transitions[0]: a transition needs conditions or an exit time"},
        {with("", R"({"to": "B", "exitTime": 1, "duration": -1})"), "duration must not be negative"},
        {with("", R"({"to": "B", "exitTime": 1, "offset": 2})"), "offset is a normalized time in [0, 1]"},
        {with("", R"({"to": "B", "exitTime": 1, "canTransitionToSelf": true})"),
         "transitions[0].canTransitionToSelf: unknown field"},
        {with("", R"({"to": "B", "conditions": [{"parameter": "g"}]})"),
         "conditions[0].parameter: no parameter \"g\""},
        {with(flag, R"({"to": "B", "conditions": [{"parameter": "f", "mode": "greater"}]})"),
         "conditions[0].mode: mode \"greater\" does not fit the bool parameter \"f\" (expected true or "
         "false)"},
        {with(count, R"({"to": "B", "conditions": [{"parameter": "n", "mode": "true"}]})"),
         "does not fit the number parameter \"n\""},
        {with(count, R"({"to": "B", "conditions": [{"parameter": "n"}]})"),
         "conditions[0]: missing \"mode\""},
        {with(count, R"({"to": "B", "conditions": [{"parameter": "n", "mode": "less"}]})"),
         "conditions[0]: missing \"value\""},
        {with(flag, R"({"to": "B", "conditions": [{"parameter": "f", "value": 1}]})"),
         "a bool condition takes no value"},
        {"{\"layers\": [{\"name\": \"L\", \"states\": [{\"name\": \"A\"}], \"anyState\": [{\"to\": \"A\", "
         "\"exitTime\": 1}]}]}",
         "layers[0].anyState[0]: an any-state transition has no exit time"},
        {"{\"layers\": [{\"name\": \"L\", \"weight\": 2, \"states\": [{\"name\": \"A\"}]}]}",
         "layers[0]: weight must be in [0, 1]"},
    };
    for (const Case& c : cases) {
        // A fresh string for each row keeps the message of an earlier row from satisfying the
        // search.
        std::string error;
        EXPECT_EQ(LoadController(c.json, "bad", error, FakeFiles()), nullptr) << c.json;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.json << "\n  got: " << error;
    }
    std::string error;
    // The same path loads when FakeFiles is passed, so the failure here comes from leaving out the
    // loader argument.
    EXPECT_EQ(LoadController(R"({"clips": ["animation/clips/run.json"], )" + layer + "}", "bad", error),
              nullptr);
    EXPECT_NE(error.find("no asset loader was given"), std::string::npos) << error;
}

TEST(AnimatorController, AssetFieldsReadAndWritePaths) {
    std::string error;
    std::shared_ptr<const AnimatorController> person = LoadController(kPerson, "person", error, FakeFiles());
    ASSERT_TRUE(person) << error;
    test::CollectingReadContext ctx;
    // The cast shares ownership with person and keeps the same address, which is what lets the
    // pointer comparison below hold.
    ctx.assets["controller:animation/person.json"] = std::const_pointer_cast<AnimatorController>(person);

    std::shared_ptr<const AnimatorController> field;
    // The JSON holds the bare path; the "controller:" in front of the recorded request follows
    // from the type of the field.
    ValueTraits<std::shared_ptr<const AnimatorController>>::Read(field, Json("animation/person.json"), ctx);
    EXPECT_EQ(field, person);
    EXPECT_EQ(ctx.requested, (std::vector<std::string>{"controller:animation/person.json"}));

    test::PathWriteContext w;
    // Write gets the same map, from which the pointer can be turned back into its path, without
    // the kind in front.
    w.assets = ctx.assets;
    EXPECT_EQ(ValueTraits<std::shared_ptr<const AnimatorController>>::Write(field, w),
              Json("animation/person.json"));

    // The field still holds person at this point, so the check shows that null clears a field that
    // was set.
    ValueTraits<std::shared_ptr<const AnimatorController>>::Read(field, Json(nullptr), ctx);
    EXPECT_EQ(field, nullptr);
    EXPECT_EQ(ValueTraits<std::shared_ptr<const AnimatorController>>::Write(field, w), Json(nullptr));
    // Checked before the two bad reads, so the count of 2 further down belongs to them alone.
    EXPECT_TRUE(ctx.errors.empty());

    std::shared_ptr<const AnimationClip> clip;
    // Two different failures: a value of the wrong type, then a well-formed path that the context
    // has no asset for.
    ValueTraits<std::shared_ptr<const AnimationClip>>::Read(clip, Json(3), ctx);
    ValueTraits<std::shared_ptr<const AnimationClip>>::Read(clip, Json("animation/clips/none.json"), ctx);
    ASSERT_EQ(ctx.errors.size(), 2u);
    EXPECT_EQ(ctx.errors[0], "expected the path of an asset, or null, got 3");
    EXPECT_EQ(ctx.errors[1], "no clip 'animation/clips/none.json'");
    EXPECT_EQ(ctx.requested.back(), "clip:animation/clips/none.json");
}
