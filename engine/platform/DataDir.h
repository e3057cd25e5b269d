#pragma once

#include <filesystem>
#include <string>

namespace engine {

/// Folder for saved progress and analytics when none is given: $XDG_DATA_HOME/hop-on, else
/// ~/.local/share/hop-on; empty when neither a usable XDG_DATA_HOME nor a home folder is known.
std::filesystem::path DefaultDataDir();

/// Creates `dir` (with its parents) and proves a file can be created in it. Returns an empty string on
/// success, else one line saying which folder failed and why.
std::string PrepareDataDir(const std::filesystem::path& dir);

/// Makes the data folder's latest writes durable where files live in memory first: the browser build keeps
/// them in the page and copies them to the browser's own storage from here. Elsewhere every write is durable
/// already and this does nothing.
void PersistDataDir();

}  // namespace engine
