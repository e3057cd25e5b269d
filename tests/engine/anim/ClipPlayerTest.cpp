/*
 * Plays a single clip through ClipPlayer, with no controller, and checks the bone's height, the
 * event count and the play state. MakePlayer builds the widget and sets the inherited bone and
 * recorder that the tests read after stepping with Run. The clip rises by 1 per second, so while
 * it plays, the height equals the time within the current pass and one frame adds 0.0625.
 */
#include "engine/anim/ClipPlayer.h"

#include <gtest/gtest.h>

#include "tests/engine/anim/AnimTestSupport.h"

using namespace engine;

namespace {

// The bone rises 1 per second for half a second; an event marks the middle.
const char* kRise =
    R"({"name": "rise", "loop": %s, "tracks": [{"path": "Bone", "position": [null, [[0, 0], [0.5, 0.5]], null]}],
  "events": [{"time": 0.25, "function": "Hit"}]})";

// The fixture keeps one widget at a time: another MakePlayer call would redirect bone and recorder
// to the new one.
class ClipPlayers : public test::AnimScene {
protected:
    ClipPlayer& MakePlayer(bool loop, bool playOnEnable = true) {
        char json[512];
        // kRise is a printf format whose %s takes the loop flag, so a literal percent sign added
        // to that JSON would have to be doubled.
        std::snprintf(json, sizeof json, kRise, loop ? "true" : "false");
        SceneObject& o = scene.CreateUnborn("widget");
        bone = &scene.CreateUnborn("Bone", &o.GetNode()).GetNode();
        recorder = &o.AddComponent<test::EventRecorder>();
        ClipPlayer& p = o.AddComponent<ClipPlayer>();
        p.SetClip(test::ClipFromJson(json));
        p.SetPlayOnEnable(playOnEnable);
        // Birth comes last so that the clip and the play-on-enable flag are in place when the
        // player is first enabled.
        scene.Birth(o);
        return p;
    }
    float Height() const { return bone->LocalPosition().y; }
};

}  // namespace

TEST_F(ClipPlayers, PlaysOnceFromEnableAndHoldsTheEnd) {
    ClipPlayer& p = MakePlayer(false);
    EXPECT_TRUE(p.IsPlaying());
    Run(4);
    // Four frames reach 0.25 s exactly, and an event at the very time a frame ends on counts as
    // reached.
    EXPECT_FLOAT_EQ(Height(), 0.25f);
    EXPECT_EQ(recorder->Count("Hit"), 1);
    Run(20);
    EXPECT_FLOAT_EQ(Height(), 0.5f);
    EXPECT_FALSE(p.IsPlaying());
    EXPECT_EQ(recorder->Count("Hit"), 1);

    p.Play();  // again from the start
    Run(2);
    EXPECT_FLOAT_EQ(Height(), 0.125f);
    Run(2);
    EXPECT_EQ(recorder->Count("Hit"), 2);
}

TEST_F(ClipPlayers, LoopsUntilDisabledAndRestartsWhenEnabled) {
    ClipPlayer& p = MakePlayer(true);
    Run(20);  // 1.25 s: two and a half passes
    EXPECT_FLOAT_EQ(Height(), 0.25f);
    // The middles lie at 0.25, 0.75 and 1.25 s, the last one exactly where the 20 frames end.
    EXPECT_EQ(recorder->Count("Hit"), 3);
    EXPECT_TRUE(p.IsPlaying());

    p.SetEnabled(false);
    bone->SetLocalPosition({0, 9, 0});
    Run(8);
    EXPECT_FLOAT_EQ(Height(), 9);  // held: nothing writes
    EXPECT_EQ(recorder->Count("Hit"), 3);

    p.SetEnabled(true);  // enabling starts the clip over
    Run(1);
    // Had the clip resumed from 0.25, the height would be 0.3125; a fresh start gives 0.0625.
    EXPECT_FLOAT_EQ(Height(), 0.0625f);
}

TEST_F(ClipPlayers, WithoutPlayOnEnableItWaitsForPlay) {
    ClipPlayer& p = MakePlayer(true, false);
    bone->SetLocalPosition({0, 3, 0});
    Run(4);
    EXPECT_FALSE(p.IsPlaying());
    EXPECT_FLOAT_EQ(Height(), 3);
    p.Play();
    Run(4);
    EXPECT_FLOAT_EQ(Height(), 0.25f);
    p.Stop();
    Run(4);
    EXPECT_FLOAT_EQ(Height(), 0.25f);
    // Stop keeps both the pose and the time; it does not rewind.
    EXPECT_DOUBLE_EQ(p.Time(), 0.25);
}
