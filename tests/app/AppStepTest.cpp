#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/App.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace {

namespace fs = std::filesystem;

class AppStepTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "scooter-app-XXXXXX").string();
        _data = ::mkdtemp(pattern.data());
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(_data, ec);
    }

    Options Headless() const {
        Options o;
        o.headless = true;
        o.seed = 3;
        o.assetsDir = SCOOTER_ASSETS;
        o.dataDir = _data.string();
        return o;
    }

    fs::path _data;
};

// A tool stepping the app sees the run Run() would make: the boot scene hands over to the game scene, and the
// frame bound ends it on the very frame it names.
TEST_F(AppStepTest, SteppingRunsTheShippedGameToItsFrameBound) {
    Options o = Headless();
    o.frames = 150;
    App app(o);
    ASSERT_TRUE(app.Start());
    const std::string boot = app.GetScene().Name();
    long steps = 0;
    while (app.Step())
        ++steps;
    EXPECT_EQ(steps, 150);
    EXPECT_EQ(engine::Time::FrameCount(), 150);
    EXPECT_NE(app.GetScene().Name(), boot) << "the loading screen never gave way to the game scene";
    EXPECT_EQ(app.ExitCode(), kExitOk);
    EXPECT_FALSE(app.Step()) << "a finished run ran another frame";
}

struct StartCase {
    const char* name;
    bool checkData;
    bool missingAssets;
    int exitCode;
    friend void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }
};

class AppStartWithoutFrames : public AppStepTest, public ::testing::WithParamInterface<StartCase> {};

// Neither a data check nor a failed set-up lets frames follow; the exit code tells them apart.
TEST_P(AppStartWithoutFrames, AnswersFalseWithTheRunsExitCode) {
    const StartCase& c = GetParam();
    Options o = Headless();
    o.checkData = c.checkData;
    if (c.missingAssets) o.assetsDir = (_data / "no-such-assets").string();
    App app(o);
    EXPECT_FALSE(app.Start());
    EXPECT_EQ(app.ExitCode(), c.exitCode);
}

INSTANTIATE_TEST_SUITE_P(Cases, AppStartWithoutFrames,
                         ::testing::Values(StartCase{"CheckDataOfShippedAssets", true, false, kExitOk},
                                           StartCase{"MissingAssetsFolder", false, true, kExitBadData}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
