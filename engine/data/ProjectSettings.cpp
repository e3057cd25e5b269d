/*
 * Builds the project settings, either from the text of project.json or from built-in defaults, and
 * answers questions about layers, tags and scenes. Load reads the file and hands it to Parse,
 * which fills a ProjectFile through the ValueTraits readers, converts it to ProjectSettings and
 * then checks the settings against each other. Errors gather in one reader along the way, so a
 * single run can report many, and one is enough for no settings to be returned. The settings in
 * effect live in a slot of the current Context, which Current fills with the defaults when it is
 * empty.
 */
#include "engine/data/ProjectSettings.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/Context.h"
#include "engine/core/Reflect.h"
#include "engine/data/JsonText.h"
#include "engine/data/ValueReader.h"

namespace engine {
namespace {

constexpr uint32_t kAllLayers = 0xffffffffu;

// Clears both directions, which keeps the masks symmetric: for layers 1 and 3 it clears bit 3 of
// mask 1 and bit 1 of mask 3. Both indices must lie in 0 to 31, as nothing is checked here and a
// shift by -1 is undefined. Passing the same layer twice stops it colliding with itself.
void Ignore(ProjectSettings& s, int a, int b) {
    s.collisionMasks[a] &= ~(1u << b);
    s.collisionMasks[b] &= ~(1u << a);
}

// The current context's settings; none until the first ask or SetCurrent.
struct CurrentSettings {
    std::unique_ptr<ProjectSettings> settings;
};

// Returned by reference so that Current can fill an empty slot and SetCurrent can replace the
// object in it.
std::unique_ptr<ProjectSettings>& CurrentSlot() {
    return Context::Current().Subsystem<CurrentSettings>().settings;
}

// project.json as written, one described field per setting. Each setting has a value type of its own whose
// reader checks it where it is read, so a bad value is reported with its key and index.
struct TagNames {
    std::vector<std::string> names;
};
struct LayerNames {
    std::array<std::string, ProjectSettings::kLayerCount> names;
};
struct StepSeconds {
    // Zero lies outside the range the reader accepts, so it means that no valid step was read.
    float seconds = 0.0f;
};
struct Height {
    std::optional<float> value;
};
struct SceneFiles {
    std::map<std::string, std::string> files;
};
struct SceneName {
    std::string name;
};
/// A pair of layers that never meet, kept with its index in the list for messages; "*" stands for every
/// layer.
struct LayerPair {
    // Differs from the position in pairs once a malformed entry has been left out: if entry 0 is
    // bad, entry 1 is stored first but still reports itself as [1].
    size_t index = 0;
    std::string a, b;
};
struct LayerPairs {
    std::vector<LayerPair> pairs;
};

}  // namespace

template <>
struct ValueTraits<TagNames> : BasicTraits<TagNames> {
    static constexpr const char* kKind = "tags";
    // A bad entry is reported and left out while the others are kept. Each name is compared with
    // those already accepted, so ["A", "B", "A"] keeps A and B and reports the third entry.
    static void Read(TagNames& v, const Json& j, ReadContext& ctx) {
        if (!j.is_array()) return detail::ReadError(ctx, "a list of names", j);
        detail::EachEntry(j, ctx, [&](size_t, const Json& e) {
            if (!e.is_string() || e.get<std::string>().empty())
                detail::ReadError(ctx, "a name", e);
            else if (std::find(v.names.begin(), v.names.end(), e.get<std::string>()) != v.names.end())
                ctx.Error("tag \"" + e.get<std::string>() + "\" is listed twice");
            else
                v.names.push_back(e.get<std::string>());
        });
    }
    static Json Write(const TagNames& v, WriteContext&) { return v.names; }
};

template <>
struct ValueTraits<LayerNames> : BasicTraits<LayerNames> {
    static constexpr const char* kKind = "layers";
    static void Read(LayerNames& v, const Json& j, ReadContext& ctx) {
        // The length is checked before any entry is read, because the entry's index is used
        // directly to write into the fixed array of 32.
        if (!j.is_array() || j.size() > ProjectSettings::kLayerCount)
            return detail::ReadError(ctx, "a list of at most 32 names", j);
        detail::EachEntry(j, ctx, [&](size_t i, const Json& e) {
            if (!e.is_string()) return detail::ReadError(ctx, "a name (\"\" for an unused layer)", e);
            const std::string name = e.get<std::string>();
            // Empty names are exempt from the duplicate test, since several layers may be unused
            // at once.
            if (!name.empty() && std::find(v.names.begin(), v.names.end(), name) != v.names.end())
                ctx.Error("layer \"" + name + "\" is listed twice");
            else
                v.names[i] = name;
        });
    }
    // Unused layers at the end are dropped, while gaps between names are kept because position is
    // the layer index. With "Default", "", "UI" and then empties, the reverse search stops at "UI"
    // and base() points just past it, so three entries are written. With no names at all the list
    // is empty.
    static Json Write(const LayerNames& v, WriteContext&) {
        Json out = Json::array();
        const auto end =
            std::find_if(v.names.rbegin(), v.names.rend(), [](const auto& n) { return !n.empty(); });
        for (auto it = v.names.begin(); it != end.base(); ++it)
            out.push_back(*it);
        return out;
    }
};

template <>
struct ValueTraits<StepSeconds> : BasicTraits<StepSeconds> {
    static constexpr const char* kKind = "seconds";
    static void Read(StepSeconds& v, const Json& j, ReadContext& ctx) {
        // The range is written as a negated test so that a NaN, which fails every comparison, is
        // refused too.
        if (!j.is_number() || !(j.get<double>() > 0 && j.get<double>() <= 1))
            detail::ReadError(ctx, "seconds in (0, 1]", j);
        else
            v.seconds = j.get<float>();
    }
    static Json Write(const StepSeconds& v, WriteContext&) { return v.seconds; }
};

template <>
struct ValueTraits<Height> : BasicTraits<Height> {
    static constexpr const char* kKind = "height";
    static void Read(Height& v, const Json& j, ReadContext& ctx) {
        if (!j.is_number() || !std::isfinite(j.get<double>()))
            detail::ReadError(ctx, "a height", j);
        else
            v.value = j.get<float>();
    }
    static Json Write(const Height& v, WriteContext&) { return v.value ? Json(*v.value) : Json(nullptr); }
};

template <>
struct ValueTraits<SceneFiles> : BasicTraits<SceneFiles> {
    static constexpr const char* kKind = "scenes";
    static void Read(SceneFiles& v, const Json& j, ReadContext& ctx) {
        if (!j.is_object()) return detail::ReadError(ctx, "{\"Name\": \"file\", ...}", j);
        for (auto it = j.begin(); it != j.end(); ++it) {
            // The key is pushed so that a message names the scene it concerns. The branches below
            // must not return early, or the matching Pop would be missed and later messages would
            // carry this key as well.
            ctx.Push(it.key());
            if (!it.value().is_string() || it.value().get<std::string>().empty())
                detail::ReadError(ctx, "a file name", it.value());
            else
                v.files[it.key()] = it.value().get<std::string>();
            ctx.Pop();
        }
    }
    static Json Write(const SceneFiles& v, WriteContext&) { return v.files; }
};

template <>
struct ValueTraits<SceneName> : BasicTraits<SceneName> {
    static constexpr const char* kKind = "scene";
    static void Read(SceneName& v, const Json& j, ReadContext& ctx) {
        // Only the type is checked here. Whether such a scene exists depends on another setting,
        // so CheckWhole decides that.
        if (!j.is_string())
            detail::ReadError(ctx, "a scene name", j);
        else
            v.name = j.get<std::string>();
    }
    static Json Write(const SceneName& v, WriteContext&) { return v.name; }
};

template <>
struct ValueTraits<LayerPairs> : BasicTraits<LayerPairs> {
    static constexpr const char* kKind = "layer pairs";
    // Checks the shape of each pair and leaves the names unresolved, since the layers they refer
    // to are a separate setting. IgnorePair looks them up later.
    static void Read(LayerPairs& v, const Json& j, ReadContext& ctx) {
        if (!j.is_array()) return detail::ReadError(ctx, "a list of [layer, layer] pairs", j);
        detail::EachEntry(j, ctx, [&](size_t i, const Json& e) {
            if (!e.is_array() || e.size() != 2 || !e[0].is_string() || !e[1].is_string())
                return detail::ReadError(ctx, "[layer, layer]", e);
            v.pairs.push_back({i, e[0].get<std::string>(), e[1].get<std::string>()});
        });
    }
    static Json Write(const LayerPairs& v, WriteContext&) {
        Json out = Json::array();
        for (const LayerPair& p : v.pairs)
            out.push_back(Json::array({p.a, p.b}));
        return out;
    }
};

namespace {

struct ProjectFile {
    TagNames tags;
    LayerNames layers;
    StepSeconds physicsStep;
    // Settings copies this member into the result whether or not the file gave it, so this default
    // is the one that counts for a parsed file, not the equal one in ProjectSettings. The same
    // goes for bootColor.
    Vec3 gravity{0, -9.81f, 0};
    Height fallLimit;
    SceneFiles scenes;
    SceneName boot;
    Color bootColor{0, 0, 0, 0};
    LayerPairs ignoreCollisions;

