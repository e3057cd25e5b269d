/*
 * Checks animation clips from JSON text to values written on scene objects. The first tests load
 * clips, valid and broken, and look at the resulting tracks, events and error text; one builds a
 * clip in code and asks which events lie between two times. The last two run a scene frame by
 * frame, so that clips reach a Lamp component through the property registry, first with a
 * ClipPlayer and then with an Animator that fades between two states. The Lamp properties have to
 * be registered before a clip naming them is loaded, because the loader rejects unknown property
 * names.
 */
#include "engine/anim/AnimationClip.h"

#include <gtest/gtest.h>

#include "engine/anim/AnimatedProperty.h"
#include "tests/engine/anim/AnimTestSupport.h"

using namespace engine;

namespace {

// A lamp with three animatable values: a number, a colour and a flag.
class Lamp : public Component {
public:
    float intensity = 0.25f;
    Color tint{1, 1, 1, 1};
    bool lit = false;
    // Counts writes of the intensity only; the tint and lit setters leave it alone. A steady count
    // shows that a player has stopped writing, which the value alone could not show.
    int writes = 0;
};

// Called again by each test that needs it, so in one process the same three names are registered
// repeatedly. The getters and setters capture nothing and work on whichever Lamp they are handed.
void RegisterLamp() {
    AnimatedProperty::RegisterFloat<Lamp>(
        "Lamp", "intensity", [](const Lamp& l) { return l.intensity; },
        [](Lamp& l, float v) {
            l.intensity = v;
            ++l.writes;
        });
    AnimatedProperty::RegisterColor<Lamp>(
        "Lamp", "tint", [](const Lamp& l) { return l.tint; }, [](Lamp& l, Color c) { l.tint = c; });
    AnimatedProperty::RegisterBool<Lamp>(
        "Lamp", "lit", [](const Lamp& l) { return l.lit; }, [](Lamp& l, bool b) { l.lit = b; });
}

class Clips : public test::AnimScene {
protected:
    // The base SetUp adds the animation step to the scene, without which running frames would not
    // move a clip forward.
    void SetUp() override {
        AnimScene::SetUp();
        RegisterLamp();
    }
};

}  // namespace

TEST(AnimationClip, LoadsTracksEventsAndLength) {
    RegisterLamp();
    // The events are listed out of time order on purpose, and a null in a curve list stands for a
    // channel the clip does not animate.
    auto clip = test::ClipFromJson(R"({
      "name": "wave", "loop": true,
      "tracks": [
        {"path": "Hips", "position": [null, [[0, 0], [0.5, 1]], null]},
        {"path": "Hips/Spine", "rotation": [[[0, 0], [0.75, 30]], null, null]},
        {"path": "", "scale": [[[0, 1]], [[0, 1]], [[0, 1]]]},
        {"path": "Badge", "active": [[0, 1], [0.25, 0]]},
        {"path": "Lamp", "property": "Lamp.tint", "curves": [null, null, [[0, 1], [0.5, 0]], null]}
      ],
      "events": [{"time": 0.5, "function": "Say", "arg": "late"}, {"time": 0.1, "function": "Hit"},
                 {"time": 0.2, "function": "Step", "arg": 2}, {"time": 0.3, "function": "Step", "arg": 1.5},
                 {"time": 0.4, "function": "Step", "arg": true}]
    })");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Name(), "wave");
    EXPECT_TRUE(clip->Loop());
    // No length is given, so it comes from the Hips/Spine key at 0.75; the other tracks end at 0.5
    // or earlier and the latest event is at 0.5.
    EXPECT_FLOAT_EQ(clip->Length(), 0.75f);  // the last key
    ASSERT_EQ(clip->Tracks().size(), 5u);
    EXPECT_EQ(clip->Tracks()[1].kind, TrackKind::Rotation);
    EXPECT_TRUE(clip->Tracks()[0].curves[0].Empty());
    EXPECT_EQ(clip->Tracks()[4].property, AnimatedProperty::Find("Lamp.tint"));
    ASSERT_EQ(clip->Events().size(), 5u);
    EXPECT_EQ(clip->Events()[0].function, "Hit");  // in time order
    // The JSON type of the argument picks the variant's alternative: 2 becomes an int, 1.5 a
    // float, true a bool. std::get throws if another alternative is held, so these lines check the
    // type as well as the value.
    EXPECT_EQ(std::get<int>(clip->Events()[1].arg.value), 2);
    EXPECT_EQ(std::get<float>(clip->Events()[2].arg.value), 1.5f);
    EXPECT_EQ(std::get<bool>(clip->Events()[3].arg.value), true);
    EXPECT_EQ(std::get<std::string>(clip->Events()[4].arg.value), "late");

    // With a length of 0.75, looping wraps both ways: 1.0 - 0.75 = 0.25 and -0.25 + 0.75 = 0.5.
    // Without looping the time is clamped to the range 0 to 0.75.
    EXPECT_FLOAT_EQ(clip->LocalTime(1.0, true), 0.25f);
    EXPECT_FLOAT_EQ(clip->LocalTime(-0.25, true), 0.5f);
    EXPECT_FLOAT_EQ(clip->LocalTime(1.0, false), 0.75f);
    EXPECT_FLOAT_EQ(clip->LocalTime(-1.0, false), 0);

    // A stated length may reach past the last event: 2 is kept although the only event is at 1.5.
    auto fixed = test::ClipFromJson(R"({"length": 2, "events": [{"time": 1.5, "function": "Hit"}]})");
    ASSERT_TRUE(fixed);
    EXPECT_EQ(fixed->Name(), "test");  // the asset's name when the file has none
    EXPECT_FLOAT_EQ(fixed->Length(), 2);
}

