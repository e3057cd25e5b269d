// Feeds arbitrary bytes to the scene and template loader as a file of the shipped assets folder, with every
// component type and asset kind the game registers, then runs the data rules on whatever loaded. The loader
// must report bad data, never crash on it, and a file it refused must leave nothing behind in the scene.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "app/Registration.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/data/Assets.h"
#include "engine/data/DataRules.h"
#include "engine/data/ErrorSink.h"
#include "engine/data/ProjectSettings.h"
#include "engine/data/SceneReader.h"

namespace {

engine::Assets& ShippedAssets() {
    static engine::Assets* assets = [] {
        RegisterAllTypes();
        // Every message of every rejected input would drown the fuzzer's own output.
        engine::Log::SetSink([](engine::LogLevel, const std::string&) {});
        engine::ErrorSink errors;
        const auto project =
            engine::ProjectSettings::Load(std::string(SCOOTER_ASSETS) + "/project.json", errors);
        if (!project) {
            std::fputs(errors.Text().c_str(), stderr);
            std::abort();
        }
        engine::ProjectSettings::SetCurrent(*project);
        // Kept for the whole run: templates the input names are loaded once, as in the game.
        return new engine::Assets(SCOOTER_ASSETS, *project);
    }();
    return *assets;
}

void ReadAs(std::string_view text, bool isTemplate) {
    engine::Assets& assets = ShippedAssets();
    engine::Scene scene;
    engine::ErrorSink errors;
    engine::ReadOptions options;
    options.isTemplate = isTemplate;
    options.birth = false;
    const auto file = engine::ReadSceneText(
        scene, text, isTemplate ? "templates/fuzz.json" : "scenes/fuzz.json", assets, errors, options);
    if (!file) {
        if (errors.Empty()) {
            std::fputs("the loader refused a file without saying why\n", stderr);
            std::abort();
        }
        if (scene.ObjectCount() != 0) {
            std::fputs("a refused file left objects in the scene\n", stderr);
            std::abort();
        }
        return;
    }
    engine::DataRules::Run(*file, errors);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ReadAs(text, false);
    ReadAs(text, true);
    return 0;
}
