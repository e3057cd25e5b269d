#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/GameRecords.h"
#include "tests/e2e/RunGame.h"
#include "tests/e2e/TestLevel.h"

using e2e::Events;
using e2e::FrameOf;
using e2e::Json;
using e2e::JsonLines;
using e2e::RunGame;
using e2e::TempDir;

namespace {

std::vector<Json> PlayHeadless(const TempDir& dir, int frames, int seed,
                               const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args{"--headless", "--frames", std::to_string(frames), "--fixed-dt",
                                  "0.0166667",  "--seed",   std::to_string(seed),   "--data-dir",
                                  dir / "data", "--trace",  dir / "trace.jsonl"};
    args.insert(args.end(), extra.begin(), extra.end());
    const e2e::RunResult r = RunGame(args);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return JsonLines(dir / "trace.jsonl");
}

// The frames in which the sound `name` was played.
std::multiset<int> SoundFrames(const std::vector<Json>& trace, const std::string& name) {
    std::multiset<int> frames;
    for (const Json& e : Events(trace, "sound", {{"name", name}}))
        frames.insert(FrameOf(e));
    return frames;
}

std::multiset<int> FramesOf(const std::vector<Json>& events) {
    std::multiset<int> frames;
    for (const Json& e : events)
        frames.insert(FrameOf(e));
    return frames;
}

std::vector<Json> WithoutSounds(const std::vector<Json>& trace) {
    std::vector<Json> rest;
    for (const Json& e : trace)
        if (e.value("event", "") != "sound") rest.push_back(e);
    return rest;
}

}  // namespace

// Every sound of the game answers its own moment: it is played in the very frame of the event it belongs to,
// once per event, and a stream of multipliers or coins climbs in pitch instead of repeating one note.
TEST(Sound, FifteenLevelsPlayEachSoundInTheFrameOfItsMoment) {
    TempDir dir;
    const std::vector<Json> trace = PlayHeadless(dir, 60000, 7, {"--autoplay", "--levels", "15"});
    ASSERT_EQ(Events(trace, "state", {{"new", "Finish"}}).size(), 15u);

    std::multiset<int> kindGates, unkindGates;
    for (const Json& g : Events(trace, "gate")) {
        const std::string op = g["operation"];
        (op == "Plus" || op == "Multiply" ? kindGates : unkindGates).insert(FrameOf(g));
    }
    ASSERT_FALSE(kindGates.empty());
    ASSERT_FALSE(unkindGates.empty());
    struct Moment {
        const char* sound;
        std::multiset<int> expected;
    };
    const Moment moments[] = {
        {"gate_kind", kindGates},
        {"gate_unkind", unkindGates},
        {"multiplier", FramesOf(Events(trace, "multiplier"))},
        {"hit", FramesOf(Events(trace, "obstacle", {{"type", "Common"}}))},
        {"nitro", FramesOf(Events(trace, "nitro"))},
        {"jump", FramesOf(Events(trace, "jump"))},
        {"win", FramesOf(Events(trace, "state", {{"new", "Finish"}}))},
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.sound);
        EXPECT_FALSE(m.expected.empty()) << "the run never reached this moment";
        EXPECT_EQ(SoundFrames(trace, m.sound), m.expected);
    }
    // A landing right after another one is heard once; every landing heard is a landing.
    const std::multiset<int> landings = FramesOf(Events(trace, "land"));
    for (int frame : SoundFrames(trace, "land"))
        EXPECT_TRUE(landings.contains(frame)) << frame;
    EXPECT_FALSE(SoundFrames(trace, "land").empty());
    // A person touched on the road pops; riders a gate adds do not (the gate has its own sound).
    const std::multiset<int> pickups = FramesOf(Events(trace, "pickup"));
    ASSERT_FALSE(SoundFrames(trace, "pickup").empty());
    for (int frame : SoundFrames(trace, "pickup"))
        EXPECT_TRUE(pickups.contains(frame)) << frame;
    // Every press of the start and collect buttons clicks: a run starts (or the next level comes) in that
    // frame.
    std::multiset<int> presses = FramesOf(Events(trace, "state", {{"new", "ActionPhase"}}));
    for (const Json& l : Events(trace, "level"))
        if (l["number"] != 1) presses.insert(FrameOf(l));
    EXPECT_EQ(SoundFrames(trace, "button"), presses);
    // Nothing was lost, crashed or bought.
    for (const char* silent : {"lose", "crash", "upgrade"})
        EXPECT_TRUE(SoundFrames(trace, silent).empty()) << silent;

    // One coin sound per coin that reaches the counter, climbing while they pour in.
    size_t spawned = 0;
    for (const Json& c : Events(trace, "coins"))
        spawned += c["spawned"].get<size_t>();
    const std::vector<Json> coins = Events(trace, "sound", {{"name", "coin"}});
    EXPECT_EQ(coins.size(), spawned);
    int rises = 0;
    for (size_t i = 1; i < coins.size(); ++i)
        if (coins[i]["pitch"].get<double>() > coins[i - 1]["pitch"].get<double>()) ++rises;
    EXPECT_GT(rises, static_cast<int>(coins.size()) / 2) << "quick coins should climb in pitch";
}

