#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/GameRecords.h"
#include "tests/e2e/RunGame.h"

// The results table of docs/levels.md, played: the built-in player through every level in a row, and each
// careless line (no input, the finger held against the left or the right side) on each level alone. The
// table says what each run scores, so a change of riders, pay or layout changes a number here and fails
// until the table is written again (tools/levels/level_results.py prints it).

using e2e::Json;
using e2e::JsonLines;
using e2e::RunGame;
using e2e::TempDir;

namespace {

// One cell: riders at the finish and the award, or nothing for a lost level.
struct Result {
    int riders = 0;
    int award = 0;
};
using Cell = std::optional<Result>;

std::string Shown(const Cell& c) {
    return c ? std::to_string(c->riders) + " (" + std::to_string(c->award) + ")" : "lost";
}

struct Row {
    int number = 0;
    std::string level;
    Cell player, none, left, right;
    bool Regular() const { return level.rfind("Level", 0) == 0; }
};

std::vector<Row> ReadTable() {
    const std::string path = std::string(SCOOTER_ASSETS) + "/../docs/levels.md";
    std::istringstream in(e2e::ReadFile(path));
    const std::string header = "| # | Template | Built-in player | No input | Held left | Held right |";
    const std::regex cell(R"(^(\d+) \((\d+)\)$)");
    auto parse = [&](const std::string& text) -> Cell {
        if (text == "lost") return std::nullopt;
        std::smatch m;
        if (!std::regex_match(text, m, cell)) {
            ADD_FAILURE() << path << ": \"" << text << "\" is neither \"RIDERS (AWARD)\" nor \"lost\"";
            return std::nullopt;
        }
        return Result{std::stoi(m[1]), std::stoi(m[2])};
    };
    std::vector<Row> rows;
    bool inTable = false;
    for (std::string line; std::getline(in, line);) {
        if (line == header) {
            inTable = true;
            continue;
        }
        if (!inTable || line.rfind("|---", 0) == 0) continue;
        if (line.empty() || line[0] != '|') break;
        std::vector<std::string> cells;
        std::istringstream fields(line.substr(1));
        for (std::string f; std::getline(fields, f, '|');)
            cells.push_back(f.substr(1, f.size() - 2));
        if (cells.size() != 6) {
            ADD_FAILURE() << path << ": a row of " << cells.size() << " cells: " << line;
            continue;
        }
        rows.push_back({std::stoi(cells[0]), cells[1], parse(cells[2]), parse(cells[3]), parse(cells[4]),
                        parse(cells[5])});
    }
    EXPECT_FALSE(rows.empty()) << path << ": no results table headed " << header;
    return rows;
}

const std::vector<std::string> kRun = {"--headless", "--fixed-dt", "0.0166667", "--seed", "7"};

// Per level of a trace, in order: its template and its result, the award read from the balance it booked.
std::vector<std::pair<std::string, Cell>> Results(const std::vector<Json>& trace) {
    std::vector<std::pair<std::string, Cell>> out;
    int coins = 0;
    for (const Json& e : trace) {
        const std::string event = e["event"];
        if (event == "level") out.push_back({e["template"], std::nullopt});
        if (out.empty()) continue;
        // A finish with nobody left books nothing and writes no new balance.
        if (event == "finish") out.back().second = Result{e["riders"].get<int>(), 0};
        if (event == "save" && e["key"] == "Coins" && out.back().second) {
            out.back().second->award = e["value"].get<int>() - coins;
            coins = e["value"];
        }
    }
    return out;
}

// The careless lines, after the start button: the finger goes down once the camera has settled on the run
// and is pulled to one side, where it stays.
std::string LineScript(const std::string& line) {
    std::string script = "{\"frame\": 120, \"click\": \"StartButton\"}\n";
    if (line == "none") return script;
    const bool left = line == "left";
    return script + "{\"frame\": 240, \"down\": [270, 700]}\n" + "{\"frame\": 242, \"move\": [" +
           (left ? "150" : "390") + ", 700]}\n" + "{\"frame\": 244, \"move\": [" + (left ? "0" : "539") +
           ", 700]}\n";
}

// One level alone from its number. A lost level is played again after the end screen, so a script cannot
// ride on past a loss: each level gets its own short process.
Cell PlayLine(int levelNumber, const std::string& line, std::string& template_) {
    TempDir dir;
    EXPECT_EQ(RunGame({"--headless", "--frames", "2", "--data-dir", dir / "data"}).exitCode, 0);
    e2e::SetSavedInt(dir / "data/progress.db", "Level", levelNumber);
    e2e::WriteFile(dir / "input.jsonl", LineScript(line));
    std::vector<std::string> args = kRun;
    args.insert(args.end(), {"--levels", "1", "--frames", "9000", "--data-dir", dir / "data", "--input",
                             dir / "input.jsonl", "--trace", dir / "trace.jsonl"});
    const e2e::RunResult run = RunGame(args);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const auto results = Results(JsonLines(dir / "trace.jsonl"));
    if (results.empty()) {
        ADD_FAILURE() << "level number " << levelNumber << " never started";
        return std::nullopt;
    }
    template_ = results.front().first;
    return results.front().second;
}

void ExpectLineMatchesTable(const std::string& line, Cell Row::*column) {
    const std::vector<Row> rows = ReadTable();
    for (const Row& row : rows) {
        std::string played;
        const Cell got = PlayLine(row.number - 1, line, played);
        EXPECT_EQ(played, row.level) << "level " << row.number;
        EXPECT_EQ(Shown(got), Shown(row.*column))
            << "level " << row.number << " (" << row.level << "), " << line;
    }
}

}  // namespace

