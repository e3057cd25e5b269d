/*
 * Runs whole engines, headless and on a fixed time step, through start, a few frames and teardown.
 * The fixture supplies a valid config and a temporary folder; a test builds an Engine from that
 * config, spoiled first in the failure cases, calls Start and, where that succeeds, Frame. Results
 * are read back through the static Time, Input and Services calls, which answer for the context
 * that is current at that moment. A failure shows up as a false return together with lines in
 * Errors(), so the tests check both.
 */
#include "engine/runtime/Engine.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/data/ProjectSettings.h"
#include "engine/platform/Input.h"
#include "engine/platform/Services.h"
#include "tests/engine/data/DataTestTypes.h"
#include "tests/engine/platform/TempDir.h"
#include "tests/helpers/FreshContext.h"

using namespace engine;

namespace {

// Puts a newline after every line, the last included; an empty list gives an empty string, so it
// can be streamed into any assertion.
std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines)
        out += l + "\n";
    return out;
}

// Notes, in each frame's update, what the pointer looked like to the game.
class PointerWatcher : public Component {
public:
    // One entry per OnUpdate call, in order, so the index counts frames since the component was
    // added.
    std::vector<bool> pressedThisFrame;
    void OnUpdate() override { pressedThisFrame.push_back(Input::Pointer().pressedThisFrame); }
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { datatest::RegisterTypes(); }

    // The small fixture project headless, on quarter-second frames.
    EngineConfig Config() const {
        EngineConfig c;
        c.assetsDir = datatest::GoodAssets();
        c.dataDir = dir / "data";
        c.seed = 1;
        // A quarter is exact in binary, so three frames add up to exactly 0.75 with no rounding
        // drift.
        c.fixedDt = 0.25;
        c.headless = true;
        return c;
    }

    // As a fixture member it outlives an Engine declared in a test body, so it can still be
    // compared after that engine is destroyed.
    test::FreshContext outer;  // the caller's own context, which an engine must leave as it was
    test::TempDir dir;
};

TEST_F(EngineTest, FramesRunInTheEnginesOwnContextAndTheCallersComesBack) {
    // Puts the outer clock at frame 1, a value that differs from the engine's 0 at start and its 3
    // after the loop, so a mix-up of the two contexts would show.
    Time::BeginFrame(1.0f);
    {
        Engine engine(Config());
        ASSERT_TRUE(engine.Start()) << Joined(engine.Errors());
        EXPECT_EQ(&Context::Current(), &engine.GetContext());
        EXPECT_EQ(engine.GetScene().Name(), "Menu") << "the project's boot scene";
        EXPECT_EQ(Time::FrameCount(), 0) << "the engine's clock starts at 0";
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(engine.Frame(false)) << Joined(engine.Errors());
        EXPECT_EQ(engine.FrameNumber(), 3);
        EXPECT_EQ(Time::FrameCount(), 3);
        EXPECT_DOUBLE_EQ(Time::GameTimeExact(), 0.75);
        EXPECT_TRUE(Services::Prefs().IsOpen()) << "the engine installs its saved progress";
        EXPECT_EQ(ProjectSettings::Current().bootScene, "Menu");
        EXPECT_FALSE(engine.QuitRequested());
    }
    EXPECT_EQ(&Context::Current(), &outer.context);
    EXPECT_EQ(Time::FrameCount(), 1);
    EXPECT_FALSE(Services::Prefs().IsOpen()) << "the engine's services went with it";
}

// Input is read at the start of the frame it belongs to: the driver's press is an edge in that frame's
// update and no longer one in the next.
TEST_F(EngineTest, ThePointerDriverMovesThePointerBeforeTheFramesUpdates) {
    Engine engine(Config());
    ASSERT_TRUE(engine.Start()) << Joined(engine.Errors());
    // The watcher goes in after Start, when the boot scene is there, and before the first Frame,
    // so it records all three updates.
    auto& watcher = engine.GetScene().CreateObject("Watcher").AddComponent<PointerWatcher>();
    std::vector<int64_t> drivenAt;
    engine.SetPointerDriver([&](Scene& scene, PointerState& pointer) {
        EXPECT_EQ(&scene, &engine.GetScene());
        drivenAt.push_back(Time::FrameCount());
        // The call is noted before the test, so a size of 2 means the second call, at frame count
        // 1. That is why only the middle entry of the watcher's list is expected to be true.
        if (drivenAt.size() == 2) pointer.Press(10, 20);
    });
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(engine.Frame(false));
    EXPECT_EQ(drivenAt, (std::vector<int64_t>{0, 1, 2}));
    EXPECT_EQ(watcher.pressedThisFrame, (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(Input::IsPressed()) << "held until released";
}

// One way to break a good config. The function pointer takes lambdas without captures, which is
// why the folder is passed in as an argument; PrintTo makes gtest show the case by name.
struct StartCase {
    const char* name;
    void (*spoil)(EngineConfig&, const std::filesystem::path& dir);
    const char* message;  // part of the one error line
    friend void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }
};

class EngineStartFails : public EngineTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(EngineStartFails, WithOneLineSayingWhy) {
    const StartCase& c = GetParam();
    EngineConfig config = Config();
    // The config is valid until this call and the engine is built from the result, so each case
    // has a single cause and one error line is expected.
    c.spoil(config, dir.Path());
    Engine engine(config);
    EXPECT_FALSE(engine.Start());
    ASSERT_EQ(engine.Errors().size(), 1u) << Joined(engine.Errors());
    EXPECT_NE(engine.Errors()[0].find(c.message), std::string::npos) << engine.Errors()[0];
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EngineStartFails,
    ::testing::Values(
        StartCase{"NoProjectFile", [](EngineConfig& c, const auto& d) { c.assetsDir = d / "none"; },
                  "project.json"},
        StartCase{"TraceFolderMissing",
                  [](EngineConfig& c, const auto& d) { c.traceFile = (d / "none" / "t.jsonl").string(); },
                  "cannot open trace file"},
        StartCase{"DataFolderIsAFile",
                  [](EngineConfig& c, const auto& d) {
                      // The temporary stream is destroyed at the end of the statement, which
                      // closes the file before Start looks at the path.
                      std::ofstream(d / "file") << "x";
                      c.dataDir = d / "file";
                  },
                  "data folder"},
        StartCase{"UnreadableInputLine",
                  [](EngineConfig& c, const auto& d) {
                      // The first line is well-formed and the second is not, so the expected
                      // "input.jsonl:2" shows that lines are counted from 1.
                      std::ofstream(d / "input.jsonl") << "{\"frame\": 1, \"click\": \"A\"}\nnot json\n";
                      c.inputFile = (d / "input.jsonl").string();
                  },
                  "input.jsonl:2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineTest, AFrameWhoseSceneLoadFailsEndsTheRunNamingTheScene) {
    Engine engine(Config());
    ASSERT_TRUE(engine.Start()) << Joined(engine.Errors());
    // The request is made between frames; its failure is reported by the next Frame call.
    engine.GetScene().LoadScene("Missing");
    EXPECT_FALSE(engine.Frame(false));
    ASSERT_FALSE(engine.Errors().empty());
    EXPECT_NE(engine.Errors().back().find("\"Missing\" could not be loaded"), std::string::npos)
        << engine.Errors().back();
}

}  // namespace
