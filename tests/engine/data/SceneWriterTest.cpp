/*
 * Checks that saving a loaded scene or template loses nothing and adds nothing. Each test reads
 * asset files through Assets, turns the resulting file object back into JSON or text, and compares
 * that with the source or with expected JSON. Between load and save, some tests edit the live
 * scene objects, so the saver must pick up their current state.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/data/Assets.h"
#include "engine/data/JsonText.h"
#include "engine/data/SceneReader.h"
#include "engine/data/SceneWriter.h"
#include "tests/engine/data/DataTestTypes.h"

using namespace engine;
using namespace datatest;

namespace {

class SceneWriterTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterTypes(); }
    // Uses its own sink because this runs while the assets member is being initialised, before the
    // errors member declared below it exists.
    static ProjectSettings Project() {
        ErrorSink e;
        return *ProjectSettings::Load(GoodAssets() + "/project.json", e);
    }
    std::string Source(const std::string& path) { return *ReadTextFile(GoodAssets() + "/" + path); }

    Assets assets{GoodAssets(), Project()};
    Scene scene;
    ErrorSink errors;
};

}  // namespace

TEST_F(SceneWriterTest, CanonicalFilesRoundTripByteForByte) {
    // Both files load into the same scene, yet each save must contain just its own file's objects
    // to match its source.
    for (const char* path : {"scenes/level.json", "scenes/menu.json"}) {
        auto file = ReadSceneFile(scene, path, assets, errors);
        ASSERT_TRUE(file) << errors.Text();
        EXPECT_EQ(SaveSceneText(*file, assets), Source(path)) << path;
    }
    for (const char* path :
         {"templates/bus.json", "templates/person.json", "templates/mover.json", "templates/ping.json"}) {
        const TemplateLookup t = assets.Template(path, errors);
        ASSERT_TRUE(t.file) << errors.Text();
        EXPECT_EQ(SaveSceneText(*t.file, assets), Source(path)) << path;
    }
}

TEST_F(SceneWriterTest, ChangesToInstancesAreWrittenAsOverridesAndReadBackTheSame) {
    auto file = ReadSceneFile(scene, "scenes/level.json", assets, errors);
    ASSERT_TRUE(file) << errors.Text();
    // A missing bus becomes null here, so the assertion below reports it instead of the test
    // crashing.
    SceneObject* busB = scene.Find("World")->GetNode().Find("Bus B")
                            ? &scene.Find("World")->GetNode().Find("Bus B")->Owner()
                            : nullptr;
    ASSERT_TRUE(busB);
    SceneObject* hat = &busB->GetNode().Find("Driver/Hat")->Owner();
    SceneObject* watcher = scene.Find("Watcher");
    // An inner object renamed and moved, a field changed, a reference from the instance out into the scene.
    hat->SetName("Red Hat");
    hat->GetNode().SetLocalPosition({0, 2, 0});
    hat->GetComponent<AllKinds>()->_count = 11;
    hat->GetComponent<AllKinds>()->_buddy = watcher;
    busB->GetNode().SetLocalPosition({4, 0, 5});
    watcher->GetComponent<AllKinds>()->_label = "changed";

    const Json saved = SaveSceneJson(*file, assets);
    // The bus's own move lands in its entry's position, while edits to objects inside it go under
    // overrides.
    const Json& b = saved["objects"][2];
    EXPECT_EQ(b["position"], Json::parse("[4.0, 0.0, 5.0]"));
    // The key 2/2 addresses the hat by numbers, so the rename cannot break it. Comparing dumped
    // text also fixes the member order: _buddy comes before _count although it was assigned later.
    EXPECT_EQ(
        b["overrides"].dump(),
        R"({"2/2":{"name":"Red Hat","position":[0.0,2.0,0.0],"components":{"DataTestAll":{"_buddy":{"ref":4},"_count":11}}}})");

    // A separate scene keeps the lookups below from finding the edited originals.
    Scene again;
    auto reread = ReadSceneText(again, CanonicalText(saved), "scenes/level.json", assets, errors);
    ASSERT_TRUE(reread) << errors.Text();
    SceneObject* hat2 = &again.Find("World")->GetNode().Find("Bus B/Driver/Red Hat")->Owner();
    EXPECT_EQ(hat2->GetComponent<AllKinds>()->_count, 11);
    EXPECT_EQ(hat2->GetComponent<AllKinds>()->_buddy.Get(), again.Find("Watcher"));
    EXPECT_EQ(hat2->GetNode().LocalPosition(), Vec3(0, 2, 0));
    EXPECT_EQ(again.Find("Watcher")->GetComponent<AllKinds>()->_label, "changed");
    // Writing the re-read file gives the same text again.
    EXPECT_EQ(SaveSceneText(*reread, assets), CanonicalText(saved));
}

TEST_F(SceneWriterTest, DestroyedObjectsAndDefaultValuesAreLeftOut) {
    auto file = ReadSceneFile(scene, "scenes/menu.json", assets, errors);
    ASSERT_TRUE(file) << errors.Text();
    SceneObject* button = scene.Find("Button");
    // An emptied _onHit equals its default, so the saver must omit the key rather than write an
    // empty value.
    button->GetComponent<AllKinds>()->_onHit = {};
    const Json withDefaults = SaveSceneJson(*file, assets);
    EXPECT_FALSE(withDefaults["objects"][1]["components"][0].contains("_onHit"));
    scene.Destroy(*button);
    scene.Frame(0.02f);
    // Index 1 was in use above, so a single remaining entry shows the button is gone.
    EXPECT_EQ(SaveSceneJson(*file, assets)["objects"].size(), 1u);
}