TEST(LevelsTable, TheBuiltInPlayerScoresEachLevelAsTheTableSaysInARow) {
    const std::vector<Row> rows = ReadTable();
    ASSERT_FALSE(rows.empty());
    TempDir dir;
    std::vector<std::string> args = kRun;
    args.insert(args.end(), {"--autoplay", "--levels", std::to_string(rows.size()), "--data-dir",
                             dir / "data", "--trace", dir / "trace.jsonl"});
    const e2e::RunResult run = RunGame(args);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto results = Results(JsonLines(dir / "trace.jsonl"));
    ASSERT_EQ(results.size(), rows.size());
    int booked = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].number, static_cast<int>(i) + 1);
        EXPECT_EQ(results[i].first, rows[i].level) << "level " << i + 1;
        EXPECT_TRUE(rows[i].player.has_value()) << rows[i].level << ": the built-in player wins every level";
        EXPECT_EQ(Shown(results[i].second), Shown(rows[i].player))
            << "level " << i + 1 << " (" << rows[i].level << ")";
        if (rows[i].player) booked += rows[i].player->award;
    }
    EXPECT_EQ(e2e::SavedInt(dir / "data/progress.db", "Coins"), booked);

    // A gate stands where it matters: one that leaves the riders as they were (a x2 when the scooter is
    // already full) offers no choice worth steering for.
    std::string level;
    for (const Json& e : JsonLines(dir / "trace.jsonl")) {
        if (e["event"] == "level") level = e["template"];
        if (e["event"] != "gate") continue;
        EXPECT_NE(e["before"], e["after"]) << level << ": " << e["operation"] << " " << e["value"] << " at "
                                           << e["before"] << " riders changes nothing";
    }
}

// Doing nothing, or holding one side, is never the way to play a regular level: each can be lost by a
// careless line, and none is won by doing nothing as well as by steering.
TEST(LevelsTable, RegularLevelsCanBeLostAndAreNotWonAsWellByDoingNothing) {
    for (const Row& row : ReadTable()) {
        if (!row.Regular()) continue;
        ASSERT_TRUE(row.player) << row.level;
        EXPECT_TRUE(!row.none || !row.left || !row.right) << row.level << ": no careless line loses it";
        // Two riders or more below the built-in player's, or lost.
        if (row.none) {
            EXPECT_LE(row.none->riders, row.player->riders - 2)
                << row.level << ": no input scores " << Shown(row.none) << " against " << Shown(row.player);
        }
    }
}

TEST(LevelsTable, NoInputScoresEachLevelAsTheTableSays) {
    ExpectLineMatchesTable("none", &Row::none);
}

TEST(LevelsTable, HeldLeftScoresEachLevelAsTheTableSays) {
    ExpectLineMatchesTable("left", &Row::left);
}

TEST(LevelsTable, HeldRightScoresEachLevelAsTheTableSays) {
    ExpectLineMatchesTable("right", &Row::right);
}
