#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/audio/WavFile.h"

namespace engine {

/// Mixes short effect voices and one looping music track into mono samples at the output rate. It knows no
/// device and no clock but the samples it writes, so the audio callback runs it and tests run it directly.
/// Not locked: the owner serialises calls (the device's lock around the callback).
class Mixer {
public:
    /// A mixer writing `outputRate` samples per second with at most `maxVoices` effects at once.
    Mixer(int outputRate, int maxVoices);

    /// Starts one effect at `gain` and playback rate `pitch` (2 = an octave up and half as long). When every
    /// voice is busy, the one that has played longest gives way.
    void Play(std::shared_ptr<const SampleData> sound, float gain, float pitch);
    /// Sets the music loop (null: none) and its level; it starts from its beginning.
    void SetMusic(std::shared_ptr<const SampleData> music, float gain);
    /// Dips the music to `level` times its gain for `seconds` of output, then lets it come back.
    void Duck(float level, float seconds);
    /// Silences everything at once: effects stop, music holds its place but is not heard until unmuted.
    void SetMuted(bool muted);
    /// True while muted.
    bool Muted() const { return _muted; }

    /// Writes the next `out.size()` samples (overwriting, in [-1, 1]).
    void Mix(std::span<float> out);
    /// The same as 16-bit samples, as the device takes them.
    void Mix(std::span<std::int16_t> out);

    /// Effects sounding now.
    int ActiveVoices() const { return static_cast<int>(_voices.size()); }
    /// The music's current gain, ducking included (lets tests see the dip).
    float MusicGain() const { return _musicGain * _duckGain; }

private:
    struct Voice {
        std::shared_ptr<const SampleData> sound;
        double position = 0.0;  // in the sound's own samples
        double step = 1.0;      // its samples per output sample
        float gain = 1.0f;
    };
    static float Read(const SampleData& s, double position, bool loop);

    int _outputRate;
    int _maxVoices;
    std::vector<Voice> _voices;
    Voice _music;
    float _musicGain = 0.0f;
    float _duckTarget = 1.0f;
    float _duckGain = 1.0f;
    std::int64_t _duckLeft = 0;  // output samples the dip still holds
    bool _muted = false;
    std::vector<float> _scratch;
};

}  // namespace engine
