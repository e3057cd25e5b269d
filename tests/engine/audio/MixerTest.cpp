/*
 * Plays made-up sounds through a Mixer running at 1000 Hz, so one output sample is one
 * millisecond, and compares the result with sums worked out by hand. Flat supplies constant
 * sounds, whose level does not depend on how far a voice has got. Each MixOut call moves the mixer
 * on by the samples it asks for, so the order of Play, MixOut and the state changes is the
 * timeline of a test.
 */
#include "engine/audio/Mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <vector>

namespace engine {
namespace {

// A constant sound: every sample `level` (of full scale), `count` samples long at `rate`.
std::shared_ptr<const SampleData> Flat(float level, size_t count, int rate = 1000) {
    auto s = std::make_shared<SampleData>();
    s->rate = rate;
    // Rounding to 16 bits shifts levels slightly: 0.1 becomes 3277, which is 0.10001 when divided
    // by 32768. Hence the tolerances in the tests.
    s->samples.assign(count, static_cast<std::int16_t>(std::lround(level * 32767.0f)));
    return s;
}

std::vector<float> MixOut(Mixer& m, size_t n) {
    std::vector<float> out(n);
    m.Mix(std::span<float>(out));
    return out;
}

// Output samples until a one-shot falls silent.
size_t HeardFor(Mixer& m) {
    // 10000 samples leave ample room for the longest case, 200, and run the voice to its end so
    // that it can be freed.
    const std::vector<float> out = MixOut(m, 10000);
    size_t n = 0;
    while (n < out.size() && std::abs(out[n]) > 1e-4f)
        ++n;
    return n;
}

TEST(Mixer, PitchAndRateSetHowLongASoundLasts) {
    struct Case {
        const char* name;
        int soundRate;
        float pitch;
        size_t heard;  // output samples at 1000 Hz for 100 source samples
    };
    const Case cases[] = {
        {"same rate, no pitch", 1000, 1.0f, 100},
        {"an octave up plays in half the time", 1000, 2.0f, 50},
        {"an octave down takes twice as long", 1000, 0.5f, 200},
        {"a sound at half the output rate is stretched, not sped up", 500, 1.0f, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mixer m(1000, 4);
        // A voice moves through its source by pitch * soundRate / 1000 per output sample: at 500
        // Hz and pitch 1 that is 0.5, so 100 source samples last 200.
        m.Play(Flat(0.5f, 100, c.soundRate), 1.0f, c.pitch);
        // The last sample fades toward silence over its last step, so allow one sample either way.
        EXPECT_NEAR(static_cast<double>(HeardFor(m)), static_cast<double>(c.heard), 1.0);
        EXPECT_EQ(m.ActiveVoices(), 0) << "a finished voice is freed";
    }
}

TEST(Mixer, VoicesAddUpAndTheCapDropsTheOneFurthestThrough) {
    Mixer m(1000, 2);
    m.Play(Flat(0.1f, 1000), 1.0f, 1.0f);
    MixOut(m, 500);  // the first voice is half-way through
    m.Play(Flat(0.2f, 1000), 1.0f, 1.0f);
    EXPECT_NEAR(MixOut(m, 1)[0], 0.3f, 1e-3f);
    m.Play(Flat(0.4f, 1000), 1.0f, 1.0f);  // over the cap: the oldest goes
    EXPECT_EQ(m.ActiveVoices(), 2);
    // 0.2 + 0.4 remain. Dropping the second voice would give 0.5, and refusing the new one 0.3.
    EXPECT_NEAR(MixOut(m, 1)[0], 0.6f, 1e-3f);
}

TEST(Mixer, GainScalesAndTheSumIsClippedToFullScale) {
    Mixer m(1000, 8);
    m.Play(Flat(0.5f, 100), 0.5f, 1.0f);
    EXPECT_NEAR(MixOut(m, 1)[0], 0.25f, 1e-3f);
    // Together with the first voice the sum is 0.25 + 4 * 0.9 = 3.85, far past full scale.
    for (int i = 0; i < 4; ++i)
        m.Play(Flat(0.9f, 100), 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(MixOut(m, 1)[0], 1.0f);
    std::vector<std::int16_t> pcm(1);
    m.Mix(std::span<std::int16_t>(pcm));
    EXPECT_EQ(pcm[0], 32767);
}

TEST(Mixer, MusicLoopsWithoutEnd) {
    Mixer m(1000, 2);
    auto ramp = std::make_shared<SampleData>();
    ramp->rate = 1000;
    for (int i = 0; i < 100; ++i)
        ramp->samples.push_back(static_cast<std::int16_t>(i * 100));
    m.SetMusic(ramp, 1.0f);
    const std::vector<float> out = MixOut(m, 350);
    // Comparing samples 100 apart also covers the seams, where a gap or a repeated sample would
    // show.
    for (size_t i = 0; i + 100 < out.size(); ++i)
        ASSERT_FLOAT_EQ(out[i], out[i + 100]) << i;
    // Sample 250 is number 50 of the third pass, with the value 5000.
    EXPECT_NEAR(out[250], 50 * 100 / 32768.0f, 1e-4f);
}

TEST(Mixer, DuckDipsTheMusicThenLetsItBack) {
    Mixer m(1000, 2);
    m.SetMusic(Flat(0.5f, 100), 1.0f);
    m.Duck(0.2f, 0.5f);  // half a second at a fifth
    const std::vector<float> out = MixOut(m, 1500);
    EXPECT_NEAR(out[0], 0.5f, 0.02f) << "the dip glides in, it does not step";
    // 300 ms is inside the half second, with the glide finished: 0.5 * 0.2 = 0.1.
    EXPECT_NEAR(out[300], 0.1f, 1e-3f);
    EXPECT_GT(out[520], out[300]) << "on its way back after the half second";
    EXPECT_NEAR(out[1400], 0.5f, 1e-3f);
    EXPECT_NEAR(m.MusicGain(), 1.0f, 1e-6f);
}

TEST(Mixer, MutedIsSilentAtOnceAndTheMusicComesBackWhereItWas) {
    Mixer m(1000, 4);
    m.SetMusic(Flat(0.25f, 100), 1.0f);
    m.Play(Flat(0.5f, 1000), 1.0f, 1.0f);
    MixOut(m, 10);
    m.SetMuted(true);
    EXPECT_EQ(m.ActiveVoices(), 0) << "effects stop, not pause";
    const std::vector<float> silent = MixOut(m, 200);
    EXPECT_TRUE(std::all_of(silent.begin(), silent.end(), [](float v) { return v == 0.0f; }));
    m.Play(Flat(0.5f, 1000), 1.0f, 1.0f);
    EXPECT_EQ(m.ActiveVoices(), 0) << "a play while muted is dropped";
    m.SetMuted(false);
    // Only the music is left; either effect coming back would raise this to 0.75.
    EXPECT_NEAR(MixOut(m, 1)[0], 0.25f, 1e-3f);
}

}  // namespace
}  // namespace engine
