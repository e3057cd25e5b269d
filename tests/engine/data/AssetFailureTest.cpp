#include <gtest/gtest.h>

#include <string>

#include "app/Registration.h"
#include "engine/core/Scene.h"
#include "engine/data/Assets.h"
#include "engine/data/ErrorSink.h"
#include "engine/data/JsonText.h"
#include "engine/data/ProjectSettings.h"
#include "engine/data/SceneReader.h"

namespace engine {
namespace {

// A sprite file that is not there once threw out of the image reader, through the loader, and ended the
// game; it is a data error like any other, naming the file, object, component and field.
TEST(AssetFailure, MissingSpriteFileIsOneDataErrorAndLoadsNothing) {
    RegisterAllTypes();
    ErrorSink errors;
    const auto project = ProjectSettings::Load(std::string(SCOOTER_ASSETS) + "/project.json", errors);
    ASSERT_TRUE(project) << errors.Text();
    Assets assets(SCOOTER_ASSETS, *project);
    const auto text = ReadTextFile(std::string(SCOOTER_TEST_DATA) + "/scenes/missing_sprite.json");
    ASSERT_TRUE(text);

    // Twice: the failure is remembered, and the second load reports it again rather than retrying.
    for (int attempt = 0; attempt < 2; ++attempt) {
        errors.Clear();
        Scene scene;
        EXPECT_EQ(ReadSceneText(scene, *text, "scenes/icon.json", assets, errors), nullptr);
        ASSERT_EQ(errors.Count(), 1u) << errors.Text();
        const std::string& message = errors.Messages()[0];
        for (const char* part :
             {"scenes/icon.json", "object 1 \"Icon\"", "Image", "_sprite", "no_such_sprite.png"})
            EXPECT_NE(message.find(part), std::string::npos) << part << " in " << message;
        EXPECT_EQ(scene.ObjectCount(), 0u);
    }
}

}  // namespace
}  // namespace engine
