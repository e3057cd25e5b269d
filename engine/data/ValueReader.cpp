#include "engine/data/ValueReader.h"

#include <algorithm>

#include "engine/core/JsonLimits.h"
#include "engine/data/ErrorSink.h"

namespace engine {
namespace {
// Problems of one asset joined into the message of the field that names it.
constexpr size_t kMaxJoinedErrors = 3;
}  // namespace

void ValueReader::Error(const std::string& message) {
    std::string path;
    // A key of a hostile file may be of any length; the path names it only as far as it helps.
    for (const auto& s : _path)
        path += (path.empty() || s.front() == '[' ? "" : ".") + CutText(s, kShownNameLength);
    _errors.push_back(_what + (path.empty() ? "" : ": " + path) + ": " + message);
}

void ValueReader::ReadRef(RefBase&, const Json&, const RefTarget&) {
    Error("references to scene objects are only allowed in scenes and templates");
}

std::shared_ptr<void> ValueReader::LoadAsset(const std::string& kind, const std::string& path) {
    if (!_loader) {
        Error("cannot load " + kind + " '" + path + "': no asset loader was given");
        return nullptr;
    }
    std::string error;
    std::shared_ptr<void> asset = _loader(kind, path, error);
    if (!asset) Error("cannot load " + kind + " '" + path + "'" + (error.empty() ? "" : ": " + error));
    return asset;
}

bool ValueReader::Parse(std::string_view text, Json& out) {
    if (FindNestingBeyond(text)) {
        Error(NestingMessage());
        return false;
    }
    try {
        out = Json::parse(text);
        return true;
    } catch (const Json::exception& e) {  // a number beyond a double is out_of_range, not parse_error
        Error(std::string("not valid JSON: ") + e.what());
        return false;
    }
}

bool ValueReader::CheckObject(const Json& j, std::initializer_list<const char*> allowed) {
    if (!j.is_object()) {
        detail::ReadError(*this, "an object", j);
        return false;
    }
    bool ok = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return it.key() == a; })) {
            Push(it.key());
            Error("unknown field");
            Pop();
            ok = false;
        }
    }
    return ok;
}

std::string ValueReader::Errors() const {
    // The text becomes part of one message of the file that uses the asset, so it stays on one line.
    std::string out;
    const std::vector<std::string> shown = BoundedMessages(_errors, kMaxJoinedErrors);
    for (const auto& e : shown)
        out += (out.empty() ? "" : "; ") + e;
    return out;
}

}  // namespace engine
