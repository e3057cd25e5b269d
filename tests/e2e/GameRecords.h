#pragma once

// Reading what a game run left behind: its trace and analytics (JSON lines) and its saved progress.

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

/// Every line of a JSON-lines file; an absent file has none.
inline std::vector<Json> JsonLines(const std::string& path) {
    std::vector<Json> lines;
    std::istringstream in(ReadFile(path));
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(Json::parse(line));
    return lines;
}

/// Whether a trace line is `event` and carries every one of `fields`.
inline bool Matches(const Json& line, const std::string& event, const Json& fields) {
    if (line.value("event", "") != event) return false;
    for (const auto& [k, v] : fields.items())
        if (!line.contains(k) || line[k] != v) return false;
    return true;
}

/// The first trace line of `event` whose fields include `fields`, or null.
inline Json FindEvent(const std::vector<Json>& trace, const std::string& event,
                      const Json& fields = Json::object()) {
    for (const Json& line : trace)
        if (Matches(line, event, fields)) return line;
    return nullptr;
}

/// Every trace line of `event` whose fields include `fields`.
inline std::vector<Json> Events(const std::vector<Json>& trace, const std::string& event,
                                const Json& fields = Json::object()) {
    std::vector<Json> out;
    for (const Json& line : trace)
        if (Matches(line, event, fields)) out.push_back(line);
    return out;
}

/// The frame a trace line was written in, or -1 for a line that was not found.
inline int FrameOf(const Json& line) {
    return line.is_null() ? -1 : line.at("frame").get<int>();
}

/// How many times the coins per rider the shipped level template named `name` pays (1 unless it says).
inline int AwardFactor(const std::string& name) {
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(SCOOTER_ASSETS) + "/templates/levels")) {
        const Json level = Json::parse(ReadFile(entry.path().string()));
        const Json& root = level.at("objects").at(0);
        if (root.value("name", "") != name) continue;
        for (const Json& c : root.value("components", Json::array()))
            if (c.value("type", "") == "Level") return c.value("_awardFactor", 1);
    }
    ADD_FAILURE() << "no level template named " << name;
    return 0;
}

/// Writes one saved integer into an existing progress file, as another run of the game would have.
inline void SetSavedInt(const std::string& db, const std::string& key, int value) {
    sqlite3* conn = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &conn), SQLITE_OK);
    const std::string sql = "INSERT INTO prefs(key, value) VALUES('" + key + "', " + std::to_string(value) +
                            ") ON CONFLICT(key) DO UPDATE SET value = excluded.value";
    EXPECT_EQ(sqlite3_exec(conn, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(conn);
}

/// One saved integer of a progress file, or nothing when it was never saved.
inline std::optional<long long> SavedInt(const std::string& db, const std::string& key) {
    sqlite3* conn = nullptr;
    std::optional<long long> value;
    if (sqlite3_open_v2(db.c_str(), &conn, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(conn, "SELECT value FROM prefs WHERE key = ?", -1, &st, nullptr) ==
            SQLITE_OK) {
            sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW) value = sqlite3_column_int64(st, 0);
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(conn);
    return value;
}

}  // namespace e2e
