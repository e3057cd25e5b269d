/*
 * Checks gamepad rumble through SDL and pulse haptics through a callback. RumbleFor answers
 * without a device, so its values are first compared kind against kind and later serve as the
 * expected values for what a virtual SDL pad recorded. The pad tests build the haptics object
 * first, skip if it reports itself unavailable, and only then attach the pad. The pulse test needs
 * no SDL, because its durations arrive in a lambda.
 */
#include "engine/platform/Haptics.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace {

TEST(GamepadHaptics, EachKindIsLongerAndStrongerThanTheOneBelow) {
    const Rumble light = GamepadHaptics::RumbleFor(HapticKind::Light);
    EXPECT_GT(light.durationMs, 0u);
    EXPECT_GT(light.highFrequency, 0u) << "a light impact must still be felt";
    const std::pair<HapticKind, HapticKind> steps[] = {{HapticKind::Light, HapticKind::Medium},
                                                       {HapticKind::Medium, HapticKind::Heavy}};
    // Comparing neighbours is enough: Light below Medium and Medium below Heavy also puts Light
    // below Heavy.
    for (const auto& [weaker, stronger] : steps) {
        SCOPED_TRACE(std::string(ToString(weaker)) + " < " + std::string(ToString(stronger)));
        const Rumble a = GamepadHaptics::RumbleFor(weaker);
        const Rumble b = GamepadHaptics::RumbleFor(stronger);
        EXPECT_LT(a.durationMs, b.durationMs);
        // The low motor may tie between two kinds, even at zero, while duration and the high motor
        // must strictly grow.
        EXPECT_LE(a.lowFrequency, b.lowFrequency);
        EXPECT_LT(a.highFrequency, b.highFrequency);
    }
}

TEST(GamepadHaptics, WithoutAPadNothingIsPlayed) {
    GamepadHaptics haptics;
    ASSERT_EQ(SDL_NumJoysticks() > 0 && haptics.IsAvailable(), false) << "test machine has a real pad";
    haptics.Play(HapticKind::Light);
    haptics.Play(HapticKind::Medium);
    EXPECT_FALSE(haptics.LastRumble().has_value());
}

// A virtual pad stands in for a real one; its rumble callback shows what reached the device.
struct VirtualPad {
    std::vector<std::pair<Uint16, Uint16>> rumbles;
    // Stays negative when attaching fails, which the tests assert on and the destructor uses to
    // skip the detach.
    int index = -1;

    explicit VirtualPad(bool canRumble) {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "test pad";
        // SDL keeps this address for the callback, so the pad must not be copied or moved while
        // attached.
        desc.userdata = this;
        // Without this the zeroed descriptor leaves the callback null, which is how a pad without
        // motors is modelled.
        if (canRumble) {
            desc.Rumble = [](void* self, Uint16 low, Uint16 high) {
                static_cast<VirtualPad*>(self)->rumbles.emplace_back(low, high);
                return 0;
            };
        }
        index = SDL_JoystickAttachVirtualEx(&desc);
    }
    ~VirtualPad() {
        if (index >= 0) SDL_JoystickDetachVirtual(index);
    }
};

TEST(GamepadHaptics, RumblesAnAttachedPadDifferentlyPerKind) {
    GamepadHaptics haptics;
    if (!haptics.IsAvailable()) GTEST_SKIP() << "no game-controller support: " << SDL_GetError();
    VirtualPad pad(true);
    ASSERT_GE(pad.index, 0) << SDL_GetError();

    haptics.Play(HapticKind::Light);
    haptics.Play(HapticKind::Medium);
    const Rumble light = GamepadHaptics::RumbleFor(HapticKind::Light);
    const Rumble medium = GamepadHaptics::RumbleFor(HapticKind::Medium);
    // Further callbacks are tolerated; only the first two must match, in the order played.
    ASSERT_GE(pad.rumbles.size(), 2u);
    EXPECT_EQ(pad.rumbles[0], std::make_pair(light.lowFrequency, light.highFrequency));
    EXPECT_EQ(pad.rumbles[1], std::make_pair(medium.lowFrequency, medium.highFrequency));
    ASSERT_TRUE(haptics.LastRumble().has_value());
    // The callback receives no duration, so the length is checked through LastRumble, which holds
    // the latest play.
    EXPECT_EQ(haptics.LastRumble()->durationMs, medium.durationMs);
}

TEST(GamepadHaptics, PadWithoutMotorsGetsNothing) {
    GamepadHaptics haptics;
    if (!haptics.IsAvailable()) GTEST_SKIP() << "no game-controller support: " << SDL_GetError();
    VirtualPad pad(false);
    ASSERT_GE(pad.index, 0) << SDL_GetError();
    haptics.Play(HapticKind::Medium);
    EXPECT_FALSE(haptics.LastRumble().has_value());
}

// Each kind reaches the motor as one pulse, and the kinds are told apart by length alone: a phone's motor
// has no strength setting.
TEST(PulseHaptics, EachKindIsOnePulseOfItsOwnClearlyDifferentLength) {
    std::vector<std::uint32_t> pulses;
    PulseHaptics haptics([&pulses](std::uint32_t ms) { pulses.push_back(ms); });
    haptics.Play(HapticKind::Light);
    haptics.Play(HapticKind::Medium);
    haptics.Play(HapticKind::Heavy);
    haptics.Play(HapticKind::Light);
    ASSERT_EQ(pulses.size(), 4u);
    EXPECT_GT(pulses[0], 0u) << "a light impact must still be felt";
    // The gap is a factor, not a fixed step: a 10 ms light pulse would need at least 20 ms for
    // medium and 40 ms for heavy.
    EXPECT_GE(pulses[1], 2 * pulses[0]) << "medium must feel different, not only a little longer";
    EXPECT_GE(pulses[2], 2 * pulses[1]) << "heavy must feel different from medium";
    // Light after Heavy gives the same length again, so no earlier play leaks into a later one.
    EXPECT_EQ(pulses[3], pulses[0]);
}

}  // namespace
}  // namespace engine