TEST(AnimationClip, ReportsEveryProblemWithItsPath) {
    // Without the registration the Lamp.tint case would stop at an unknown property and never
    // reach the check of its curve count.
    RegisterLamp();
    struct Case {
        const char* json;
        // A part of the expected message, searched for anywhere in the text, so a case need not
        // spell out the whole line.
        const char* error;
    } cases[] = {
        {"[1, 2]", "clip 'bad': expected an object"},
        {"{\"lenght\": 1}", "clip 'bad': lenght: unknown field"},
        {"{\"loop\": 1}", "clip 'bad': loop: expected true or false"},
        {"{\"tracks\": [{\"path\": \"A\"}]}", "tracks[0]: a track animates exactly one of"},
        {"{\"tracks\": [{\"path\": \"A\", \"position\": [[[0, 1]]], \"scale\": [null, null, null]}]}",
         "tracks[0]: a track animates exactly one of"},
        {"{\"tracks\": [{\"position\": [null, null, null]}]}", "tracks[0]: missing \"path\""},
        {"{\"tracks\": [{\"path\": \"A\", \"position\": [null, null]}]}",
         "tracks[0].position: expected a list of three curves"},
        {"{\"tracks\": [{\"path\": \"A\", \"rotation\": [null, [[1, 0], [0, 1]], null]}]}",
         "tracks[0].rotation[1][1]: key times must not decrease"},
        {"{\"tracks\": [{\"path\": \"A\", \"property\": \"Lamp.glow\", \"curves\": [null]}]}",
         "tracks[0].property: unknown property \"Lamp.glow\" (known: "},
        {"{\"tracks\": [{\"path\": \"A\", \"property\": \"Lamp.tint\", \"curves\": [null]}]}",
         "tracks[0].curves: expected a list of curves, one per channel"},
        {"{\"tracks\": [{\"path\": \"A\", \"active\": [[0, 1]], \"curves\": []}]}",
         "tracks[0]: \"curves\" belongs to property tracks only"},
        {"{\"tracks\": [{\"path\": \"A\", \"active\": [[0, 1]]}, {\"path\": \"A\", \"active\": [[0, 0]]}]}",
         "tracks[1]: a second track for the same value of \"A\""},
        {"{\"events\": [{\"function\": \"Hit\"}]}", "events[0]: missing \"time\""},
        {"{\"events\": [{\"time\": -1, \"function\": \"Hit\"}]}",
         "events[0]: event time must not be negative"},
        {"{\"events\": [{\"time\": 1, \"function\": \"Hit\", \"arg\": [1]}]}",
         "events[0].arg: expected a bool, number or string"},
        {"{\"length\": 1, \"events\": [{\"time\": 1.5, \"function\": \"Hit\"}]}",
         "event \"Hit\" at 1.500000 s is past the length"},
        {"{\"tracks\": 3", "clip 'bad': not valid JSON"},
        {"{\"length\": 1e400}", "clip 'bad': not valid JSON"},  // beyond a double: out_of_range, not parse_error
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(LoadClip(c.json, "bad", error), nullptr) << c.json;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.json << "\n  got: " << error;
    }
    // The problems of a file become part of one message of the field that names the clip: one line, the
    // first few, then how many more (they once spanned four lines of the game's output).
    std::string error;
    LoadClip(R"({"loop": 3, "tracks": [{"path": "A"}], "events": [{"time": -1, "function": ""}]})", "bad",
             error);
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 0) << error;
    // A position of 0 means the message begins with this text, which also fixes the order: the
    // loop problem comes before the track problem.
    EXPECT_EQ(error.find("clip 'bad': loop: expected true or false, got 3; clip 'bad': tracks[0]: "), 0u)
        << error;
    EXPECT_TRUE(error.ends_with("; and 1 more error")) << error;
}

