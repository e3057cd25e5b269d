/*
 * Records progression events in two places: as a trace event, and as one JSON line in a log file
 * once Initialize has opened it.
 */
#include "engine/platform/Analytics.h"

#include <nlohmann/json.hpp>

#include "engine/core/Time.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/Trace.h"

namespace engine {

std::string_view ToString(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start:
            return "start";
        case ProgressionStatus::Complete:
            return "complete";
        case ProgressionStatus::Fail:
            return "fail";
    }
    return "unknown";
}

FileAnalytics::FileAnalytics(std::filesystem::path dataDir, Clock clock)
    : _dataDir(std::move(dataDir)), _clock(std::move(clock)) {}

void FileAnalytics::Initialize() {
    // A repeated call keeps the log already open; after a failed open it tries again.
    if (_file.IsOpen()) return;
    _error = _file.Open(_dataDir / kFileName);
}

void FileAnalytics::ProgressionEvent(ProgressionStatus status, std::string_view progression) {
    Trace::Instance().Event("analytics", {{"status", ToString(status)}, {"progression", progression}});
    if (!_file.IsOpen()) return;
    nlohmann::ordered_json line;
    line["time"] = _clock ? _clock() : Time::GameTimeForLog();
    line["status"] = ToString(status);
    line["progression"] = progression;
    // The replace handler turns invalid UTF-8 in the name into U+FFFD, where the default strict
    // one would make dump throw.
    if (!_file.Append(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace))) {
        // A later successful append does not clear this.
        _error = "cannot append to " + (_dataDir / kFileName).string();
        return;
    }
    PersistDataDir();
}

}  // namespace engine
