#pragma once

#include <memory>
#include <string>

#include "engine/core/Scene.h"
#include "engine/data/Assets.h"
#include "engine/data/ProjectSettings.h"

namespace engine {

/// The scene loader of a project (for Scene::SetSceneLoader): finds the scene's file by name in the project
/// settings and loads it from the assets folder; a file with any error loads nothing, and every problem goes
/// to the debug log. A listed file that does not exist is an error only when that scene is loaded.
SceneLoader SceneLoaderFor(const ProjectSettings& project, const std::string& assetsDir);

/// The same over an assets folder shared with other users (its template store stays alive with it).
SceneLoader SceneLoaderFor(std::shared_ptr<Assets> assets);

}  // namespace engine
