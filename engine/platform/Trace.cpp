#include "engine/platform/Trace.h"

#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

Trace& Trace::Instance() {
    return Context::Current().Subsystem<Trace>();
}

std::string Trace::Open(const std::filesystem::path& path, std::chrono::milliseconds readerWait) {
    Close();
    // Opened once: a named pipe's reader sees one writer from the first line to the last. A trace
    // describes one run, so an old file is emptied rather than appended to.
    if (!_file.Open(path, LineFile::Mode::Truncate, readerWait).empty())
        return "cannot open trace file " + path.string() + ": " + _file.Error();
    _path = path;
    return {};
}

void Trace::Close() {
    _file.Close();
}

void Trace::Event(std::string_view name, const nlohmann::ordered_json& fields) {
    if (!_file.IsOpen()) return;
    const TraceStamp stamp = _clock ? _clock() : TraceStamp{Time::FrameCount(), Time::GameTimeForLog()};
    nlohmann::ordered_json line;
    line["frame"] = stamp.frame;
    line["time"] = stamp.time;
    line["event"] = name;
    if (fields.is_object()) {
        for (const auto& [key, value] : fields.items()) {
            if (key == "frame" || key == "time" || key == "event") continue;
            line[key] = value;
        }
    } else if (!fields.is_null()) {
        line["value"] = fields;
    }
    if (_file.Append(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace))) return;
    // The reader went away or the disk filled up: the run goes on without its trace, said once.
    Log::Warning("tracing stopped: cannot write trace file ", _path.string(), ": ", _file.Error());
}

}  // namespace engine
