#pragma once

// Reading what a whole-game run left behind (its trace, its saved progress) and preparing what it starts
// from.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/RunGame.h"

namespace e2e {

using Json = nlohmann::json;

/// Every line of a JSON-lines file, parsed.
inline std::vector<Json> JsonLines(const std::string& path) {
    std::vector<Json> lines;
    std::istringstream in(ReadFile(path));
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(Json::parse(line));
    return lines;
}

/// True when `line` is the trace event `event` and its fields include `fields`.
inline bool IsEvent(const Json& line, const std::string& event, const Json& fields = Json::object()) {
    if (line.value("event", "") != event) return false;
    for (const auto& [k, v] : fields.items())
        if (!line.contains(k) || line[k] != v) return false;
    return true;
}

/// The first trace line of `event` whose fields include `fields`, or null.
inline Json FindEvent(const std::vector<Json>& trace, const std::string& event,
                      const Json& fields = Json::object()) {
    for (const Json& line : trace)
        if (IsEvent(line, event, fields)) return line;
    return nullptr;
}

/// Every trace line of `event` whose fields include `fields`, in order.
inline std::vector<Json> FindEvents(const std::vector<Json>& trace, const std::string& event,
                                    const Json& fields = Json::object()) {
    std::vector<Json> found;
    for (const Json& line : trace)
        if (IsEvent(line, event, fields)) found.push_back(line);
    return found;
}

/// Writes one saved integer into a progress store the game has created.
inline void SetSavedInt(const std::string& db, const std::string& key, int value) {
    sqlite3* conn = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &conn), SQLITE_OK);
    const std::string sql = "INSERT INTO prefs(key, value) VALUES('" + key + "', " + std::to_string(value) +
                            ") ON CONFLICT(key) DO UPDATE SET value = excluded.value";
    EXPECT_EQ(sqlite3_exec(conn, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(conn);
}

/// One saved integer, or nothing when the key was never written.
inline std::optional<int> SavedInt(const std::string& db, const std::string& key) {
    sqlite3* conn = nullptr;
    if (sqlite3_open_v2(db.c_str(), &conn, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(conn);
        return std::nullopt;
    }
    std::optional<int> value;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(conn, "SELECT value FROM prefs WHERE key = ?", -1, &stmt, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) == SQLITE_ROW) value = sqlite3_column_int(stmt, 0);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(conn);
    return value;
}

/// A copy of the shipped assets under `dir` whose first level also holds the objects of a fixture under
/// tests/data/e2e/ (hung under the level's root), for runs the shipped levels cannot give yet.
inline std::string AssetsWithFirstLevelFixture(const TempDir& dir, const std::string& fixture) {
    const std::filesystem::path assets = dir.Path() / "assets";
    std::filesystem::copy(SCOOTER_ASSETS, assets, std::filesystem::copy_options::recursive);
    const std::string levelPath = (assets / "templates/levels/level_01.json").string();
    Json level = Json::parse(ReadFile(levelPath));
    const Json extra = Json::parse(ReadFile(std::string(SCOOTER_TEST_DATA) + "/e2e/" + fixture));
    for (const Json& object : extra["objects"])
        level["objects"].push_back(object);
    WriteFile(levelPath, level.dump(1));
    return assets.string();
}

}  // namespace e2e
