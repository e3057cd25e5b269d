#pragma once

// The data check of references the code reads without a test: fields described with RequiredField.

namespace engine {
struct LoadedFile;
class ErrorSink;

/// Reports every reference of a loaded file that a RequiredField (or a field of a record inside one)
/// holds and that is not set. --check-data runs it on every file.
void CheckRequiredRefs(const LoadedFile& file, ErrorSink& errors);

}  // namespace engine
