/*
 * Adds one-shot effect voices and a looping music track into mono output, one block per call. Each
 * voice keeps a fractional position in its own sample data and advances it by a step that covers
 * both rate conversion and pitch. Effects are summed first, then music scaled by the gliding duck
 * gain, and the total is clamped. Duck time is counted in output samples, so it passes only while
 * unmuted mixing runs.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// The duck glides in and out over about 60 ms instead of stepping, which would click.
constexpr float kDuckGlideSeconds = 0.06f;
}  // namespace

Mixer::Mixer(int outputRate, int maxVoices)
    : _outputRate(std::max(1, outputRate)), _maxVoices(std::max(1, maxVoices)) {
    // Play evicts before it adds, so the list stays within this capacity and never reallocates.
    _voices.reserve(static_cast<size_t>(_maxVoices));
}

void Mixer::Play(std::shared_ptr<const SampleData> sound, float gain, float pitch) {
    if (!sound || sound->samples.empty() || _muted || gain <= 0.0f) return;
    if (static_cast<int>(_voices.size()) >= _maxVoices) {
        // The voice furthest through its sound is the least missed.
        auto oldest = std::max_element(_voices.begin(), _voices.end(), [](const Voice& a, const Voice& b) {
            // Progress is compared as a fraction: 900 of 1000 samples gives way before 5000 of
            // 10000.
            return a.position / static_cast<double>(a.sound->samples.size()) <
                   b.position / static_cast<double>(b.sound->samples.size());
        });
        _voices.erase(oldest);
    }
    Voice v;
    // A 22050 Hz sound at 44100 Hz output and pitch 2 steps by 1.0. The floor keeps a zero or
    // negative pitch from stalling or reversing the voice.
    v.step = static_cast<double>(sound->rate) / _outputRate * std::max(0.01f, pitch);
    v.gain = gain;
    v.sound = std::move(sound);
    _voices.push_back(std::move(v));
}

void Mixer::SetMusic(std::shared_ptr<const SampleData> music, float gain) {
    _music = Voice{};
    _musicGain = gain;
    if (!music || music->samples.empty()) return;
    _music.step = static_cast<double>(music->rate) / _outputRate;
    _music.sound = std::move(music);
}

void Mixer::Duck(float level, float seconds) {
    _duckTarget = std::clamp(level, 0.0f, 1.0f);
    // Overlapping ducks keep the longer remaining time, while the newest level applies at once.
    _duckLeft = std::max<std::int64_t>(_duckLeft,
                                       static_cast<std::int64_t>(seconds * static_cast<float>(_outputRate)));
}

void Mixer::SetMuted(bool muted) {
    _muted = muted;
    if (muted) _voices.clear();
}

float Mixer::Read(const SampleData& s, double position, bool loop) {
    const size_t n = s.samples.size();
    const auto i = static_cast<size_t>(position);
    const float frac = static_cast<float>(position - static_cast<double>(i));
    const float a = s.samples[i % n];
    // Past the last sample a one-shot fades to silence; a loop joins its start.
    const float b = i + 1 < n ? s.samples[i + 1] : (loop ? s.samples[0] : 0.0f);
    // Position 2.25 gives three quarters of sample 2 plus a quarter of sample 3.
    return (a + (b - a) * frac) / 32768.0f;
}

void Mixer::Mix(std::span<float> out) {
    std::fill(out.begin(), out.end(), 0.0f);
    if (_muted) return;
    for (Voice& v : _voices) {
        const double end = static_cast<double>(v.sound->samples.size());
        for (float& o : out) {
            if (v.position >= end) break;
            o += v.gain * Read(*v.sound, v.position, false);
            v.position += v.step;
        }
    }
    std::erase_if(_voices,
                  [](const Voice& v) { return v.position >= static_cast<double>(v.sound->samples.size()); });
    const float glide = 1.0f / (kDuckGlideSeconds * static_cast<float>(_outputRate));
    const double loop = _music.sound ? static_cast<double>(_music.sound->samples.size()) : 0.0;
    for (float& o : out) {
        const float target = _duckLeft > 0 ? _duckTarget : 1.0f;
        if (_duckLeft > 0) --_duckLeft;
        // At 48000 Hz the gain moves at most 1/2880 per sample, so a dip from 1 to 0.5 takes 1440
        // samples.
        _duckGain += std::clamp(target - _duckGain, -glide, glide);
        if (_music.sound) {
            o += _musicGain * _duckGain * Read(*_music.sound, _music.position, true);
            _music.position += _music.step;
            // Wrapping keeps the fraction, so 100.5 in a 100-sample loop resumes at 0.5, without
            // drift.
            if (_music.position >= loop) _music.position = std::fmod(_music.position, loop);
        }
        o = std::clamp(o, -1.0f, 1.0f);
    }
}

void Mixer::Mix(std::span<std::int16_t> out) {
    _scratch.resize(out.size());
    Mix(std::span<float>(_scratch));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<std::int16_t>(std::lround(_scratch[i] * 32767.0f));
}

}  // namespace engine
