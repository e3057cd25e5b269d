// What the camera shows in whole-game runs: the shipped levels never put scenery between the camera and the
// scooter, on the narrowest and the tallest portrait screens, and a prop that does stand in the way is
// found and reported.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/GameRecords.h"
#include "tests/e2e/RunGame.h"
#include "tests/e2e/TestLevel.h"

using e2e::Events;
using e2e::Json;
using e2e::TempDir;

namespace {

TEST(View, NoPropOfAnyShippedLevelComesBetweenTheCameraAndTheScooter) {
    for (const char* window : {"540x960", "540x1260"}) {
        TempDir dir;
        const e2e::RunResult run = e2e::RunGame({"--headless", "--autoplay", "--levels", "15", "--window",
                                                 window, "--fixed-dt", "0.0166667", "--seed", "7",
                                                 "--data-dir", dir / "data", "--trace", dir / "trace.jsonl"});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const std::vector<Json> trace = e2e::JsonLines(dir / "trace.jsonl");
        // Every level played to its end, so every framing was held on every track.
        EXPECT_EQ(Events(trace, "finish").size(), 15u) << window;
        EXPECT_EQ(Events(trace, "blocked"), std::vector<Json>{}) << window;
    }
}

TEST(View, APropStandingInTheLineOfSightIsReportedOnceAndTheRunGoesOn) {
    TempDir dir;
    const std::string assets = e2e::MakeTestAssets(dir, "templates/levels/e2e_locomotion.json", 10);
    const std::string levelPath = assets + "/templates/levels/e2e_locomotion.json";
    Json level = Json::parse(e2e::ReadFile(levelPath));
    // A sign over the road, higher than the riders' heads: the scooter rides under it, the camera's line
    // of sight to the crowd runs through it.
    level["objects"].push_back({{"id", 900}, {"name", "Scenery"}, {"parent", 1}});
    level["objects"].push_back({{"id", 901}, {"name", "Gantry"}, {"parent", 900}});
    level["objects"].push_back({{"id", 902},
                                {"name", "Sign"},
                                {"parent", 901},
                                {"position", {0.0, 3.0, 15.0}},
                                {"scale", {8.0, 2.0, 0.5}},
                                {"components", {{{"type", "MeshRenderer"}, {"_mesh", "Box"}}}}});
    for (Json& object : level["objects"])
        if (object["name"] == "Main Camera")
            object["components"].push_back({{"type", "ViewClearance"}, {"_scenery", {{"ref", 900}}}});
    e2e::WriteFile(levelPath, level.dump());

    e2e::WriteFile(dir / "input.jsonl", "{\"frame\": 120, \"click\": \"StartButton\"}\n");
    const e2e::RunResult run = e2e::RunGame({"--headless", "--frames", "600", "--fixed-dt", "0.0166667",
                                             "--seed", "7", "--assets", assets, "--data-dir", dir / "data",
                                             "--input", dir / "input.jsonl", "--trace", dir / "trace.jsonl"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::vector<Json> trace = e2e::JsonLines(dir / "trace.jsonl");
    const std::vector<Json> blocked = Events(trace, "blocked");
    ASSERT_EQ(blocked.size(), 1u) << "the sign was in the way for a while but is reported once";
    EXPECT_EQ(blocked[0]["object"], "Gantry/Sign");
    // Reported when the scooter came near it, not at the start.
    EXPECT_GT(e2e::FrameOf(blocked[0]), 120);
}

}  // namespace