    static void Describe(Fields<ProjectFile>& f) {
        f.Field("tags", &ProjectFile::tags);
        f.Field("layers", &ProjectFile::layers);
        f.Field("physicsStep", &ProjectFile::physicsStep);
        f.Field("gravity", &ProjectFile::gravity);
        f.Field("fallLimit", &ProjectFile::fallLimit);
        f.Field("scenes", &ProjectFile::scenes);
        f.Field("boot", &ProjectFile::boot);
        f.Field("bootColor", &ProjectFile::bootColor);
        f.Field("ignoreCollisions", &ProjectFile::ignoreCollisions);
    }

    /// The settings of the file. Ignored pairs name layers, so they are resolved once every layer is known.
    ProjectSettings Settings(ReadContext& ctx) const;
};

// Turns one pair of names into cleared mask bits, or reports the names it cannot find. It needs
// the layer names and the filled masks to be in s already.
void IgnorePair(ProjectSettings& s, const LayerPair& pair, ReadContext& ctx) {
    // -2 marks a "*" in second place and keeps it apart from -1, an unknown name, so the star is
    // not reported as an unknown layer.
    const int ia = s.LayerIndex(pair.a), ib = pair.b == "*" ? -2 : s.LayerIndex(pair.b);
    if (ia >= 0 && ib == -2) {
        // Runs over all 32 indices, so the layer also stops meeting itself and layers that have no
        // name.
        for (int k = 0; k < ProjectSettings::kLayerCount; ++k)
            Ignore(s, ia, k);
        return;
    }
    if (ia >= 0 && ib >= 0) return Ignore(s, ia, ib);
    ctx.Push("ignoreCollisions");
    ctx.Push("[" + std::to_string(pair.index) + "]");
    // The two names are tested separately, so a pair with both unknown gives two messages under
    // the same index.
    if (ia < 0) ctx.Error("unknown layer \"" + pair.a + "\"");
    if (ib == -1) ctx.Error("unknown layer \"" + pair.b + "\"");
    ctx.Pop();
    ctx.Pop();
}

ProjectSettings ProjectFile::Settings(ReadContext& ctx) const {
    ProjectSettings s;
    s.tags = tags.names;
    s.layers = layers.names;
    // The masks have no initial value of their own, and Ignore can only clear bits, so they must
    // be filled before the pairs are applied.
    s.collisionMasks.fill(kAllLayers);
    s.physicsStep = physicsStep.seconds;
    s.gravity = gravity;
    s.fallLimit = fallLimit.value;
    s.scenes = scenes.files;
    s.bootScene = boot.name;
    s.bootColor = bootColor;
    for (const LayerPair& pair : ignoreCollisions.pairs)
        IgnorePair(s, pair, ctx);
    return s;
}

/// What no single setting can tell: required settings, the default tag, the first layer, the boot scene.
void CheckWhole(const ProjectSettings& s, const Json& j, ReadContext& ctx) {
    auto fail = [&](const char* key, const std::string& what) {
        ctx.Push(key);
        ctx.Error(what);
        ctx.Pop();
    };
    if (!j.contains("tags")) fail("tags", "missing");
    // Runs when at least one tag was read, so a missing list gives the "missing" message alone.
    if (!s.tags.empty() && !s.HasTag("Untagged"))
        fail("tags", "\"Untagged\" must be listed (objects without a tag carry it)");
    if (!j.contains("layers")) fail("layers", "missing");
    // Asks for the key again so that a file without layers is not also told that layer 0 needs a
    // name.
    if (j.contains("layers") && s.layers[0].empty()) fail("layers", "layer 0 needs a name");
    if (!j.contains("physicsStep")) fail("physicsStep", "missing");
    if (!j.contains("scenes")) fail("scenes", "missing");
    if (!j.contains("boot"))
        fail("boot", "missing");
    else if (!s.bootScene.empty() && !s.scenes.count(s.bootScene))
        fail("boot", "no scene named \"" + s.bootScene + "\" in scenes");
}

}  // namespace

int ProjectSettings::LayerIndex(std::string_view name) const {
    // Without this test an empty name would match the first unused layer and return its index.
    if (name.empty()) return -1;
    for (int i = 0; i < kLayerCount; ++i)
        if (layers[i] == name) return i;
    return -1;
}

const std::string& ProjectSettings::LayerName(int index) const {
    // The function returns a reference, so an index out of range needs an empty string that
    // outlives the call. Other results refer into this object and last as long as it does.
    static const std::string none;
    return index >= 0 && index < kLayerCount ? layers[index] : none;
}

bool ProjectSettings::CollidesWith(int a, int b) const {
    // The range test comes first because the index and the shift below are undefined outside 0 to
    // 31.
    if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return false;
    return (collisionMasks[a] >> b) & 1u;
}

uint32_t ProjectSettings::CollisionMask(int layer) const {
    return layer >= 0 && layer < kLayerCount ? collisionMasks[layer] : 0;
}

// With the default layers, "UI" is 1 and "Ground" is 4, so the two together give 2 + 16 = 18. An
// empty list gives 0, and a repeated name changes nothing.
uint32_t ProjectSettings::LayerMask(const std::vector<std::string>& names) const {
    uint32_t mask = 0;
    for (const auto& n : names)
        if (const int i = LayerIndex(n); i >= 0) mask |= 1u << i;
    return mask;
}

bool ProjectSettings::HasTag(std::string_view tag) const {
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

std::optional<std::string> ProjectSettings::SceneFile(const std::string& name) const {
    auto it = scenes.find(name);
    if (it == scenes.end()) return std::nullopt;
    return it->second;
}

// Settings not assigned here, such as physicsStep and gravity, keep the initial values from the
// struct.
ProjectSettings ProjectSettings::Defaults() {
    ProjectSettings s;
    s.tags = {"Untagged", "MainCamera", "Player", "Ground", "JumpPad",    "PersonHitbox",
              "Obstacle", "Finish",     "Nitro",  "Gate",   "Multiplier", "DroppedPeopleContainer"};
    const char* names[] = {"Default", "UI",     "Rig",     "NonCollidableRig", "Ground",
                           "Scooter", "Person", "Trigger", "Obstacle",         "Props"};
    // Fills layers 0 to 9 and leaves 10 to 31 unnamed. The names must be in place before the
    // lookups below, whose results go to Ignore unchecked, so renaming a layer here means renaming
    // it there too.
    for (size_t i = 0; i < std::size(names); ++i)
        s.layers[i] = names[i];
    s.collisionMasks.fill(kAllLayers);
    const int ui = s.LayerIndex("UI"), rig = s.LayerIndex("Rig"), flown = s.LayerIndex("NonCollidableRig");
    const int trigger = s.LayerIndex("Trigger");
    // UI ends up colliding with nothing, itself included.
    for (int i = 0; i < kLayerCount; ++i)
        Ignore(s, ui, i);
    // Together with the UI loop this leaves NonCollidableRig meeting Default, Ground and the
    // unnamed layers.
    for (const char* other : {"Rig", "NonCollidableRig", "Scooter", "Person", "Trigger", "Obstacle", "Props"})
        Ignore(s, flown, s.LayerIndex(other));
    Ignore(s, rig, rig);
    Ignore(s, rig, s.LayerIndex("Scooter"));
    // Nothing listens to a limb passing through a gate, pad or finish trigger.
    Ignore(s, rig, trigger);
    // After these three lines and the ones above, the named layers Trigger still meets are
    // Default, Scooter, Person and Obstacle.
    Ignore(s, trigger, trigger);
    Ignore(s, trigger, s.LayerIndex("Ground"));
    Ignore(s, trigger, s.LayerIndex("Props"));
    s.fallLimit = -40.0f;
    s.scenes = {{"Boot", "scenes/boot.json"}, {"Game", "scenes/game.json"}};
    s.bootScene = "Boot";
    return s;
}

// The defaults are built on the first call in a context and reused afterwards. The reference
// points into the slot, so it must not be kept across a SetCurrent in the same context.
const ProjectSettings& ProjectSettings::Current() {
    auto& slot = CurrentSlot();
    if (!slot) slot = std::make_unique<ProjectSettings>(Defaults());
    return *slot;
}

void ProjectSettings::SetCurrent(const ProjectSettings& settings) {
    // The copy is made before the old object is destroyed, so passing in the result of Current()
    // works.
    CurrentSlot() = std::make_unique<ProjectSettings>(settings);
}

std::optional<ProjectSettings> ProjectSettings::Load(const std::string& path, ErrorSink& errors) {
    // Holds the text for as long as Parse runs, which matters because Parse takes a view and not a
    // copy.
    const FileText read = ReadFileText(path);
    const auto& text = read.text;
    if (!text) {
        errors.Add(path + ": " + read.problem);
        return std::nullopt;
    }
    return Parse(*text, path, errors);
}

std::optional<ProjectSettings> ProjectSettings::Parse(std::string_view content, const std::string& fileName,
                                                      ErrorSink& errors) {
    // Broken JSON ends the work here with ParseJson's own messages, as there is no value to check
    // further.
    const auto parsed = ParseJson(content, fileName, errors);
    if (!parsed) return std::nullopt;
    ValueReader reader(fileName);
    ProjectSettings s;
    if (!parsed->is_object()) {
        detail::ReadError(reader, "an object of settings", *parsed);
    } else {
        ProjectFile file;
        reader.ReadRecord(file, *parsed, "unknown setting");
        s = file.Settings(reader);
        // Runs even when single settings were refused, so both kinds of problem come out together.
        // For an empty object it adds five messages, one for each required key.
        CheckWhole(s, *parsed, reader);
    }
    // Messages are handed over before the result is decided, so the caller has them when nothing
    // is returned.
    for (const std::string& message : reader.Messages())
        errors.Add(message);
    if (!reader.Ok()) return std::nullopt;
    return s;
}

}  // namespace engine
