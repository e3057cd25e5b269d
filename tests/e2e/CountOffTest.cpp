// The reward count of crowds of every size (tests/data/e2e/build_e2e_levels.py makes the levels): a column
// of people on the centre line, picked up one after another, then the finish line and its platforms. The
// count-off lasts a few seconds of game time whatever the crowd, the riders leave in the holder's order
// (standing ones before hanging ones), and the award is still one per rider who crossed the line.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/e2e/GameRecords.h"
#include "tests/e2e/RunGame.h"
#include "tests/e2e/TestLevel.h"

using e2e::Events;
using e2e::FindEvent;
using e2e::FrameOf;
using e2e::Json;
using e2e::TempDir;

namespace {

constexpr int kCoinsPerRider = 3;
// The longest count-off a player should sit through, in seconds of game time.
constexpr double kLongestCountOff = 3.0;

struct Crowd {
    int riders;
    bool hangs;  // past the main slots the riders hang instead of standing
};

class CountOff : public ::testing::TestWithParam<Crowd> {};

TEST_P(CountOff, TakesAFewSecondsWhateverTheCrowdAndKeepsTheOrder) {
    const Crowd crowd = GetParam();
    TempDir dir;
    const std::string level = "templates/levels/e2e_crowd_" + std::to_string(crowd.riders) + ".json";
    const e2e::LevelRun run = e2e::RideTestLevel(
        dir, level, 1500, "{\"frame\": 120, \"click\": \"StartButton\"}\n", kCoinsPerRider);
    ASSERT_EQ(run.result.exitCode, 0) << run.result.output;

    const Json finish = FindEvent(run.trace, "finish");
    ASSERT_FALSE(finish.is_null()) << "the finish line was not reached";
    ASSERT_EQ(finish["riders"], crowd.riders) << "not every person in the column was picked up";
    const Json count = FindEvent(run.trace, "state", {{"new", "RewardCount"}});
    const Json won = FindEvent(run.trace, "state", {{"new", "Finish"}});
    ASSERT_FALSE(won.is_null()) << "the count-off never ended";
    const double seconds = won["time"].get<double>() - count["time"].get<double>();
    EXPECT_LE(seconds, kLongestCountOff);
    EXPECT_GT(seconds, 0.5) << "the riders should still be seen hopping off";

    // Every rider leaves by a hop, each platform takes its group in the frame it is entered, and nobody
    // hangs on while a standing rider is left.
    const std::vector<Json> hops = Events(run.trace, "hop");
    EXPECT_EQ(hops.size(), static_cast<size_t>(crowd.riders));
    int standing = 0, hanging = 0;
    bool hangerLeft = false;
    for (const Json& riders : Events(run.trace, "riders")) {
        if (FrameOf(riders) < FrameOf(count)) continue;
        const int s = riders["standing"], h = riders["hanging"];
        if (h < hanging) hangerLeft = true;
        if (hangerLeft) {
            EXPECT_EQ(s, 0) << "a hanging rider left before a standing one: " << riders;
        }
        standing = s;
        hanging = h;
    }
    EXPECT_EQ(standing + hanging, 0);
    EXPECT_EQ(hangerLeft, crowd.hangs);
    std::set<int> platformFrames;
    for (const Json& platform : Events(run.trace, "multiplier"))
        platformFrames.insert(FrameOf(platform));
    for (const Json& hop : hops)
        EXPECT_EQ(platformFrames.count(FrameOf(hop)), 1u) << "a rider left between platforms: " << hop;
    EXPECT_EQ(FrameOf(won), FrameOf(hops.back()));

    // The tally of coins is untouched by the pace: one award per rider who crossed the line.
    EXPECT_EQ(e2e::SavedInt(run.progress, "Coins"), crowd.riders * kCoinsPerRider);
}

INSTANTIATE_TEST_SUITE_P(Crowds, CountOff,
                         ::testing::Values(Crowd{4, false}, Crowd{20, false}, Crowd{40, true}),
                         [](const ::testing::TestParamInfo<Crowd>& info) {
                             return "Of" + std::to_string(info.param.riders);
                         });

}  // namespace
