#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/Reflect.h"

namespace engine {

/// Loads another asset by kind and path for a file being read (a controller's clips); nullptr and a message
/// when it cannot.
using NestedAssetLoader = std::function<std::shared_ptr<void>(const std::string& kind,
                                                              const std::string& path, std::string& error)>;

/// Reads the JSON of a data file that is not a scene (an animation clip or controller, a shake, the project
/// settings): every error is collected with the path of the value it is about ("layers[0].states[2].clip"),
/// so one pass reports everything wrong with a file. Values are read through their ValueTraits, as component
/// fields are.
class ValueReader : public ReadContext {
public:
    /// `what` names the file in every message ("clip 'idle'", "assets/project.json").
    explicit ValueReader(std::string what, NestedAssetLoader loader = {})
        : _what(std::move(what)), _loader(std::move(loader)) {}

    void Error(const std::string& message) override;
    void Push(const std::string& segment) override { _path.push_back(segment); }
    void Pop() override { _path.pop_back(); }
    void ReadRef(RefBase& ref, const Json& value, const RefTarget& target) override;
    std::shared_ptr<void> LoadAsset(const std::string& kind, const std::string& path) override;

    /// Parses text; false (after an error) when it is not JSON.
    bool Parse(std::string_view text, Json& out);
    /// True when `j` is an object whose keys are all in `allowed`; reports the others.
    bool CheckObject(const Json& j, std::initializer_list<const char*> allowed);
    /// Reads `obj[key]` into `out` when present; reports a missing required key. True when read cleanly.
    template <class V>
    bool Read(const Json& obj, const char* key, V& out, bool required = false) {
        auto it = obj.find(key);
        if (it == obj.end()) {
            if (required) Error(std::string("missing \"") + key + "\"");
            return false;
        }
        const size_t before = _errors.size();
        Push(key);
        ValueTraits<V>::Read(out, *it, *this);
        Pop();
        return _errors.size() == before;
    }

    /// Reads a described record's fields from an object, key by key in the file's order; a key the record
    /// does not describe is reported with `unknown`.
    template <class R>
    void ReadRecord(R& record, const Json& obj, const char* unknown = "unknown field") {
        Fields<R> described;
        R::Describe(described);
        detail::ReadFields(&record, described.fields, obj, *this, unknown);
    }

    /// True when nothing was reported.
    bool Ok() const { return _errors.empty(); }
    /// Number of messages so far (to tell whether one part of a file was read cleanly).
    size_t ErrorCount() const { return _errors.size(); }
    /// The first few messages on one line, to go into the message of the field that names the asset.
    std::string Errors() const;
    /// Every message, in the order reported.
    const std::vector<std::string>& Messages() const { return _errors; }

private:
    std::string _what;
    NestedAssetLoader _loader;
    std::vector<std::string> _path;
    std::vector<std::string> _errors;
};

}  // namespace engine
