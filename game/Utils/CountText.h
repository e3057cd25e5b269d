#pragma once

#include <cstdint>
#include <string>

namespace Custom::Scripts::Utils {

/// A count short enough for a HUD pill: plain digits below 100,000, then "123K", "1.2M", "12.3M", "1.2B".
/// Abbreviations are truncated, never rounded up, so a balance never reads more than it is.
std::string CountText(std::int64_t count);

}  // namespace Custom::Scripts::Utils
