#pragma once

// The data passes of the command line: --check-data and --bake-data.

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/data/ErrorSink.h"
#include "engine/data/ProjectSettings.h"

namespace engine {

/// The scene and template files of an assets folder, relative to it and sorted.
struct DataFiles {
    /// Scene files.
    std::vector<std::string> scenes;
    /// Template files.
    std::vector<std::string> templates;
};

/// Finds the data files: scenes are the files the project lists and every .json under scenes/; templates are
/// every .json under templates/ and any other .json whose top level is {"objects": ...} (project.json and
/// the other subsystems' files are not data files).
DataFiles ListDataFiles(const std::string& assetsDir, const ProjectSettings& project);

/// A check of files the data layer does not read itself (the sound bank): given the assets folder, it adds
/// what it finds wrong to the errors.
using DataCheck = std::function<void(const std::string& assetsDir, ErrorSink& errors)>;

/// Loads the project settings and every scene and template of the folder (nothing is born), checks the
/// required references and runs the DataRules on each file that loaded, then `more`, and prints every error,
/// one per line; returns how many.
int CheckData(const std::string& assetsDir, std::ostream& out, const DataCheck& more = {});

/// The editor pass: loads every scene and template, calls OnEdit on each of their components and writes
/// back the fields that changed, patching the file's own text; a file whose text would not change is not
/// written. Prints each file written and every error; returns the number of errors.
int BakeData(const std::string& assetsDir, std::ostream& out);

}  // namespace engine