// The saved sound switch off: not one sound, and the rest of the run is exactly as it is with sound on.
TEST(Sound, SwitchedOffInTheSavedProgressPlaysNothingAndChangesNothingElse) {
    TempDir on, off;
    const std::vector<Json> loud = PlayHeadless(on, 1500, 3, {"--autoplay"});
    ASSERT_FALSE(Events(loud, "sound").empty()) << "a run with sound on must play, or this proves nothing";

    ASSERT_EQ(RunGame({"--headless", "--frames", "2", "--data-dir", off / "data"}).exitCode, 0);
    e2e::SetSavedInt(off / "data/progress.db", "SoundEnabled", 0);
    const std::vector<Json> quiet = PlayHeadless(off, 1500, 3, {"--autoplay"});
    EXPECT_EQ(Events(quiet, "sound"), std::vector<Json>{});
    EXPECT_EQ(WithoutSounds(loud), quiet);
}

// The switch on the start screen: a tap turns sound off at once and saves it, so the run that follows is
// silent; a second tap turns it back on, heard as its own click.
TEST(Sound, TheStartScreenSwitchSilencesTheRunAndSavesItsState) {
    struct Case {
        const char* name;
        int taps;
        bool soundAfter;
    };
    const Case cases[] = {{"one tap: off", 1, false}, {"two taps: on again", 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::string script;
        for (int i = 0; i < c.taps; ++i)
            script += "{\"frame\": " + std::to_string(100 + 10 * i) + ", \"click\": \"SoundButton\"}\n";
        script += "{\"frame\": 150, \"click\": \"StartButton\"}\n";
        e2e::WriteFile(dir / "input.jsonl", script);
        const std::vector<Json> trace = PlayHeadless(dir, 900, 7, {"--input", dir / "input.jsonl"});
        EXPECT_EQ(e2e::SavedInt(dir / "data/progress.db", "SoundEnabled").value_or(-1), c.soundAfter ? 1 : 0);
        EXPECT_EQ(e2e::SavedInt(dir / "data/progress.db", "HapticEnabled").value_or(1), 1)
            << "the sound switch must leave the haptics switch alone";
        ASSERT_FALSE(Events(trace, "pickup").empty()) << "the run did not get going";
        std::vector<Json> afterStart;
        for (const Json& e : Events(trace, "sound"))
            if (FrameOf(e) >= 150) afterStart.push_back(e);
        EXPECT_EQ(afterStart.empty(), !c.soundAfter);
        // Turning sound on clicks; turning it off is silent from that very press.
        EXPECT_EQ(Events(trace, "sound", {{"name", "button"}}).size(), c.soundAfter ? 2u : 0u);
    }
}

// A fatal wall: the crash is heard as the scooter hits it and the sad sting as the lose screen comes.
TEST(Sound, AFatalWallCrashesAndLoses) {
    TempDir dir;
    const std::string assets = e2e::MakeTestAssets(dir, "templates/levels/e2e_fatal.json", 10);
    const std::vector<Json> trace = PlayHeadless(dir, 700, 7, {"--autoplay", "--assets", assets});
    const std::vector<Json> fatal = Events(trace, "obstacle", {{"type", "Fatal"}});
    const std::vector<Json> lost = Events(trace, "state", {{"new", "Lose"}});
    ASSERT_FALSE(fatal.empty());
    ASSERT_FALSE(lost.empty());
    EXPECT_EQ(SoundFrames(trace, "crash"), FramesOf(fatal));
    EXPECT_EQ(SoundFrames(trace, "lose"), FramesOf(lost));
    EXPECT_TRUE(SoundFrames(trace, "win").empty());
}

// A slip in the sound bank stops the game as any data error does, named by sound and field, and the data
// check finds it too; so does a sound file that is missing.
TEST(Sound, ABrokenBankIsBadDataNamingTheSoundAndTheField) {
    struct Case {
        const char* name;
        std::string from, to;  // one edit of the shipped bank
        const char* message;
    };
    const Case cases[] = {
        {"a volume out of range", R"("volume": 0.6, "pitch")", R"("volume": 6, "pitch")",
         R"(sound "multiplier": "volume" must lie in [0, 1])"},
        {"a missing file", R"("file": "coin.wav")", R"("file": "coins.wav")",
         "coins.wav: cannot read the sound file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::filesystem::path assets = dir / "assets";
        std::filesystem::copy(SCOOTER_ASSETS, assets, std::filesystem::copy_options::recursive);
        const std::string bank = (assets / "audio/bank.json").string();
        std::string text = e2e::ReadFile(bank);
        const size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos);
        e2e::WriteFile(bank, text.replace(at, c.from.size(), c.to));
        for (const std::vector<std::string>& mode :
             {std::vector<std::string>{"--headless", "--frames", "5", "--data-dir", dir / "data"},
              std::vector<std::string>{"--check-data"}}) {
            std::vector<std::string> args = mode;
            args.insert(args.end(), {"--assets", assets.string()});
            const e2e::RunResult r = RunGame(args);
            EXPECT_EQ(r.exitCode, 2) << mode[0] << "\n" << r.output;
            EXPECT_NE(r.output.find(c.message), std::string::npos) << mode[0] << "\n" << r.output;
        }
    }
}

// An assets folder with no sound bank at all (a tool's or a test's) is a silent game, not a broken one.
TEST(Sound, AnAssetsFolderWithoutABankPlaysSilently) {
    TempDir dir;
    const std::filesystem::path assets = dir / "assets";
    std::filesystem::copy(SCOOTER_ASSETS, assets, std::filesystem::copy_options::recursive);
    std::filesystem::remove_all(assets / "audio");
    const std::vector<Json> trace = PlayHeadless(dir, 900, 7, {"--autoplay", "--assets", assets.string()});
    ASSERT_FALSE(Events(trace, "pickup").empty()) << "the run did not get going";
    EXPECT_EQ(Events(trace, "sound"), std::vector<Json>{});
    EXPECT_EQ(RunGame({"--check-data", "--assets", assets.string()}).exitCode, 0);
}
