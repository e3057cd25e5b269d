#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/audio/Mixer.h"
#include "engine/audio/SoundBank.h"
#include "engine/data/ErrorSink.h"

namespace engine {

/// Where an assets folder keeps its sound bank; a folder without one plays no sound.
inline constexpr const char* kSoundBankPath = "audio/bank.json";

/// The sound service the game plays through: effects by name from the sound bank, and the music loop.
class Audio {
public:
    virtual ~Audio() = default;
    /// Plays the bank's sound `name` (nothing while sound is off, or when its cooldown holds it back).
    virtual void Play(std::string_view name) = 0;
    /// Starts the music loop from its beginning (it waits while sound is off).
    virtual void PlayMusic() = 0;
    /// The sound switch: off silences effects and music at once, and later plays are dropped.
    virtual void SetEnabled(bool enabled) = 0;
    /// True while sound is on.
    virtual bool Enabled() const = 0;
    /// Holds the output (a hidden page or window) or lets it go on; the game's state is untouched.
    virtual void SetPaused(bool paused) = 0;
    /// A user gesture happened (touch, click, key): where the platform keeps audio blocked until one (a
    /// browser), this is the moment it may start.
    virtual void OnUserGesture() = 0;
};

/// What one request to play came to: whether it is heard, and at what rate and level.
struct SoundPlay {
    bool heard = false;  ///< false: unknown name, sound off, or held back by its cooldown
    float pitch = 1.0f;  ///< playback rate
    float gain = 0.0f;   ///< the bank's volume
    bool duck = false;   ///< the music dips under it
};

/// The real service: decides each play from the bank (cooldowns, quick repeats climbing in pitch), traces
/// what is played, and, once a device is open, mixes it through SDL's audio callback. Without a device
/// (headless runs, machines with no sound) it decides and traces all the same and plays nothing.
class SoundService final : public Audio {
public:
    /// Seconds of game time; cooldowns and quick repeats are measured on it.
    using Clock = std::function<double()>;

    /// Loads the bank `bankPath` and every file it names (relative to the bank's folder); errors name the
    /// file and the sound. Returns null when anything failed.
    static std::unique_ptr<SoundService> Load(const std::string& bankPath, ErrorSink& errors,
                                              Clock clock = {});
    /// A service over an already loaded bank and its decoded sounds by name (tests build them in code).
    SoundService(SoundBank bank, std::map<std::string, std::shared_ptr<const SampleData>> samples,
                 Clock clock = {});
    /// Closes the device.
    ~SoundService() override;
    SoundService(const SoundService&) = delete;
    SoundService& operator=(const SoundService&) = delete;

    /// Opens the default output device; returns an empty string, or one line saying why there is no sound.
    std::string OpenDevice();
    /// True while a device plays.
    bool HasDevice() const { return _device != 0; }

    void Play(std::string_view name) override;
    void PlayMusic() override;
    void SetEnabled(bool enabled) override;
    bool Enabled() const override { return _enabled; }
    void SetPaused(bool paused) override;
    void OnUserGesture() override;

    /// Decides a play and updates the repeat and cooldown memory, without tracing or mixing (Play's core).
    SoundPlay Decide(std::string_view name);
    /// The bank in use.
    const SoundBank& Bank() const { return _bank; }

private:
    struct Recent {
        double lastAsked = -1e9;  // the last play heard
        float lastPitch = 1.0f;
    };
    // Runs `f` on the mixer with the device's callback held off.
    void WithMixer(const std::function<void(Mixer&)>& f);
    static void Callback(void* self, unsigned char* stream, int bytes);

    SoundBank _bank;
    std::map<std::string, std::shared_ptr<const SampleData>> _samples;
    Clock _clock;
    std::map<std::string, Recent, std::less<>> _recent;
    bool _enabled = true;
    bool _musicWanted = false;
    std::unique_ptr<Mixer> _mixer;  // only while a device is open
    unsigned _device = 0;
    bool _audioSubsystem = false;
};

}  // namespace engine
