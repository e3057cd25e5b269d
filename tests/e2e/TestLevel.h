#pragma once

// Running the game on one of the small test levels under tests/data/e2e: a copy of the shipped assets with
// the test folder laid over it and the game scene's level list cut down to that one level.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/GameRecords.h"
#include "tests/e2e/RunGame.h"

namespace e2e {

/// What one run on a test level left behind.
struct LevelRun {
    RunResult result;
    std::vector<Json> trace;
    std::vector<Json> analytics;
    std::string progress;  // path of progress.db
};

/// Copies the shipped assets into `dir`/assets, lays the test folder over them and makes `level` (a path
/// under the assets folder) the only level, with `coinsPerRider` coins booked per rider at the end.
inline std::string MakeTestAssets(const TempDir& dir, const std::string& level, int coinsPerRider) {
    namespace fs = std::filesystem;
    const fs::path assets = dir.Path() / "assets";
    fs::copy(SCOOTER_ASSETS, assets, fs::copy_options::recursive);
    const fs::path overlay = fs::path(SCOOTER_TEST_DATA) / "e2e";
    for (const auto& entry : fs::recursive_directory_iterator(overlay)) {
        const fs::path rel = fs::relative(entry.path(), overlay);
        if (entry.is_directory())
            fs::create_directories(assets / rel);
        else if (entry.path().extension() == ".json")
            fs::copy_file(entry.path(), assets / rel, fs::copy_options::overwrite_existing);
    }
    const std::string scenePath = (assets / "scenes/game.json").string();
    nlohmann::ordered_json scene = nlohmann::ordered_json::parse(ReadFile(scenePath));
    for (auto& object : scene["objects"]) {
        for (auto& component : object["components"]) {
            if (component["type"] == "LevelsContainer") {
                component["_listTutors"] = nlohmann::ordered_json::array({{{"template", level}}});
                component["_listLevels"] = nlohmann::ordered_json::array({{{"template", level}}});
            }
            if (component["type"] == "GameManager") component["_coinsAddByLvl"] = coinsPerRider;
        }
    }
    WriteFile(scenePath, scene.dump(2));
    return assets.string();
}

/// Boots the game headless on the test assets for `frames` frames at 60 per second, with the pointer
/// script `input` (JSON lines).
inline LevelRun RideTestLevel(const TempDir& dir, const std::string& level, int frames,
                              const std::string& input, int coinsPerRider = 10) {
    const std::string assets = MakeTestAssets(dir, level, coinsPerRider);
    const std::string script = dir / "input.jsonl";
    WriteFile(script, input);
    LevelRun run;
    run.result = RunGame({"--headless", "--frames", std::to_string(frames), "--fixed-dt", "0.0166667",
                          "--seed", "7", "--assets", assets, "--data-dir", dir / "data", "--input", script,
                          "--trace", dir / "trace.jsonl"});
    run.trace = JsonLines(dir / "trace.jsonl");
    run.analytics = JsonLines(dir / "data/analytics.jsonl");
    run.progress = dir / "data/progress.db";
    return run;
}

}  // namespace e2e
