// A scooter steered off the road falls with no ground anywhere below; nothing else would end its level, which
// once rode on for good. The fall ends the level as a loss after the scooter's _maxFallTime.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/e2e/GameRecords.h"
#include "tests/e2e/RunGame.h"

namespace fs = std::filesystem;
using e2e::Json;

TEST(EndlessFall, AFallWithNoGroundBelowEndsTheLevelAsALoss) {
    e2e::TempDir dir;
    const fs::path assets = dir.Path() / "assets";
    fs::copy(SCOOTER_ASSETS, assets, fs::copy_options::recursive);
    // Side limits far wider than the road let a drag take the scooter off its edge.
    const fs::path scooter = assets / "templates/scooter/scooter.json";
    Json tree = Json::parse(e2e::ReadFile(scooter.string()));
    float maxFall = 0;
    for (Json& o : tree["objects"]) {
        if (!o.contains("components")) continue;
        for (Json& c : o["components"])
            if (c["type"] == "ScooterMovement") {
                c["_sideLimits"] = {{"From", -40}, {"To", 40}};
                maxFall = c["_maxFallTime"];
            }
    }
    ASSERT_GT(maxFall, 0) << "the scooter sets no _maxFallTime";
    e2e::WriteFile(scooter.string(), tree.dump(1));
    std::string script =
        "{\"frame\": 120, \"click\": \"StartButton\"}\n{\"frame\": 200, \"down\": [270, 700]}\n";
    for (int i = 1; i <= 6; ++i)
        script += "{\"frame\": " + std::to_string(200 + 5 * i) + ", \"move\": [" +
                  std::to_string(270 - 45 * i) + ", 700]}\n";
    script += "{\"frame\": 240, \"up\": true}\n";
    e2e::WriteFile(dir / "input.jsonl", script);

    const auto r = e2e::RunGame({"--headless", "--seconds", "20", "--fixed-dt", "0.0166667", "--seed", "7",
                                 "--assets", assets.string(), "--data-dir", dir / "data", "--input",
                                 dir / "input.jsonl", "--trace", dir / "trace.jsonl"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    const auto trace = e2e::JsonLines(dir / "trace.jsonl");
    const Json fell = e2e::FindEvent(trace, "fall");
    const Json ended = e2e::FindEvent(trace, "fall", {{"ends", "level"}});
    const Json lost = e2e::FindEvent(trace, "state", {{"new", "Lose"}});
    ASSERT_FALSE(fell.is_null()) << "the drag did not take the scooter off the road: " << r.output;
    ASSERT_FALSE(ended.is_null()) << "the fall never ended the level";
    ASSERT_FALSE(lost.is_null());
    EXPECT_EQ(lost["frame"], ended["frame"]);
    // Ended once the fall had lasted its time, not before and not much after.
    const double lasted = lost["time"].get<double>() - fell["time"].get<double>();
    EXPECT_GE(lasted, maxFall);
    EXPECT_LT(lasted, maxFall + 0.1);
}
