/*
 * Turns a JSON sound bank into a SoundBank, or into messages saying what is wrong with it. Load
 * reads the file and hands its text to Parse, which points one FieldReader at the root, one at the
 * music object and one at each sound. A reader writes a field only after it passes its checks, so
 * the struct defaults survive absent fields. Field errors accumulate in the shared sink instead of
 * stopping the work, and a bank comes back only when Parse added none.
 */
#include "engine/audio/SoundBank.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace engine {
namespace {

using BankJson = nlohmann::json;

// Reads the fields of one object, reporting a wrong type, a value out of range or an unknown field; the
// first error of each field is enough to fix it.
class FieldReader {
public:
    FieldReader(const BankJson& object, std::string where, ErrorSink& errors)
        : _object(object), _where(std::move(where)), _errors(errors) {}

    void Number(const char* key, float& out, float low, float high) {
        // Noted before any early return, so a field with a bad value is not reported a second time
        // as unknown.
        _known.push_back(key);
        const auto it = _object.find(key);
        if (it == _object.end()) return;
        if (!it->is_number()) return Error(key, "must be a number");
        const float v = it->get<float>();
        if (v < low || v > high) return Error(key, "must lie in [" + Show(low) + ", " + Show(high) + "]");
        out = v;
    }
    void Text(const char* key, std::string& out, bool required) {
        _known.push_back(key);
        const auto it = _object.find(key);
        if (it == _object.end()) {
            if (required) Error(key, "is missing");
            return;
        }
        if (!it->is_string() || it->get<std::string>().empty()) return Error(key, "must be a file name");
        out = it->get<std::string>();
    }
    void Flag(const char* key, bool& out) {
        _known.push_back(key);
        const auto it = _object.find(key);
        if (it == _object.end()) return;
        if (!it->is_boolean()) return Error(key, "must be true or false");
        out = it->get<bool>();
    }
    void Range(const char* key, float& low, float& high, float min, float max) {
        _known.push_back(key);
        const auto it = _object.find(key);
        if (it == _object.end()) return;
        if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
            return Error(key, "must be [low, high]");
        const float a = (*it)[0].get<float>(), b = (*it)[1].get<float>();
        // Together these tests keep both ends inside the bounds: for pitch, [0.5, 5] fails on b >
        // max and [2, 1] on a > b.
        if (a < min || b > max || a > b)
            return Error(key, "must be low <= high within [" + Show(min) + ", " + Show(max) + "]");
        low = a;
        high = b;
    }
    // Only marks the key as known; Parse checks the nested value itself.
    void Object(const char* key) { _known.push_back(key); }
    // Called last: a misspelt field would otherwise be silently ignored.
    void RejectUnknown() {
        for (const auto& [key, value] : _object.items()) {
            bool known = false;
            for (const char* k : _known)
                known = known || key == k;
            if (!known) Error(key.c_str(), "is not a field of this entry");
        }
    }

private:
    static std::string Show(float v) {
        std::ostringstream s;
        s << v;
        return s.str();
    }
    void Error(const char* key, const std::string& what) {
        _errors.Add(_where + ": \"" + key + "\" " + what);
    }

    const BankJson& _object;
    std::string _where;
    ErrorSink& _errors;
    // Pointers, not copies: keys must outlive the reader, as the string literals passed by Parse
    // do.
    std::vector<const char*> _known;
};

// Pitch bounds are playback rates: 4 is two octaves up, 0.25 two octaves down.
constexpr float kMaxPitch = 4.0f;
constexpr float kMinPitch = 0.25f;

}  // namespace

std::optional<SoundBank> SoundBank::Load(const std::string& path, ErrorSink& errors) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        errors.Add(path + ": cannot read the sound bank");
        return std::nullopt;
    }
    std::ostringstream text;
    // An empty file inserts nothing, and Parse then reports the empty text as not a JSON object.
    text << in.rdbuf();
    return Parse(text.str(), path, errors);
}

std::optional<SoundBank> SoundBank::Parse(const std::string& text, const std::string& path,
                                          ErrorSink& errors) {
    // The sink may already hold errors from earlier work, so success is judged by growth past this
    // count, not by zero.
    const size_t mark = errors.Count();
    // The false turns off exceptions: malformed text yields a discarded value, tested right after.
    const BankJson root = BankJson::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        errors.Add(path + ": not a JSON object");
        return std::nullopt;
    }
    SoundBank bank;
    FieldReader top(root, path, errors);
    float voices = static_cast<float>(bank.maxVoices);
    top.Number("voices", voices, 1, 64);
    // The range check has already run on the float, and the cast drops any fraction: 8.9 becomes 8
    // voices.
    bank.maxVoices = static_cast<int>(voices);
    top.Object("music");
    top.Object("sounds");
    top.RejectUnknown();

    // Music may be left out, but once the object is present its file is required.
    if (const auto m = root.find("music"); m != root.end()) {
        if (!m->is_object()) {
            errors.Add(path + ": \"music\" must be an object");
        } else {
            FieldReader r(*m, path + ": music", errors);
            r.Text("file", bank.music.file, true);
            r.Number("volume", bank.music.volume, 0, 1);
            r.Number("duckLevel", bank.music.duckLevel, 0, 1);
            r.Number("duckSeconds", bank.music.duckSeconds, 0, 30);
            r.RejectUnknown();
        }
    }
    const auto sounds = root.find("sounds");
    if (sounds == root.end() || !sounds->is_object()) {
        errors.Add(path + ": \"sounds\" must be an object of named sounds");
        return std::nullopt;
    }
    for (const auto& [name, entry] : sounds->items()) {
        const std::string where = path + ": sound \"" + name + "\"";
        if (!entry.is_object()) {
            errors.Add(where + " must be an object");
            continue;
        }
        SoundEntry sound;
        FieldReader r(entry, where, errors);
        r.Text("file", sound.file, true);
        r.Number("volume", sound.volume, 0, 1);
        r.Range("pitch", sound.pitchLow, sound.pitchHigh, kMinPitch, kMaxPitch);
        r.Number("rise", sound.rise, 0, 12);
        r.Number("repeat", sound.repeatWindow, 0, 10);
        r.Number("cooldown", sound.cooldown, 0, 10);
        r.Flag("duck", sound.duck);
        r.RejectUnknown();
        // A sound with errors is stored too; the count check below then discards the whole bank.
        bank.sounds.emplace(name, std::move(sound));
    }
    if (errors.Count() != mark) return std::nullopt;
    return bank;
}

}  // namespace engine
