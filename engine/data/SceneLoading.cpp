/*
 * Turns a project's scene list into a callback that looks a scene name up, reads its file into the
 * given scene and logs each collected problem.
 */
#include "engine/data/SceneLoading.h"

#include "engine/core/Log.h"
#include "engine/data/SceneReader.h"

namespace engine {

SceneLoader SceneLoaderFor(const ProjectSettings& project, const std::string& assetsDir) {
    return SceneLoaderFor(std::make_shared<Assets>(assetsDir, project));
}

SceneLoader SceneLoaderFor(std::shared_ptr<Assets> assets) {
    // The callback holds the shared pointer by value, so the assets live as long as the callback
    // does.
    return [assets](Scene& scene, const std::string& name) {
        const auto file = assets->Project().SceneFile(name);
        if (!file) {
            Log::Error(assets->DisplayName("project.json"), ": no scene named \"", name, "\"");
            return false;
        }
        ErrorSink errors;
        ReadOptions options;
        options.checkRules = assets->ChecksRules();
        const bool loaded = ReadSceneFile(scene, *file, *assets, errors, options) != nullptr;
        for (const auto& m : errors.Reported())
            Log::Error(m);
        return loaded;
    };
}

}  // namespace engine
