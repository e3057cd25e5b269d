/*
 * Checks how SoundService decides whether a sound is heard and at what pitch, gain and ducking.
 * Make parses a JSON bank and builds the service on a clock that reads the fixture's `now`; At
 * moves that clock and asks for a decision. Repeats, cooldowns and pauses are thus tested at exact
 * times without waiting. The last test calls Play instead and reads the outcome from the trace
 * file.
 */
#include "engine/platform/Audio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/Trace.h"
#include "tests/engine/platform/ReadLines.h"
#include "tests/engine/platform/TempDir.h"

namespace engine {
namespace {

// A service over a bank given in code, on a clock the test moves.
class SoundServiceTest : public ::testing::Test {
protected:
    // `sounds` is the JSON object of sounds by name; it is wrapped as the "sounds" member of a
    // full bank. Call this before At or any use of `service`.
    void Make(const std::string& sounds) {
        ErrorSink errors;
        std::optional<SoundBank> bank =
            SoundBank::Parse(R"({"sounds": )" + sounds + "}", "bank.json", errors);
        ASSERT_TRUE(bank) << errors.Text();
        auto tone = std::make_shared<SampleData>();
        tone->rate = 16000;
        tone->samples.assign(100, 1000);
        // Keyed by file name, not sound name, so sounds that name the same file share one entry.
        // All files get the same short tone, since the checks concern decisions and not audio
        // content.
        std::map<std::string, std::shared_ptr<const SampleData>> samples;
        for (const auto& [name, entry] : bank->sounds)
            samples[entry.file] = tone;
        // The clock captures `this` and reads `now` when called, so later changes to `now` reach a
        // service already built.
        service =
            std::make_unique<SoundService>(std::move(*bank), std::move(samples), [this] { return now; });
    }
    // The pitch a play at `at` comes to, or 0 when it is not heard.
    float At(double at, const std::string& name) {
        now = at;
        const SoundPlay p = service->Decide(name);
        return p.heard ? p.pitch : 0.0f;
    }

    double now = 0.0;
    std::unique_ptr<SoundService> service;
};

TEST_F(SoundServiceTest, QuickRepeatsClimbAStepEachUpToTheTopAndStartLowAfterAPause) {
    // A rise of 2 is two semitones, a factor of 2^(2/12), about 1.122. Three steps give about
    // 1.414; a fourth would give about 1.587, so the range holds it at 1.5. The play at 0.3 is 0.3
    // after the first but only 0.2 after the previous one, so it still climbs. The gap from 0.5 to
    // 0.9 exceeds 0.2 and resets the pitch.
    Make(R"({"coin": {"file": "c.wav", "pitch": [1, 1.5], "rise": 2, "repeat": 0.2}})");
    const float step = std::exp2(2.0f / 12.0f);
    EXPECT_FLOAT_EQ(At(0.0, "coin"), 1.0f);
    EXPECT_FLOAT_EQ(At(0.1, "coin"), step);
    EXPECT_FLOAT_EQ(At(0.3, "coin"), step * step) << "the window runs from the last play";
    EXPECT_FLOAT_EQ(At(0.4, "coin"), step * step * step);
    EXPECT_FLOAT_EQ(At(0.5, "coin"), 1.5f) << "held at the top of the range";
    EXPECT_FLOAT_EQ(At(0.9, "coin"), 1.0f) << "after a pause it starts low again";
}

TEST_F(SoundServiceTest, CooldownDropsPlaysTooSoonAfterTheLastHeardOne) {
    // At 1.1 only 0.1 has passed, less than 0.15, so the play is dropped. At 1.2 it is 0.2 since
    // the heard play but 0.1 since the dropped one, so being heard shows which of them counts.
    Make(R"({"land": {"file": "l.wav", "cooldown": 0.15}, "tick": {"file": "t.wav"}})");
    EXPECT_EQ(At(1.0, "land"), 1.0f);
    EXPECT_EQ(At(1.1, "land"), 0.0f);
    EXPECT_EQ(At(1.2, "land"), 1.0f) << "a dropped play does not extend the cooldown";
    EXPECT_EQ(At(1.2, "tick"), 1.0f) << "each sound keeps its own cooldown";
    EXPECT_EQ(At(1.2, "tick"), 1.0f) << "no cooldown: the same frame plays twice";
}

TEST_F(SoundServiceTest, SwitchedOffOrUnknownPlaysNothing) {
    Make(R"({"pop": {"file": "p.wav", "volume": 0.4, "duck": true}})");
    service->SetEnabled(false);
    EXPECT_FALSE(service->Enabled());
    EXPECT_EQ(At(0.0, "pop"), 0.0f);
    service->SetEnabled(true);
    now = 0.0;
    // Decide is called directly because At returns the pitch alone and would hide gain and duck.
    const SoundPlay pop = service->Decide("pop");
    EXPECT_TRUE(pop.heard);
    EXPECT_FLOAT_EQ(pop.gain, 0.4f);
    EXPECT_TRUE(pop.duck);
    EXPECT_EQ(At(0.0, "nothing such"), 0.0f);
}

TEST_F(SoundServiceTest, EachSoundHeardIsTracedWithItsPitchAndNoneWhileOff) {
    // A rise of 12 semitones doubles the pitch, so the second play goes from 1 to exactly 2. `now`
    // stays at 0, which keeps both plays inside the repeat window.
    Make(R"({"pop": {"file": "p.wav", "pitch": [1, 2], "rise": 12, "repeat": 1}})");
    test::TempDir dir;
    ASSERT_EQ(Trace::Instance().Open(dir / "trace.jsonl"), "");
    service->Play("pop");
    service->Play("pop");
    service->SetEnabled(false);
    service->Play("pop");
    // The trace instance is shared by the whole program, so it is closed here, before the file is
    // read and before other tests run.
    Trace::Instance().Close();
    std::vector<nlohmann::json> lines;
    for (const std::string& line : test::ReadLines(dir / "trace.jsonl"))
        lines.push_back(nlohmann::json::parse(line));
    // An assertion that stops the test, because the checks below index both lines.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "sound");
    EXPECT_EQ(lines[0]["name"], "pop");
    EXPECT_EQ(lines[0]["pitch"], 1.0);
    EXPECT_EQ(lines[1]["pitch"], 2.0);
}

}  // namespace
}  // namespace engine
