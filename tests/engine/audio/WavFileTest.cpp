/*
 * Builds WAVE files byte by byte in memory and hands them to ParseWav, so that a test can bend a
 * single header field. U16 and U32 write the numbers, and Wav puts the chunks together with sizes
 * that match. A good file must come back as mono 16-bit samples, and a bad one as null with an
 * error that starts with the file's name.
 */
#include "engine/audio/WavFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
namespace {

std::string U32(std::uint32_t v) {
    // Lowest byte first, as RIFF requires: 16000 is 0x3E80 and becomes 80 3E 00 00. The braces
    // build the string from single characters, so zero bytes are kept.
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
}
std::string U16(std::uint16_t v) {
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8)};
}

// A WAVE file of `samples` (interleaved when stereo) with an optional chunk before the format.
std::string Wav(const std::vector<std::int16_t>& samples, int channels = 1, int bits = 16, int format = 1,
                const std::string& before = "") {
    std::string data;
    for (std::int16_t s : samples)
        data += U16(static_cast<std::uint16_t>(s));
    // The 16 is the size of the fields after it: 2 + 2 + 4 + 4 + 2 + 2. The byte rate and frame
    // size assume 2-byte samples whatever `bits` says, so the 8-bit case differs in that one
    // field.
    const std::string fmt = "fmt " + U32(16) + U16(static_cast<std::uint16_t>(format)) +
                            U16(static_cast<std::uint16_t>(channels)) + U32(16000) + U32(32000 * channels) +
                            U16(static_cast<std::uint16_t>(2 * channels)) +
                            U16(static_cast<std::uint16_t>(bits));
    const std::string body =
        "WAVE" + before + fmt + "data" + U32(static_cast<std::uint32_t>(data.size())) + data;
    return "RIFF" + U32(static_cast<std::uint32_t>(body.size())) + body;
}

TEST(WavFile, ReadsMonoAndMixesStereoDownPastOtherChunks) {
    std::string error;
    // The LIST chunk declares 3 bytes but takes up 4, because RIFF pads chunks to an even length.
    // A reader that skips only 3 would look for "fmt " one byte too early.
    auto mono =
        ParseWav(Wav({1, -2, 300}, 1, 16, 1, "LIST" + U32(3) + "abc" + std::string(1, '\0')), "a.wav", error);
    ASSERT_NE(mono, nullptr) << error;
    EXPECT_EQ(mono->rate, 16000);
    EXPECT_EQ(mono->samples, (std::vector<std::int16_t>{1, -2, 300}));
    auto stereo = ParseWav(Wav({100, 300, -50, -150}, 2), "b.wav", error);
    ASSERT_NE(stereo, nullptr) << error;
    // Each left and right pair is averaged: (100 + 300) / 2 = 200 and (-50 - 150) / 2 = -100.
    EXPECT_EQ(stereo->samples, (std::vector<std::int16_t>{200, -100}));
}

TEST(WavFile, RefusesWhatItCannotPlayNamingTheFile) {
    const std::string good = Wav({1, 2, 3});
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    };
    // "cut short" drops the last sample while the data chunk still claims 6 bytes; "only a header"
    // keeps just RIFF, the size and WAVE, 12 bytes.
    const Case cases[] = {
        {"not RIFF", "RIFX" + good.substr(4), "not a WAVE file"},
        {"8-bit", Wav({1, 2}, 1, 8), "only 16-bit PCM"},
        {"compressed", Wav({1, 2}, 1, 16, 3), "only 16-bit PCM"},
        {"six channels", Wav({1, 2, 3, 4, 5, 6}, 6), "only mono or stereo"},
        {"cut short", good.substr(0, good.size() - 2), "runs past the end"},
        {"no samples", Wav({}), "holds no samples"},
        {"only a header", good.substr(0, 12), "no data chunk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_EQ(ParseWav(c.bytes, "x.wav", error), nullptr);
        // A result of 0 from rfind with position 0 means that the message starts with this text.
        EXPECT_EQ(error.rfind("x.wav: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    std::string error;
    EXPECT_EQ(ReadWav("/nonexistent/y.wav", error), nullptr);
    EXPECT_NE(error.find("/nonexistent/y.wav"), std::string::npos);
}

}  // namespace
}  // namespace engine
