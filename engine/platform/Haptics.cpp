#include "engine/platform/Haptics.h"

#include <SDL.h>

#include "engine/platform/Trace.h"

namespace engine {

std::string_view ToString(HapticKind kind) {
    switch (kind) {
        case HapticKind::Light:
            return "light";
        case HapticKind::Medium:
            return "medium";
        case HapticKind::Heavy:
            return "heavy";
    }
    return "medium";
}

Rumble GamepadHaptics::RumbleFor(HapticKind kind) {
    // A light impact is a tick of the small motor; a medium one adds the heavy motor and lasts
    // longer, and a heavy one runs both motors at full for longer still, so the kinds stay distinguishable on
    // pads with a single motor too.
    switch (kind) {
        case HapticKind::Light:
            return Rumble{0x0000, 0x5000, 40};
        case HapticKind::Medium:
            return Rumble{0x9000, 0xA000, 90};
        case HapticKind::Heavy:
            return Rumble{0xFFFF, 0xFFFF, 180};
    }
    return Rumble{};
}

GamepadHaptics::GamepadHaptics() {
    _subsystemUp = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

GamepadHaptics::~GamepadHaptics() {
    if (_pad != nullptr) SDL_GameControllerClose(_pad);
    if (_subsystemUp) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

SDL_GameController* GamepadHaptics::FindPad() {
    if (_pad != nullptr && SDL_GameControllerGetAttached(_pad)) return _pad;
    if (_pad != nullptr) SDL_GameControllerClose(_pad);
    _pad = nullptr;
    // Impacts are rare, so looking for a newly plugged pad on each one costs nothing worth caching.
    SDL_GameControllerUpdate();
    for (int i = 0; i < SDL_NumJoysticks() && _pad == nullptr; ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* pad = SDL_GameControllerOpen(i);
        if (pad == nullptr) continue;
        if (SDL_GameControllerHasRumble(pad)) {
            _pad = pad;
        } else {
            SDL_GameControllerClose(pad);
        }
    }
    return _pad;
}

void GamepadHaptics::Play(HapticKind kind) {
    Trace::Instance().Event("haptic", {{"kind", ToString(kind)}});
    if (!_subsystemUp) return;
    SDL_GameController* pad = FindPad();
    if (pad == nullptr) return;
    const Rumble rumble = RumbleFor(kind);
    if (SDL_GameControllerRumble(pad, rumble.lowFrequency, rumble.highFrequency, rumble.durationMs) == 0) {
        _lastRumble = rumble;
    }
}

std::uint32_t PulseHaptics::PulseMs(HapticKind kind) {
    // A phone's motor spins up over roughly 10 ms: a light tick stays near that, a medium impact is long
    // enough to feel as a different thing, not as a stronger tick, and a heavy one is a thump twice as long
    // again.
    switch (kind) {
        case HapticKind::Light:
            return 15;
        case HapticKind::Medium:
            return 45;
        case HapticKind::Heavy:
            return 100;
    }
    return 0;
}

void PulseHaptics::Play(HapticKind kind) {
    Trace::Instance().Event("haptic", {{"kind", ToString(kind)}});
    if (_vibrate) _vibrate(PulseMs(kind));
}

}  // namespace engine