// Names and keys of a hostile clip can be of any length; its message quotes them cut, as data messages do.
TEST(AnimationClip, HugeNamesAreCutInTheMessage) {
    RegisterLamp();
    const std::string huge(100000, 'q');
    const std::string clips[] = {
        "{\"" + huge + "\": 1}",
        "{\"tracks\": [{\"path\": \"A\", \"property\": \"" + huge + "\", \"curves\": [null]}]}",
    };
    for (const std::string& json : clips) {
        std::string error;
        EXPECT_EQ(LoadClip(json, "bad", error), nullptr);
        // Thirty letters followed directly by the dots prove that the name was cut and that a
        // recognisable piece of it was kept. Both the unknown field and the unknown property take
        // this path.
        EXPECT_NE(error.find(std::string(30, 'q') + "..."), std::string::npos) << error.substr(0, 200);
        EXPECT_LT(error.size(), 600u) << error.substr(0, 200);
    }
}

TEST(AnimationClip, EventsArePassedOncePerPass) {
    // One event sits at time 0 and the other exactly at the length, so in a loop both fall on the
    // same moment, the hardest place to fire each just once.
    AnimationClip clip("c");
    clip.SetLoop(true);
    clip.AddEvent({0, "start", {}});
    clip.AddEvent({0.5f, "end", {}});
    clip.SetLength(0.5f);
    auto passed = [&](double from, double to, bool loop, bool includeFrom) {
        std::string out;
        clip.ForEachEventBetween(from, to, loop, includeFrom,
                                 [&](const ClipEvent& e) { out += e.function + " "; });
        return out;
    };
    // The range excludes its start unless includeFrom is set and includes its end, so consecutive
    // steps share no event. From 0.1 to 1.6 the passes end at 0.5, 1.0 and 1.5, each giving "end"
    // and then the next pass's "start".
    struct Case {
        double from, to;
        bool loop, includeFrom;
        const char* expected;
    } cases[] = {
        {0, 0, true, true, "start "},            // a state just entered fires its start at once
        {0, 0.25, true, false, ""},              // ...and not again on the next step
        {0.25, 0.5, true, false, "end start "},  // a pass ends where the next one starts
        {0.5, 0.75, true, false, ""},
        {0.1, 1.6, true, false, "end start end start end start "},  // three passes in one step
        {0, 2, false, true, "start end "},                          // played once: each event once
        {0.5, 3, false, false, ""},
        {1, 0.5, true, false, ""},  // backwards: nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(passed(c.from, c.to, c.loop, c.includeFrom), c.expected)
            << c.from << " -> " << c.to << (c.loop ? " looping" : " once");
}

TEST_F(Clips, PropertyAndActiveTracksWriteThroughTheRegistry) {
    // Two keys at the same time make a step: lit jumps from 0 to 1 at 0.5 and the badge from 1 to
    // 0. Equal key times are allowed; only decreasing ones are refused.
    auto clip = test::ClipFromJson(R"({"name": "glow", "tracks": [
        {"path": "Lamp", "property": "Lamp.intensity", "curves": [[[0, 0], [1, 1]]]},
        {"path": "Lamp", "property": "Lamp.tint", "curves": [[[0, 1], [1, 0]], null, null, [[0, 1], [1, 0.5]]]},
        {"path": "Lamp", "property": "Lamp.lit", "curves": [[[0, 0, 0, 0], [0.5, 0, 0, 0], [0.5, 1, 0, 0]]]},
        {"path": "Badge", "active": [[0, 1, 0, 0], [0.5, 1, 0, 0], [0.5, 0, 0, 0]]}]})");
    SceneObject& o = scene.CreateObject("sign");
    Lamp& lamp = scene.CreateObject("Lamp", &o.GetNode()).AddComponent<Lamp>();
    // Set before playback so that the green channel, which has no curve, has a value of its own to
    // keep.
    lamp.tint = {0.5f, 0.25f, 0.75f, 1};
    SceneObject& badge = scene.CreateObject("Badge", &o.GetNode());
    ClipPlayer& player = o.AddComponent<ClipPlayer>();
    player.SetClip(clip);
    player.Play();
    // Four frames of 0.0625 s give exactly 0.25 s: red falls from 1 to 0.75, and alpha, on its way
    // to 0.5, is at 0.875.
    Run(4);  // a quarter second
    EXPECT_FLOAT_EQ(lamp.intensity, 0.25f);
    EXPECT_FLOAT_EQ(lamp.tint.r, 0.75f);
    EXPECT_FLOAT_EQ(lamp.tint.g, 0.25f);  // not animated: its rest value
    EXPECT_FLOAT_EQ(lamp.tint.a, 0.875f);
    EXPECT_FALSE(lamp.lit);
    EXPECT_TRUE(badge.ActiveSelf());
    // Now at exactly 0.5 s, where the later of the two keys at that time already counts.
    Run(4);
    EXPECT_TRUE(lamp.lit);
    EXPECT_FALSE(badge.ActiveSelf());
    // Twenty frames in all make 1.25 s, past the clip's length of 1 s.
    Run(12);  // played once: held at the end, then no more writes
    EXPECT_FLOAT_EQ(lamp.intensity, 1);
    EXPECT_FALSE(player.IsPlaying());
    const int writes = lamp.writes;
    Run(3);
    EXPECT_EQ(lamp.writes, writes);

    // A property missing on its object is skipped with a warning; the rest still plays.
    SceneObject& bare = scene.CreateObject("bare");
    // The object matches the track's path but carries no Lamp component. The badge is checked
    // after 0.625 s, past its switch at 0.5.
    scene.CreateObject("Lamp", &bare.GetNode());
    Node& badge2 = scene.CreateObject("Badge", &bare.GetNode()).GetNode();
    ClipPlayer& p2 = bare.AddComponent<ClipPlayer>();
    p2.SetClip(clip);
    p2.Play();
    Run(10);
    EXPECT_FALSE(badge2.Owner().ActiveSelf());
}

