#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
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

    CreationLog().clear();
    scene.LoadScene("Level");
    EXPECT_TRUE(scene.Find("Title"));  // the load happens at the end of the frame
    scene.Frame(0.02f);
    EXPECT_EQ(scene.Name(), "Level");
    EXPECT_FALSE(scene.Find("Title"));
    EXPECT_FALSE(scene.Find("Button"));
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
    EXPECT_EQ(scene.ObjectCount(), 0u);
    EXPECT_TRUE(scene.LoadSceneNow("Menu"));
    EXPECT_FALSE(scene.LoadFailed());
}
