#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/Assets.h"
#include "engine/data/SceneReader.h"
#include "tests/engine/data/DataTestTypes.h"
#include "tests/engine/platform/TempDir.h"

namespace engine {
namespace {

// A folder whose templates report in several places: "outer" has a bad field before and after its instance
// of the broken "inner", the two "loop" templates contain each other, and "fine" is sound. The scene uses
// them all, "inner" a second time on its own.
void WriteFolder(const test::TempDir& dir) {
    dir.Write("templates/fine.json", R"({"objects": [{"id": 1, "name": "Fine"}]})");
    dir.Write("templates/inner.json",
          R"({"objects": [{"id": 1, "name": "Inner", "components": [{"type": "DataTestMover", "_speed": "x"}]}]})");
    dir.Write("templates/outer.json", R"({"objects": [
        {"id": 1, "name": "Outer", "components": [{"type": "DataTestMover", "_speed": "slow"}]},
        {"id": 2, "template": "templates/inner.json", "parent": 1},
        {"id": 3, "name": "Tail", "parent": 1, "components": [{"type": "DataTestMover", "_speed": true}]}]})");
    dir.Write("templates/loop_a.json",
          R"({"objects": [{"id": 1, "name": "A"}, {"id": 2, "template": "templates/loop_b.json", "parent": 1}]})");
    dir.Write("templates/loop_b.json",
          R"({"objects": [{"id": 1, "name": "B"}, {"id": 2, "template": "templates/loop_a.json", "parent": 1}]})");
    dir.Write("scenes/main.json", R"({"objects": [
        {"id": 1, "name": "Fine", "template": "templates/fine.json"},
        {"id": 2, "name": "Outer", "template": "templates/outer.json"},
        {"id": 3, "name": "Loop", "template": "templates/loop_b.json"},
        {"id": 4, "name": "Inner", "template": "templates/inner.json"},
        {"id": 5, "name": "Missing", "template": "templates/gone.json"}]})");
}

struct Outcome {
    std::vector<std::string> messages;
    std::vector<std::string> names;  // the scene's objects, when it loaded
    bool loaded = false;
};

// Preloads `count` templates of the folder (all of them for -1), then loads the scene and asks for every
// template again.
Outcome LoadAfterPreloading(const std::filesystem::path& dir, int count) {
    Assets assets(dir.string());
    for (int i = 0; count < 0 || i < count; ++i)
        if (!assets.PreloadTemplate()) break;
    Outcome out;
    ErrorSink errors;
    Scene scene;
    ReadOptions options;
    options.birth = false;
    const auto file = ReadSceneFile(scene, "scenes/main.json", assets, errors, options);
    out.loaded = file != nullptr;
    if (file)
        for (SceneObject* o : file->Objects()) out.names.push_back(o->Name());
    for (const char* t : {"templates/fine.json", "templates/inner.json", "templates/outer.json",
                          "templates/loop_a.json", "templates/loop_b.json"})
        assets.Template(t, errors);
    out.messages = errors.Messages();
    return out;
}

// However many templates were loaded ahead, the scene and every later caller see what loading on the spot
// gives: the same objects, and the same messages in the same order, each once.
TEST(TemplatePreload, CallersSeeWhatLoadingOnTheSpotGivesHoweverFarThePreloadGot) {
    datatest::RegisterTypes();
    test::TempDir dir;
    WriteFolder(dir);
    const Outcome onTheSpot = LoadAfterPreloading(dir.Path(), 0);
    ASSERT_FALSE(onTheSpot.loaded);  // the missing template fails the scene
    // The fixture reports in each of the places it is meant to.
    ASSERT_GE(onTheSpot.messages.size(), 8u);
    for (int count : {1, 2, 3, 4, -1}) {
        SCOPED_TRACE("templates preloaded: " + std::to_string(count));
        const Outcome got = LoadAfterPreloading(dir.Path(), count);
        EXPECT_EQ(got.loaded, onTheSpot.loaded);
        EXPECT_EQ(got.names, onTheSpot.names);
        EXPECT_EQ(got.messages, onTheSpot.messages);
    }
}

// A preloaded sound template is what a scene loaded later copies, and the preload ends once every template
// under templates/ was tried, including those a scene loaded first.
TEST(TemplatePreload, ScenesCopyPreloadedTemplatesAndThePreloadEndsWhenAllWereTried) {
    datatest::RegisterTypes();
    test::TempDir dir;
    dir.Write("templates/a.json", R"({"objects": [{"id": 1, "name": "A"}]})");
    dir.Write("templates/sub/b.json", R"({"objects": [{"id": 1, "name": "B"}]})");
    dir.Write("templates/notes.txt", "not a template");
    dir.Write("scenes/main.json",
          R"({"objects": [{"id": 1, "template": "templates/sub/b.json"}, {"id": 2, "template": "templates/a.json"}]})");
    Assets assets(dir.Path().string());
    ErrorSink errors;
    ASSERT_NE(assets.Template("templates/sub/b.json", errors).file, nullptr);  // tried before the preload
    EXPECT_TRUE(assets.PreloadTemplate());                                   // a.json
    EXPECT_FALSE(assets.PreloadTemplate());                                  // b.json was tried already
    EXPECT_FALSE(assets.PreloadTemplate());
    ASSERT_EQ(assets.Templates().size(), 2u);
    Scene scene;
    ASSERT_NE(ReadSceneFile(scene, "scenes/main.json", assets, errors), nullptr);
    EXPECT_TRUE(errors.Empty()) << errors.Text();
    EXPECT_NE(scene.Find("A"), nullptr);
    EXPECT_NE(scene.Find("B"), nullptr);
    EXPECT_EQ(assets.Templates().size(), 2u);  // nothing was loaded twice
}

}  // namespace
}  // namespace engine
