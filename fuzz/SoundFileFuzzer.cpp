// Feeds arbitrary bytes to the readers of sound data: the wave reader (and, when it accepts them, the mixer
// playing them at a few pitches, looped as music too) and the sound bank reader. Each either accepts or
// refuses with one message naming the file; the mixer never reads outside a sound or leaves full scale.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/Mixer.h"
#include "engine/audio/SoundBank.h"
#include "engine/audio/WavFile.h"

namespace {

void Fail(const char* what) {
    std::fputs(what, stderr);
    std::fputc('\n', stderr);
    std::abort();
}

void CheckWav(const std::string& bytes) {
    std::string error;
    const std::shared_ptr<const engine::SampleData> sound = engine::ParseWav(bytes, "fuzz.wav", error);
    if (!sound) {
        if (!error.starts_with("fuzz.wav: ")) Fail("a refused sound must name its file");
        return;
    }
    if (sound->samples.empty() || sound->rate <= 0) Fail("an accepted sound must hold samples at a rate");
    engine::Mixer mixer(44100, 3);
    mixer.SetMusic(sound, 0.5f);
    for (float pitch : {0.25f, 1.0f, 4.0f}) mixer.Play(sound, 1.0f, pitch);
    mixer.Duck(0.3f, 0.01f);
    std::vector<float> out(2048);
    for (int i = 0; i < 4; ++i) {
        mixer.Mix(std::span<float>(out));
        for (float v : out)
            if (!(v >= -1.0f && v <= 1.0f)) Fail("the mix must stay within full scale");
    }
}

void CheckBank(const std::string& bytes) {
    engine::ErrorSink errors;
    const std::optional<engine::SoundBank> bank = engine::SoundBank::Parse(bytes, "fuzz.json", errors);
    if (bank.has_value() == !errors.Empty()) Fail("a bank must be either accepted or refused");
    for (const std::string& e : errors.Messages())
        if (!e.starts_with("fuzz.json")) Fail("a bank error must name its file");
    if (!bank) return;
    if (bank->maxVoices < 1) Fail("a bank must allow a voice");
    for (const auto& [name, entry] : bank->sounds)
        if (entry.file.empty() || entry.pitchLow > entry.pitchHigh || entry.volume < 0.0f || entry.volume > 1.0f)
            Fail("an accepted sound must have a file, an ordered pitch range and a volume in [0, 1]");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CheckWav(bytes);
    CheckBank(bytes);
    return 0;
}
