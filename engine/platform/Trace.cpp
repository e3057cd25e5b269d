#include "engine/platform/Trace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/Context.h"
#include "engine/core/Time.h"

namespace engine {

Trace& Trace::Instance() {
    return Context::Current().Subsystem<Trace>();
}

std::string Trace::Open(const std::filesystem::path& path) {
    Close();
    // A trace describes one run, so an old file is emptied rather than appended to.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return "cannot open trace file " + path.string() + ": " + std::strerror(errno);
    ::close(fd);
    return _file.Open(path);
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
    _file.Append(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace engine
