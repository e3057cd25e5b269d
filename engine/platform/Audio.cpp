#include "engine/platform/Audio.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <span>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Trace.h"

namespace engine {
namespace {
constexpr int kOutputRate = 44100;
// About 23 ms at 44.1 kHz: short enough that a pickup lands on its frame, long enough for slow callbacks.
constexpr Uint16 kBufferSamples = 1024;

double Rounded(double v) {
    return std::round(v * 1000.0) / 1000.0;
}
}  // namespace

std::unique_ptr<SoundService> SoundService::Load(const std::string& bankPath, ErrorSink& errors,
                                                 Clock clock) {
    std::optional<SoundBank> bank = SoundBank::Load(bankPath, errors);
    if (!bank) return nullptr;
    const std::filesystem::path folder = std::filesystem::path(bankPath).parent_path();
    std::map<std::string, std::shared_ptr<const SampleData>> samples;
    const size_t mark = errors.Count();
    auto read = [&](const std::string& file) {
        if (samples.contains(file)) return;
        std::string error;
        std::shared_ptr<const SampleData> data = ReadWav((folder / file).string(), error);
        if (!data) errors.Add(bankPath + ": " + error);
        samples.emplace(file, std::move(data));
    };
    for (const auto& [name, entry] : bank->sounds)
        read(entry.file);
    if (!bank->music.file.empty()) read(bank->music.file);
    if (errors.Count() != mark) return nullptr;
    return std::make_unique<SoundService>(std::move(*bank), std::move(samples), std::move(clock));
}

SoundService::SoundService(SoundBank bank, std::map<std::string, std::shared_ptr<const SampleData>> samples,
                           Clock clock)
    : _bank(std::move(bank)), _samples(std::move(samples)), _clock(std::move(clock)) {
    if (!_clock) _clock = [] { return Time::GameTimeExact(); };
}

SoundService::~SoundService() {
    if (_device != 0) SDL_CloseAudioDevice(_device);
    if (_audioSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string SoundService::OpenDevice() {
    if (_device != 0) return {};
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return std::string("no audio: ") + SDL_GetError();
    _audioSubsystem = true;
    SDL_AudioSpec want{};
    want.freq = kOutputRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = kBufferSamples;
    want.callback = &SoundService::Callback;
    want.userdata = this;
    // Whatever the device really runs at, SDL converts our mono 16-bit stream to it (also in a browser).
    SDL_AudioSpec have{};
    _mixer = std::make_unique<Mixer>(kOutputRate, _bank.maxVoices);
    _mixer->SetMuted(!_enabled);
    _device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (_device == 0) {
        _mixer.reset();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        _audioSubsystem = false;
        return std::string("no audio device: ") + SDL_GetError();
    }
    if (_musicWanted) PlayMusic();
    SDL_PauseAudioDevice(_device, 0);
    return {};
}

void SoundService::Callback(void* self, unsigned char* stream, int bytes) {
    auto* service = static_cast<SoundService*>(self);
    service->_mixer->Mix(std::span<std::int16_t>(reinterpret_cast<std::int16_t*>(stream),
                                                 static_cast<size_t>(bytes) / sizeof(std::int16_t)));
}

void SoundService::WithMixer(const std::function<void(Mixer&)>& f) {
    if (_device == 0) return;
    SDL_LockAudioDevice(_device);
    f(*_mixer);
    SDL_UnlockAudioDevice(_device);
}

SoundPlay SoundService::Decide(std::string_view name) {
    SoundPlay play;
    if (!_enabled) return play;
    const auto it = _bank.sounds.find(std::string(name));
    if (it == _bank.sounds.end()) {
        // Components name their sounds in code; a bank without one is a data slip worth one line, not a stop.
        auto [slot, fresh] = _recent.try_emplace(std::string(name));
        if (fresh) Log::Warning("the sound bank has no sound \"", name, "\"");
        return play;
    }
    const SoundEntry& entry = it->second;
    Recent& recent = _recent[it->first];
    const double now = _clock();
    const double since = now - recent.lastAsked;
    if (entry.cooldown > 0.0f && since < entry.cooldown) return play;
    // A quick repeat climbs from the last one heard, so a stream of pickups or coins rises instead of
    // stacking the same note; after a pause the sound starts low again.
    const bool quick = entry.repeatWindow > 0.0f && since <= entry.repeatWindow;
    play.pitch =
        quick ? std::min(entry.pitchHigh, recent.lastPitch * std::exp2(entry.rise / 12.0f)) : entry.pitchLow;
    play.gain = entry.volume;
    play.duck = entry.duck;
    play.heard = true;
    recent.lastAsked = now;
    recent.lastPitch = play.pitch;
    return play;
}

void SoundService::Play(std::string_view name) {
    const SoundPlay play = Decide(name);
    if (!play.heard) return;
    Trace::Instance().Event("sound", {{"name", name}, {"pitch", Rounded(play.pitch)}});
    const auto entry = _bank.sounds.find(std::string(name));
    const std::shared_ptr<const SampleData> sample = _samples[entry->second.file];
    WithMixer([&](Mixer& m) {
        m.Play(sample, play.gain, play.pitch);
        if (play.duck) m.Duck(_bank.music.duckLevel, _bank.music.duckSeconds);
    });
}

void SoundService::PlayMusic() {
    _musicWanted = true;
    if (_bank.music.file.empty()) return;
    const std::shared_ptr<const SampleData> music = _samples[_bank.music.file];
    WithMixer([&](Mixer& m) { m.SetMusic(music, _bank.music.volume); });
}

void SoundService::SetEnabled(bool enabled) {
    _enabled = enabled;
    WithMixer([&](Mixer& m) { m.SetMuted(!enabled); });
}

void SoundService::SetPaused(bool paused) {
    if (_device != 0) SDL_PauseAudioDevice(_device, paused ? 1 : 0);
}

void SoundService::OnUserGesture() {
#ifdef __EMSCRIPTEN__
    // Browsers create the audio context suspended until a gesture; SDL keeps its context on Module.SDL2.
    // The formatter takes JavaScript for C++ and splits its operators ("= = =" does not parse), so it keeps out.
    // clang-format off
    EM_ASM({
        var sdl = Module['SDL2'];
        if (sdl && sdl.audioContext && sdl.audioContext.state === 'suspended') sdl.audioContext.resume();
    });
    // clang-format on
#endif
    SetPaused(false);
}

}  // namespace engine
