#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Scene.h"
#include "engine/data/Assets.h"
#include "engine/data/ErrorSink.h"
#include "engine/data/LoadedFile.h"

namespace engine {

/// How a scene or template file is loaded.
struct ReadOptions {
    /// A template: exactly one root object.
    bool isTemplate = false;
    /// Start the life cycle of the loaded roots (in file order) once the whole file loaded.
    bool birth = true;
    /// Run the data rules (required references and the registered rules) before anything is born; a fault
    /// they find fails the load like any other error.
    bool checkRules = false;
};

/// Loads a scene or template file from its text into `scene`: every object is made unborn, every field set
/// and every reference resolved; only when the whole file loaded without error is it born. On any error
/// nothing of the file remains in the scene, every problem is reported to `errors` (naming the file, object,
/// component and field) and the result is nullptr. `path` names the file (relative to the assets folder).
std::shared_ptr<LoadedFile> ReadSceneText(Scene& scene, std::string_view content, const std::string& path,
                                          Assets& assets, ErrorSink& errors, const ReadOptions& options = {});

/// Same as ReadSceneText for the file at `path` in the assets folder (a missing file is an error).
std::shared_ptr<LoadedFile> ReadSceneFile(Scene& scene, const std::string& path, Assets& assets,
                                          ErrorSink& errors, const ReadOptions& options = {});

/// Loads into a LoadedFile made beforehand (the template store registers it before it is complete, so a
/// template can refer to itself); false on error, with nothing left in the scene.
bool ReadSceneInto(LoadedFile& file, Scene& scene, std::string_view content, const std::string& path,
                   Assets& assets, ErrorSink& errors, const ReadOptions& options);

}  // namespace engine
