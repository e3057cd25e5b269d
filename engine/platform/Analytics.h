#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "engine/platform/LineFile.h"

namespace engine {

/// Outcome a progression event reports.
enum class ProgressionStatus { Start, Complete, Fail };

/// The wire name of a status: "start", "complete" or "fail".
std::string_view ToString(ProgressionStatus status);

/// The analytics service the game reports progression to.
class Analytics {
public:
    virtual ~Analytics() = default;
    /// Starts the service; events sent before this are not recorded.
    virtual void Initialize() = 0;
    /// Reports that the progression named `progression` (e.g. "level_1") reached `status`.
    virtual void ProgressionEvent(ProgressionStatus status, std::string_view progression) = 0;
};

/// Local analytics: appends `{"time", "status", "progression"}` lines to `analytics.jsonl` in the data
/// folder, each on disk when the call returns.
class FileAnalytics final : public Analytics {
public:
    /// File name of the event log inside the data folder.
    static constexpr std::string_view kFileName = "analytics.jsonl";
    /// Supplies the game time of an event in seconds.
    using Clock = std::function<double()>;

    /// Will log to `dataDir`/analytics.jsonl once initialised; time comes from `clock`, or from the
    /// engine's game time when it is empty.
    explicit FileAnalytics(std::filesystem::path dataDir, Clock clock = {});

    /// Opens the log (appending to earlier runs); a failure is kept in Error() and events are dropped.
    void Initialize() override;
    /// Appends one line, and traces it as an `analytics` event.
    void ProgressionEvent(ProgressionStatus status, std::string_view progression) override;

    /// True once Initialize opened the log.
    bool IsInitialized() const { return _file.IsOpen(); }
    /// Why the log could not be opened or written (empty if all went well).
    const std::string& Error() const { return _error; }

private:
    std::filesystem::path _dataDir;
    Clock _clock;
    LineFile _file;
    std::string _error;
};

}  // namespace engine
