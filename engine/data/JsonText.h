#pragma once

// Reading and writing the text of data files. The canonical text is what the writers produce: 2-space
// indent, lists of plain values on one line, short objects of plain values (references, small records) on
// one line, scene objects and components always spread out, UTF-8 as is, a final newline. A canonical file
// read and written again is byte-identical.

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Reflect.h"
#include "engine/data/ErrorSink.h"

namespace engine {

/// Parses a data file; on bad JSON reports "file: line L, column C: what" (and keys given twice in one
/// object) and returns nothing.
std::optional<Json> ParseJson(std::string_view content, const std::string& fileName, ErrorSink& errors);

/// The canonical text of a value (see above).
std::string CanonicalText(const Json& value);

/// A copy of a value with the keys of every object sorted (the canonical form of a field value).
Json SortedKeys(const Json& value);

/// Line and column (both from 1) of a byte offset in a text.
std::pair<size_t, size_t> LineAndColumn(std::string_view content, size_t offset);

/// Reads a whole file; nothing if it cannot be read.
std::optional<std::string> ReadTextFile(const std::string& path);

/// A file's text, or what stopped it being read.
struct FileText {
    std::optional<std::string> text;  ///< the bytes, when they could be read
    std::string problem;              ///< else what is wrong: "file not found", "permission denied", ...
};

/// Reads a whole regular file and says plainly why not when it cannot: missing, not allowed, a folder, a
/// symbolic-link loop, or not a regular file (a pipe would block the game).
FileText ReadFileText(const std::string& path);

/// Writes a file through a temporary file renamed over it, so a failed write never leaves half a file.
bool WriteTextFile(const std::string& path, const std::string& content);

}  // namespace engine
