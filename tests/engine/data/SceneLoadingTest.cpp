#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/data/DataRules.h"
#include "engine/data/SceneLoading.h"
#include "tests/engine/data/DataTestTypes.h"
#include "tests/helpers/FreshContext.h"

using namespace engine;
using namespace datatest;

namespace {

class SceneLoadingTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTypes();
        CreationLog().clear();
        Log::SetSink([this](LogLevel, const std::string& line) { log.push_back(line); });
        ErrorSink errors;
        const auto project = ProjectSettings::Load(GoodAssets() + "/project.json", errors);
        ASSERT_TRUE(project) << errors.Text();
        scene.SetSceneLoader(SceneLoaderFor(*project, GoodAssets()));
    }

    test::FreshContext fresh;
    std::vector<std::string> log;
    Scene scene;
};

}  // namespace

TEST_F(SceneLoadingTest, LoadingByNameReplacesTheSceneAndKeepsPersistentObjects) {
    ASSERT_TRUE(scene.LoadSceneNow("Menu")) << ::testing::PrintToString(log);
    EXPECT_EQ(scene.Name(), "Menu");
    ASSERT_TRUE(scene.Find("Button"));
    EXPECT_TRUE(scene.Find("Button")->Born());
    SceneObject& keeper = scene.CreateObject("Keeper");
    keeper.SetPersistent(true);

    // Drops the entries made by the menu, so the first and last entries below belong to the level.
    CreationLog().clear();
    scene.LoadScene("Level");
    EXPECT_TRUE(scene.Find("Title"));  // the load happens at the end of the frame
    scene.Frame(0.02f);
    EXPECT_EQ(scene.Name(), "Level");
    EXPECT_FALSE(scene.Find("Title"));
    EXPECT_FALSE(scene.Find("Button"));
    // Compares addresses: the very same object has to survive, not a copy of it.
    EXPECT_EQ(scene.Find("Keeper"), &keeper);
    ASSERT_TRUE(scene.Find("Watcher"));
    EXPECT_EQ(CreationLog().front(), "Mover:Bus A");
    EXPECT_EQ(CreationLog().back(), "AllKinds:Everything");
    EXPECT_TRUE(log.empty()) << ::testing::PrintToString(log);
}

TEST_F(SceneLoadingTest, ListedSceneWithoutItsFileFailsOnlyWhenLoaded) {
    EXPECT_FALSE(scene.LoadSceneNow("Missing"));
    EXPECT_TRUE(scene.LoadFailed());
    EXPECT_EQ(log, std::vector<std::string>{GoodAssets() + "/scenes/missing.json: file not found"});
    log.clear();
    EXPECT_FALSE(scene.LoadSceneNow("Credits"));
    EXPECT_EQ(log, std::vector<std::string>{GoodAssets() + "/project.json: no scene named \"Credits\""});
    // Neither failed load made any object.
    EXPECT_EQ(scene.ObjectCount(), 0u);
    EXPECT_TRUE(scene.LoadSceneNow("Menu"));
    // A later load that works clears the failed state.
    EXPECT_FALSE(scene.LoadFailed());
}

// The game's loads apply the same rules as the data check: a scene (or a template it uses) that the check
// refuses once started and sat in its first state for good.
TEST_F(SceneLoadingTest, GameLoadsApplyTheDataRulesAndStartNothingTheyRefuse) {
    struct Case {
        const char* refusedName;  // the rule refuses a file holding an object of this name
        std::string message;
    };
    const Case cases[] = {
        {"Watcher", GoodAssets() + "/scenes/level.json: no Watcher allowed"},
        // Inside a template the level uses: the template fails, and with it the level.
        {"Bus", GoodAssets() + "/templates/bus.json: no Bus allowed"},
    };
    for (const Case& c : cases) {
        const size_t rule = DataRules::Add([&c](const LoadedFile& file, ErrorSink& errors) {
            for (SceneObject* o : file.Objects())
                if (o->Name() == c.refusedName)
                    errors.Add(file.displayName + ": no " + c.refusedName + " allowed");
        });
        ErrorSink errors;
        const auto project = ProjectSettings::Load(GoodAssets() + "/project.json", errors);
        ASSERT_TRUE(project) << errors.Text();
        auto assets = std::make_shared<Assets>(GoodAssets(), *project);
        assets->SetCheckRules(true);
        Scene checked;
        checked.SetSceneLoader(SceneLoaderFor(assets));
        log.clear();
        CreationLog().clear();
        EXPECT_FALSE(checked.LoadSceneNow("Level")) << c.refusedName;
        DataRules::Remove(rule);
        ASSERT_FALSE(log.empty()) << c.refusedName;
        EXPECT_EQ(log.front(), c.message);
        EXPECT_EQ(checked.ObjectCount(), 0u) << c.refusedName;
        EXPECT_TRUE(CreationLog().empty()) << "nothing of a refused file is born";

        // The same files load in a store that does not check (the bake pass, tools).
        log.clear();
        const size_t again = DataRules::Add([&c](const LoadedFile& file, ErrorSink& errors) {
            for (SceneObject* o : file.Objects())
                if (o->Name() == c.refusedName) errors.Add("refused");
        });
        EXPECT_TRUE(scene.LoadSceneNow("Level")) << ::testing::PrintToString(log);
        DataRules::Remove(again);
    }
}
