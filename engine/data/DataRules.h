#pragma once

#include <cstddef>
#include <functional>

#include "engine/data/ErrorSink.h"
#include "engine/data/LoadedFile.h"

namespace engine {

/// A check of a loaded scene or template beyond what the loader checks (game code adds its own).
using DataRule = std::function<void(const LoadedFile& file, ErrorSink& errors)>;

/// The rules --check-data runs on every file that loaded.
class DataRules {
public:
    /// Adds a rule; returns a handle for Remove.
    static size_t Add(DataRule rule);
    /// Removes a rule added before.
    static void Remove(size_t handle);
    /// Runs every rule on a file.
    static void Run(const LoadedFile& file, ErrorSink& errors);
};

}  // namespace engine
