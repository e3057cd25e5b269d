/*
 * Translates between the text keys of data files and what they point at, and defines the order
 * keys are written in. Path keys are ids joined by slashes; component keys are a type name with an
 * optional number. Both go through one strict id parser, so each target has a single spelling. The
 * ordering predicates plug into SetKeyInOrder, which places a new key by them.
 */
#include "engine/data/DataKeys.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <limits>

namespace engine {
namespace {

// The array order is the key order: ObjectRank returns the index here, and unlisted keys share
// rank 12, so they come last, alphabetically.
const char* const kObjectKeys[] = {"id",     "name",     "template", "tag",   "layer",      "active",
                                   "parent", "position", "rotation", "scale", "components", "overrides"};

int ObjectRank(const std::string& key) {
    for (size_t i = 0; i < std::size(kObjectKeys); ++i)
        if (key == kObjectKeys[i]) return static_cast<int>(i);
    return static_cast<int>(std::size(kObjectKeys));
}

std::optional<int64_t> ParseId(std::string_view s) {
    int64_t v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // One way to write an id: no sign, no leading zero.
    if (ec != std::errc() || p != s.data() + s.size() || v < 1 || s[0] == '0' ||
        v > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return v;
}

}  // namespace

std::optional<std::vector<int64_t>> ParsePathKey(const std::string& key) {
    std::vector<int64_t> out;
    size_t start = 0;
    while (true) {
        const size_t end = key.find('/', start);
        const auto id =
            ParseId(std::string_view(key).substr(start, end == std::string::npos ? end : end - start));
        // An empty part is no id, so "", "12/" and "12//7" all fail, while "12/7" gives {12, 7}.
        if (!id) return std::nullopt;
        out.push_back(*id);
        if (end == std::string::npos) return out;
        start = end + 1;
    }
}

std::string PathKey(const std::vector<int64_t>& path) {
    std::string out;
    for (size_t i = 0; i < path.size(); ++i)
        out += (i ? "/" : "") + std::to_string(path[i]);
    return out;
}

// The outputs are overwritten even when the result is false.
bool SplitComponentKey(const std::string& key, std::string& type, size_t& nth) {
    const size_t hash = key.find('#');
    type = key.substr(0, hash);
    nth = 1;
    if (type.empty()) return false;
    if (hash == std::string::npos) return true;
    // The first of a type is named without a number, so a component has one key only.
    const auto n = ParseId(std::string_view(key).substr(hash + 1));
    if (!n || *n < 2) return false;
    nth = static_cast<size_t>(*n);
    return true;
}

Component* FindComponentByKey(const SceneObject& object, const std::string& key) {
    std::string type;
    size_t nth = 1;
    if (!SplitComponentKey(key, type, nth)) return nullptr;
    for (const auto& c : object.Components())
        if (c->TypeName() == type && --nth == 0) return c.get();
    return nullptr;
}

// Counts same-type components up to and including this one, so removing an earlier one changes the
// key.
std::string ComponentKey(const Component& component) {
    size_t nth = 0;
    for (const auto& c : component.Owner().Components()) {
        if (c->TypeName() == component.TypeName()) ++nth;
        if (c.get() == &component) break;
    }
    return nth > 1 ? component.TypeName() + "#" + std::to_string(nth) : component.TypeName();
}

bool IsHeaderKey(const std::string& key) {
    return key == "name" || key == "tag" || key == "layer" || key == "active" || key == "position" ||
           key == "rotation" || key == "scale";
}

bool ObjectKeyBefore(const std::string& a, const std::string& b) {
    const int ra = ObjectRank(a), rb = ObjectRank(b);
    return ra != rb ? ra < rb : a < b;
}

bool ComponentKeyBefore(const std::string& a, const std::string& b) {
    auto rank = [](const std::string& k) { return k == "type" ? 0 : k == "enabled" ? 1 : 2; };
    const int ra = rank(a), rb = rank(b);
    return ra != rb ? ra < rb : a < b;
}

// Compares ids as numbers, so "2/9" precedes "2/10", and a parent path precedes its children. If
// either key is malformed, both compare as text.
bool PathKeyBefore(const std::string& a, const std::string& b) {
    const auto pa = ParsePathKey(a), pb = ParsePathKey(b);
    if (pa && pb) return *pa < *pb;
    return a < b;
}

bool NameBefore(const std::string& a, const std::string& b) {
    return a < b;
}

void SetKeyInOrder(Json& object, const std::string& key, Json value,
                   bool (*before)(const std::string&, const std::string&)) {
    // An existing key keeps its place; only its value changes.
    if (object.contains(key)) {
        object[key] = std::move(value);
        return;
    }
    Json out = Json::object();
    bool placed = false;
    for (auto it = object.begin(); it != object.end(); ++it) {
        // The new key goes before the first key that should follow it; the others keep their
        // relative order, sorted or not.
        if (!placed && before(key, it.key())) {
            out[key] = std::move(value);
            placed = true;
        }
        out[it.key()] = std::move(it.value());
    }
    if (!placed) out[key] = std::move(value);
    object = std::move(out);
}

}  // namespace engine
