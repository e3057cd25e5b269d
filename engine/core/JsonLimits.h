#pragma once

// Bounds on what outside JSON may cost us. Data files, scripted input and anything else read from disk can be
// hostile: a value nested a hundred thousand levels deep overflows the stack of every recursive walk over it
// (copies, comparisons, printing), and a value of many megabytes must not be echoed whole into a message.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

/// How deep brackets may nest in a JSON text we read; our own files stay below a dozen levels.
inline constexpr size_t kJsonNestingLimit = 100;

/// Longest value a message quotes; longer ones are cut with "...".
inline constexpr size_t kShownValueLength = 40;

/// Byte offset of the first bracket that opens more than `limit` levels deep in a JSON text (strings are
/// skipped), or nothing when the text stays within the limit.
std::optional<size_t> FindNestingBeyond(std::string_view text, size_t limit = kJsonNestingLimit);

/// The error text for a value nested too deep, naming the limit.
std::string NestingMessage(size_t limit = kJsonNestingLimit);

/// Longest name or path a message quotes as it is.
inline constexpr size_t kShownNameLength = 80;

/// A name or path in double quotes for a message, cut to kShownNameLength bytes (see CutText).
std::string Quoted(std::string_view text, size_t maxLength = kShownNameLength);

/// A text cut to at most `maxLength` bytes ending in "..." when it was longer; never splits a UTF-8 sequence.
std::string CutText(std::string_view text, size_t maxLength = kShownValueLength);

/// The JSON text of a value for a message, at most `maxLength` bytes; builds no more of it than it shows, so
/// a huge or deeply nested value costs no more than a small one.
std::string ShownJson(const nlohmann::ordered_json& value, size_t maxLength = kShownValueLength);
/// The same for the unordered kind of value.
std::string ShownJson(const nlohmann::json& value, size_t maxLength = kShownValueLength);

}  // namespace engine
