/*
 * Checks how camera shake files are loaded through the asset store, using real files in a
 * temporary folder. The fixture registers the asset kinds and creates the folder, a test writes
 * JSON into it, and an asset store opened on that folder loads it. One test covers the values of a
 * good file, the other the error text for bad and missing ones.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/AssetKinds.h"
#include "engine/data/Assets.h"
#include "game/Animations/CameraShakeParams.h"

using Custom::Scripts::Animations::CameraShakeParams;
using Custom::Scripts::Animations::kCameraShakeAssetKind;

namespace {

class ShakeFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAssetKinds();
        // The test's name is part of the path, so the two tests do not share a folder when run in
        // parallel.
        dir =
            std::filesystem::temp_directory_path() /
            ("scooter-shake-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(dir / "shakes");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    void Write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // test loads it.
        std::ofstream(dir / "shakes" / name) << text;
    }

    std::filesystem::path dir;
};

TEST_F(ShakeFileTest, ALandingShakeFileLoadsItsFourValues) {
    Write("land.json", R"({"Magnitude": 1.5, "Roughness": 8, "FadeInTime": 0.05, "FadeOutTime": 0.5})");
    engine::Assets assets(dir.string());
    std::string error;
    auto shake = std::static_pointer_cast<const CameraShakeParams>(
        assets.Asset(kCameraShakeAssetKind, "shakes/land.json", error));
    // An assertion rather than an expectation, because the lines below dereference the pointer.
    ASSERT_TRUE(shake) << error;
    EXPECT_EQ(shake->Magnitude, 1.5f);
    EXPECT_EQ(shake->Roughness, 8.0f);
    EXPECT_EQ(shake->FadeInTime, 0.05f);
    EXPECT_EQ(shake->FadeOutTime, 0.5f);
}

TEST_F(ShakeFileTest, ABadShakeFileIsRefusedWithTheReason) {
    // Each reason is a piece the error must contain: the unknown key, the key with the wrong type,
    // or, when the text cannot be parsed, the file itself.
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {R"({"Magnitude": 1, "Strength": 2})", "Strength"},
        {R"({"Magnitude": "strong"})", "Magnitude"},
        {"{not json", "shake 'shakes/bad.json'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Write("bad.json", c.text);
        // A new store for each case, as they all reuse the same file name.
        engine::Assets assets(dir.string());
        std::string error;
        EXPECT_FALSE(assets.Asset(kCameraShakeAssetKind, "shakes/bad.json", error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    engine::Assets assets(dir.string());
    std::string error;
    EXPECT_FALSE(assets.Asset(kCameraShakeAssetKind, "shakes/missing.json", error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
