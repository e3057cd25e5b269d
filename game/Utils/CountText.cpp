#include "game/Utils/CountText.h"

namespace Custom::Scripts::Utils {

namespace {
// Below this, every digit fits the pill.
constexpr std::int64_t kPlainBelow = 100'000;

struct Unit {
    std::int64_t size;
    char suffix;
};
constexpr Unit kUnits[] = {{1'000'000'000, 'B'}, {1'000'000, 'M'}, {1'000, 'K'}};
}  // namespace

std::string CountText(std::int64_t count) {
    // Negative counts keep their sign in front of the same abbreviation; the magnitude is taken unsigned so
    // the lowest value has one too.
    const bool negative = count < 0;
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(count) : count;
    std::string text = negative ? "-" : "";
    if (magnitude < kPlainBelow) return text + std::to_string(magnitude);
    for (const Unit& unit : kUnits) {
        const auto size = static_cast<std::uint64_t>(unit.size);
        if (magnitude < size) continue;
        const std::uint64_t whole = magnitude / size;
        text += std::to_string(whole);
        // One decimal while the whole part is under three digits, and only when it is not zero.
        const std::uint64_t tenth = magnitude % size / (size / 10);
        if (whole < 100 && tenth != 0) text += "." + std::to_string(tenth);
        return text + unit.suffix;
    }
    return text + std::to_string(magnitude);
}

}  // namespace Custom::Scripts::Utils
