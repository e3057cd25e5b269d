#pragma once

#include <string_view>
#include <vector>

namespace engine {

/// Code point drawn in place of a malformed UTF-8 sequence.
inline constexpr char32_t kReplacementChar = 0xFFFD;

/// Decodes UTF-8 text into code points; each malformed, overlong or surrogate sequence becomes one U+FFFD.
std::vector<char32_t> DecodeUtf8(std::string_view text);

}  // namespace engine