TEST_F(Clips, CrossFadesBlendPropertiesToo) {
    // Each clip holds one constant key, 0 or 1, so the blended intensity equals the weight of the
    // Bright state.
    Animator& a = MakeAnimated(R"({
      "parameters": [{"name": "on", "type": "bool"}],
      "clips": [{"name": "dim", "tracks": [{"path": "Bone", "property": "Lamp.intensity", "curves": [[[0, 0]]]}]},
                {"name": "bright", "tracks": [{"path": "Bone", "property": "Lamp.intensity", "curves": [[[0, 1]]]}]}],
      "layers": [{"name": "L", "states": [
        {"name": "Dim", "clip": "dim",
         "transitions": [{"to": "Bright", "duration": 0.25, "conditions": [{"parameter": "on"}]}]},
        {"name": "Bright", "clip": "bright"}]}]
    })");
    // MakeAnimated has already set the controller by the time the Lamp is added, so the animator
    // is rebound to find the new component.
    Lamp& lamp = bone->Owner().AddComponent<Lamp>();
    a.Rebind();
    Run(1);
    EXPECT_FLOAT_EQ(lamp.intensity, 0);
    a.SetBool("on", true);
    // Two frames are 0.125 s of the 0.25 s fade, half way: 0 * 0.5 + 1 * 0.5 = 0.5. The two frames
    // after that complete it.
    Run(3);  // the fade began, then two of its four frames
    EXPECT_FLOAT_EQ(lamp.intensity, 0.5f);
    Run(2);
    EXPECT_FLOAT_EQ(lamp.intensity, 1);
}
