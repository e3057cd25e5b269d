/*
 * Checks how a JSON description becomes a SoundBank and what is reported when it cannot. The first
 * two tests parse text held in memory: one reads good fields and defaults, the other feeds in one
 * mistake at a time and inspects the ErrorSink. The last goes through SoundService::Load and real
 * files under the asset directory.
 */
#include "engine/audio/SoundBank.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/platform/Audio.h"

namespace engine {
namespace {

TEST(SoundBank, ReadsEveryFieldAndDefaultsTheRest) {
    ErrorSink errors;
    // "coin" sets the optional fields and "tick" only its file, so one parse shows both given
    // values and defaults. Some names differ between JSON and struct: "voices" fills maxVoices,
    // "repeat" fills repeatWindow, and the "pitch" pair is split into pitchLow and pitchHigh.
    const auto bank = SoundBank::Parse(R"({"voices": 6,
        "music": {"file": "m.wav", "volume": 0.4, "duckLevel": 0.2, "duckSeconds": 2},
        "sounds": {"coin": {"file": "c.wav", "volume": 0.5, "pitch": [1, 1.8], "rise": 0.5, "repeat": 0.3,
                            "cooldown": 0.02, "duck": true},
                   "tick": {"file": "t.wav"}}})",
                                       "bank.json", errors);
    ASSERT_TRUE(bank) << errors.Text();
    EXPECT_EQ(bank->maxVoices, 6);
    EXPECT_EQ(bank->music.file, "m.wav");
    EXPECT_FLOAT_EQ(bank->music.duckLevel, 0.2f);
    const SoundEntry& coin = bank->sounds.at("coin");
    EXPECT_EQ(coin.file, "c.wav");
    EXPECT_FLOAT_EQ(coin.pitchHigh, 1.8f);
    EXPECT_FLOAT_EQ(coin.repeatWindow, 0.3f);
    EXPECT_TRUE(coin.duck);
    const SoundEntry& tick = bank->sounds.at("tick");
    EXPECT_FLOAT_EQ(tick.volume, 1.0f);
    EXPECT_FLOAT_EQ(tick.pitchLow, 1.0f);
    EXPECT_FLOAT_EQ(tick.cooldown, 0.0f);
}

TEST(SoundBank, EachMistakeIsReportedNamingTheSoundAndTheField) {
    struct Case {
        const char* name;
        const char* sounds;  // the "sounds" object
        const char* message;
    };
    const Case cases[] = {
        {"no file", R"({"a": {"volume": 1}})", R"(sound "a": "file" is missing)"},
        {"loud", R"({"a": {"file": "a.wav", "volume": 1.5}})", R"(sound "a": "volume" must lie in [0, 1])"},
        {"pitch upside down", R"({"a": {"file": "a.wav", "pitch": [2, 1]}})",
         R"(sound "a": "pitch" must be low <= high)"},
        {"pitch not a pair", R"({"a": {"file": "a.wav", "pitch": 1}})",
         R"(sound "a": "pitch" must be [low, high])"},
        {"misspelt", R"({"a": {"file": "a.wav", "coolDown": 1}})", R"(sound "a": "coolDown" is not a field)"},
        {"duck as number", R"({"a": {"file": "a.wav", "duck": 1}})",
         R"(sound "a": "duck" must be true or false)"},
        {"not an object", R"({"a": "a.wav"})", R"(sound "a" must be an object)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ErrorSink errors;
        // The wrapper has no "voices" or "music", and leaving them out must add no message of its
        // own, since one message is required per row.
        EXPECT_FALSE(SoundBank::Parse(std::string(R"({"sounds": )") + c.sounds + "}", "bank.json", errors));
        // Exactly one: a bad field must not set off a second complaint about the same sound. As an
        // ASSERT it also guards the indexing below.
        ASSERT_EQ(errors.Messages().size(), 1u) << errors.Text();
        // The "bank.json: " in front is the name passed to Parse, not something read from the
        // text.
        EXPECT_NE(errors.Messages()[0].find(std::string("bank.json: ") + c.message), std::string::npos)
            << errors.Messages()[0];
    }
    ErrorSink errors;
    // A missing "sounds" object and text that is not complete JSON each add one message to the
    // same sink, and the second must be reported rather than thrown.
    EXPECT_FALSE(SoundBank::Parse("{}", "bank.json", errors));
    EXPECT_FALSE(SoundBank::Parse("[1", "bank.json", errors));
    EXPECT_EQ(errors.Messages().size(), 2u) << errors.Text();
}

// The shipped bank reads, and every sound file it names is there and decodes.
TEST(SoundBank, TheShippedBankAndItsFilesLoad) {
    ErrorSink errors;
    // SCOOTER_ASSETS must be defined by the build as the path of the asset directory.
    const auto service = SoundService::Load(std::string(SCOOTER_ASSETS) + "/audio/bank.json", errors);
    ASSERT_NE(service, nullptr) << errors.Text();
    // Removing or renaming one of these sounds in the bank fails here, with its name in the
    // output.
    for (const char* name : {"pickup", "gate_kind", "gate_unkind", "hit", "crash", "nitro", "jump", "land",
                             "multiplier", "coin", "win", "lose", "button", "upgrade"})
        EXPECT_TRUE(service->Bank().sounds.contains(name)) << name;
    EXPECT_FALSE(service->Bank().music.file.empty());
}

}  // namespace
}  // namespace engine
