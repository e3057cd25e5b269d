#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

struct _SDL_GameController;

namespace engine {

/// Impact strengths the game asks for.
enum class HapticKind { Light, Medium };

/// The trace and log name of a kind: "light" or "medium".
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

}  // namespace engine
