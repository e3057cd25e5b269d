#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

struct _SDL_GameController;

namespace engine {

/// Impact strengths the game asks for.
enum class HapticKind { Light, Medium, Heavy };

/// The trace and log name of a kind: "light", "medium" or "heavy".
std::string_view ToString(HapticKind kind);

/// The haptic feedback service.
class Haptics {
public:
    virtual ~Haptics() = default;
    /// Plays one impact of `kind`, or nothing where the device cannot.
    virtual void Play(HapticKind kind) = 0;
};

/// One rumble as sent to a pad: motor strengths (0..65535) and how long it lasts.
struct Rumble {
    std::uint16_t lowFrequency = 0;   ///< the heavy motor
    std::uint16_t highFrequency = 0;  ///< the light, buzzing motor
    std::uint32_t durationMs = 0;     ///< length of the pulse
};

/// Haptics as gamepad rumble: the first attached game controller that can rumble gets a short pulse
/// per impact. Without such a pad, or when SDL's controller support cannot start, Play does nothing;
/// there is deliberately no other vibration to fall back on.
class GamepadHaptics final : public Haptics {
public:
    /// The pulse each kind is played as; light is shorter and weaker than medium.
    static Rumble RumbleFor(HapticKind kind);

    /// Starts SDL's game-controller support (a failure leaves haptics silent).
    GamepadHaptics();
    /// Closes the pad and releases the subsystem.
    ~GamepadHaptics() override;
    GamepadHaptics(const GamepadHaptics&) = delete;
    GamepadHaptics& operator=(const GamepadHaptics&) = delete;

    /// Traces the request and rumbles the pad if there is one.
    void Play(HapticKind kind) override;

    /// True when SDL's game-controller subsystem started.
    bool IsAvailable() const { return _subsystemUp; }
    /// The last pulse a pad accepted, if any; lets tests and the inspector see what was felt.
    const std::optional<Rumble>& LastRumble() const { return _lastRumble; }

private:
    _SDL_GameController* FindPad();

    bool _subsystemUp = false;
    _SDL_GameController* _pad = nullptr;
    std::optional<Rumble> _lastRumble;
};

/// Haptics as single vibration pulses of a motor that takes only a length (a phone's browser vibration call):
/// a stronger kind is a clearly longer pulse, so the kinds stay apart on the one motor a phone has.
class PulseHaptics final : public Haptics {
public:
    /// Starts one pulse of the given length in milliseconds.
    using Vibrate = std::function<void(std::uint32_t ms)>;
    /// The pulse length a kind is played as.
    static std::uint32_t PulseMs(HapticKind kind);
    /// Plays through `vibrate`.
    explicit PulseHaptics(Vibrate vibrate) : _vibrate(std::move(vibrate)) {}
    /// Traces the request and starts its pulse.
    void Play(HapticKind kind) override;

private:
    Vibrate _vibrate;
};

}  // namespace engine
