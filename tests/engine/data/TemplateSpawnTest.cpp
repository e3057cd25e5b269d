/*
 * Checks that spawning from a stored template gives a copy wired to itself: references inside the
 * template are redirected to the copy's own objects, while a reference to another template still
 * reaches the store. The fixture reads a level and templates through shared test assets, spawns
 * into a scene and inspects the components of the copies. A second test spawns and destroys in
 * bulk and compares object counts before and after.
 */
#include <gtest/gtest.h>

#include "engine/core/Errors.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/data/Assets.h"
#include "engine/data/SceneReader.h"
#include "tests/engine/data/DataTestTypes.h"

using namespace engine;
using namespace datatest;

namespace {

class TemplateSpawnTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTypes();
        CreationLog().clear();
    }
    // Declared ahead of the scene and so destroyed after it: members go in reverse order, and
    // scene objects may still refer to templates in the store.
    Assets assets{GoodAssets(), ProjectSettings::Defaults()};
    Scene scene;
    ErrorSink errors;
};

}  // namespace

TEST_F(TemplateSpawnTest, CopyOfATemplateRefersInsideItselfAndToOtherTemplatesInTheStore) {
    auto file = ReadSceneFile(scene, "scenes/level.json", assets, errors);
    ASSERT_TRUE(file) << errors.Text();
    // Game code holds a template through a field and spawns its root's object.
    Ref<Mover> prefab = scene.Find("Spawner")->GetComponent<Spawner>()->_prefab;
    ASSERT_TRUE(prefab);
    // Drops whatever loading the level logged, so the check below sees just the components made by
    // the spawn, the root's before its child's.
    CreationLog().clear();
    SceneObject& copy = scene.Spawn(prefab->Owner(), nullptr, Vec3(0, 0, 30), EulerToQuat({0, 180, 0}));
    EXPECT_TRUE(copy.Born());
    EXPECT_EQ(CreationLog(), (std::vector<std::string>{"Mover:Person", "AllKinds:Hat"}));
    EXPECT_EQ(copy.GetNode().Position(), Vec3(0, 0, 30));
    SceneObject& hat = copy.GetNode().Find("Hat")->Owner();
    auto* all = hat.GetComponent<AllKinds>();
    // In the template _next points at its own mover, so a copy that kept the old pointer would
    // fail here.
    EXPECT_EQ(copy.GetComponent<Mover>()->_next.Get(), copy.GetComponent<Mover>());
    EXPECT_EQ(all->_anchor.Get(), &copy.GetNode());
    EXPECT_EQ(all->_mover.Get(), copy.GetComponent<Mover>());
    EXPECT_EQ(all->_route[0].look.Get(), &copy.GetNode());
    EXPECT_TRUE(all->_onHit.Invoke());
    EXPECT_EQ(all->hits, 1);
    EXPECT_EQ(all->_sprite->text, "dot");
    // An empty reference of a copy still names where it lives when dereferenced, as one loaded from a file.
    try {
        (void)all->_buddy->Name();
        ADD_FAILURE() << "dereferencing an empty reference must stop the run";
    } catch (const FatalError& e) {
        EXPECT_NE(std::string(e.what()).find("DataTestAll._buddy"), std::string::npos) << e.what();
    }
    // The filled route entry must pass without throwing: an error raised there would not name
    // _home, and the check in the handler would fail.
    try {
        (void)all->_route[0].look.Get();
        (void)all->_home.look->Position();
        ADD_FAILURE() << "dereferencing an empty reference must stop the run";
    } catch (const FatalError& e) {
        EXPECT_NE(std::string(e.what()).find("DataTestAll._home"), std::string::npos) << e.what();
    }
    // The template itself is untouched and still unborn.
    EXPECT_EQ(prefab->_next.Get(), prefab.Get());
    EXPECT_FALSE(prefab->Owner().Born());

    // A spawned bus keeps its reference to the mover template in the store, and its rail refers to its own
    // nested driver.
    const TemplateLookup bus = assets.Template("templates/bus.json", errors);
    ASSERT_TRUE(bus.file);
    SceneObject& busCopy = scene.Spawn(*bus.file->root.Get());
    Mover* moverTemplate = assets.Template("templates/mover.json", errors).file->root->GetComponent<Mover>();
    // This reference leaves the copied tree, so it must keep the very pointer the store returns
    // for the mover template.
    EXPECT_EQ(busCopy.GetComponent<Spawner>()->_prefab.Get(), moverTemplate);
    SceneObject& driver = busCopy.GetNode().Find("Driver")->Owner();
    EXPECT_EQ(busCopy.GetNode().Find("Rail")->Owner().GetComponent<AllKinds>()->_mover.Get(),
              driver.GetComponent<Mover>());
    EXPECT_NE(driver.GetComponent<Mover>(),
              bus.file->root->GetNode().Find("Driver")->Owner().GetComponent<Mover>());
}

TEST_F(TemplateSpawnTest, SpawningAndDestroyingCopiesLeavesNothingBehind) {
    const TemplateLookup bus = assets.Template("templates/bus.json", errors);
    ASSERT_TRUE(bus.file) << errors.Text();
    // Counted after the template is loaded, so the template's own objects are in both the before
    // and the after figures.
    const size_t live = Object::LiveCount();
    const size_t objects = scene.ObjectCount();
    std::vector<SceneObject*> copies;
    for (int i = 0; i < 20; ++i)
        copies.push_back(&scene.Spawn(*bus.file->root.Get()));
    EXPECT_GT(Object::LiveCount(), live);
    for (SceneObject* c : copies)
        scene.Destroy(*c);
    // A frame runs before counting, so removals that wait for it are finished.
    scene.Frame(0.02f);
    EXPECT_EQ(scene.ObjectCount(), objects);
    EXPECT_EQ(Object::LiveCount(), live);
}
