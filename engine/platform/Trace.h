#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/platform/LineFile.h"

namespace engine {

/// Frame number and game time that stamp a trace line.
struct TraceStamp {
    std::int64_t frame = 0;  ///< frame count at the event
    double time = 0.0;       ///< game seconds at the event
};

/// The `--trace FILE` sink: one JSON object per line, `{"frame", "time", "event", ...fields}`. With no
/// file open every call is a cheap no-op, so game code traces unconditionally.
class Trace {
public:
    /// Supplies the stamp of each event (the frame loop installs one reading its clock).
    using Clock = std::function<TraceStamp()>;

    /// The current context's sink, which game and engine code write to.
    static Trace& Instance();

    /// Opens (truncating) `path`, waiting at most `readerWait` for the reader of a named pipe; returns an
    /// empty string or one line saying why not.
    std::string Open(const std::filesystem::path& path,
                     std::chrono::milliseconds readerWait = std::chrono::seconds(10));
    /// Stops tracing; later events are dropped.
    void Close();
    /// True while a file is open; lets callers skip building costly fields.
    bool IsOpen() const { return _file.IsOpen(); }
    /// Sets where frame and time come from; without one (or with an empty one) the engine's Time.
    void SetClock(Clock clock) { _clock = std::move(clock); }

    /// Writes one line: the stamp, `name`, then the members of `fields` in their given order. Null adds
    /// nothing, a non-object goes under "value", and members named frame, time or event are dropped so
    /// the stamp cannot be forged. A line that cannot be written (a reader gone, a full disk) stops tracing
    /// with one warning.
    void Event(std::string_view name, const nlohmann::ordered_json& fields = nullptr);

private:
    LineFile _file;
    std::filesystem::path _path;
    Clock _clock;
};

}  // namespace engine
