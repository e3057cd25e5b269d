#include "engine/data/ProjectSettings.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/JsonLimits.h"
#include "engine/core/Reflect.h"
#include "engine/data/JsonText.h"

namespace engine {
namespace {

constexpr uint32_t kAllLayers = 0xffffffffu;

void Ignore(ProjectSettings& s, int a, int b) {
    s.collisionMasks[a] &= ~(1u << b);
    s.collisionMasks[b] &= ~(1u << a);
}

std::unique_ptr<ProjectSettings>& CurrentSlot() {
    static std::unique_ptr<ProjectSettings> current;
    return current;
}

std::string Shown(const Json& j) {
    return ShownJson(j);
}

}  // namespace

int ProjectSettings::LayerIndex(std::string_view name) const {
    if (name.empty()) return -1;
    for (int i = 0; i < kLayerCount; ++i)
        if (layers[i] == name) return i;
    return -1;
}

const std::string& ProjectSettings::LayerName(int index) const {
    static const std::string none;
    return index >= 0 && index < kLayerCount ? layers[index] : none;
}

bool ProjectSettings::CollidesWith(int a, int b) const {
    if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return false;
    return (collisionMasks[a] >> b) & 1u;
}

uint32_t ProjectSettings::CollisionMask(int layer) const {
    return layer >= 0 && layer < kLayerCount ? collisionMasks[layer] : 0;
}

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

ProjectSettings ProjectSettings::Defaults() {
    ProjectSettings s;
    s.tags = {"Untagged", "MainCamera", "Player", "Ground", "JumpPad",    "PersonHitbox",
              "Obstacle", "Finish",     "Nitro",  "Gate",   "Multiplier", "DroppedPeopleContainer"};
    const char* names[] = {"Default", "UI",     "Rig",     "NonCollidableRig", "Ground",
                           "Scooter", "Person", "Trigger", "Obstacle",         "Props"};
    for (size_t i = 0; i < std::size(names); ++i)
        s.layers[i] = names[i];
    s.collisionMasks.fill(kAllLayers);
    const int ui = s.LayerIndex("UI"), rig = s.LayerIndex("Rig"), flown = s.LayerIndex("NonCollidableRig");
    const int trigger = s.LayerIndex("Trigger");
    for (int i = 0; i < kLayerCount; ++i)
        Ignore(s, ui, i);
    for (const char* other : {"Rig", "NonCollidableRig", "Scooter", "Person", "Trigger", "Obstacle", "Props"})
        Ignore(s, flown, s.LayerIndex(other));
    Ignore(s, rig, rig);
    Ignore(s, rig, s.LayerIndex("Scooter"));
    // Nothing listens to a limb passing through a gate, pad or finish trigger.
    Ignore(s, rig, trigger);
    Ignore(s, trigger, trigger);
    Ignore(s, trigger, s.LayerIndex("Ground"));
    Ignore(s, trigger, s.LayerIndex("Props"));
    s.fallLimit = -40.0f;
    s.scenes = {{"Boot", "scenes/boot.json"}, {"Game", "scenes/game.json"}};
    s.bootScene = "Boot";
    return s;
}

const ProjectSettings& ProjectSettings::Current() {
    auto& slot = CurrentSlot();
    if (!slot) slot = std::make_unique<ProjectSettings>(Defaults());
    return *slot;
}

void ProjectSettings::SetCurrent(const ProjectSettings& settings) {
    CurrentSlot() = std::make_unique<ProjectSettings>(settings);
}

std::optional<ProjectSettings> ProjectSettings::Load(const std::string& path, ErrorSink& errors) {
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
    const size_t mark = errors.Count();
    auto fail = [&](const std::string& where, const std::string& what) {
        errors.Add(fileName + ": " + where + ": " + what);
    };
    const auto parsed = ParseJson(content, fileName, errors);
    if (!parsed) return std::nullopt;
    const Json& j = *parsed;
    if (!j.is_object()) {
        errors.Add(fileName + ": expected an object of settings, got " + Shown(j));
        return std::nullopt;
    }
    ProjectSettings s;
    s.collisionMasks.fill(kAllLayers);
    s.physicsStep = 0;  // required

    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
        if (key == "tags") {
            if (!v.is_array()) {
                fail(key, "expected a list of names, got " + Shown(v));
                continue;
            }
            for (size_t i = 0; i < v.size(); ++i) {
                const std::string where = key + "[" + std::to_string(i) + "]";
                if (!v[i].is_string() || v[i].get<std::string>().empty())
                    fail(where, "expected a name, got " + Shown(v[i]));
                else if (s.HasTag(v[i].get<std::string>()))
                    fail(where, "tag \"" + v[i].get<std::string>() + "\" is listed twice");
                else
                    s.tags.push_back(v[i].get<std::string>());
            }
        } else if (key == "layers") {
            if (!v.is_array() || v.size() > kLayerCount) {
                fail(key, "expected a list of at most 32 names, got " + Shown(v));
                continue;
            }
            for (size_t i = 0; i < v.size(); ++i) {
                const std::string where = key + "[" + std::to_string(i) + "]";
                if (!v[i].is_string()) {
                    fail(where, "expected a name (\"\" for an unused layer), got " + Shown(v[i]));
                    continue;
                }
                const std::string name = v[i].get<std::string>();
                if (!name.empty() && s.LayerIndex(name) >= 0)
                    fail(where, "layer \"" + name + "\" is listed twice");
                else
                    s.layers[i] = name;
            }
        } else if (key == "physicsStep") {
            if (!v.is_number() || !(v.get<double>() > 0 && v.get<double>() <= 1))
                fail(key, "expected seconds in (0, 1], got " + Shown(v));
            else
                s.physicsStep = v.get<float>();
        } else if (key == "gravity") {
            if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
                fail(key, "expected [x, y, z], got " + Shown(v));
            else
                s.gravity = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
        } else if (key == "fallLimit") {
            if (!v.is_number() || !std::isfinite(v.get<double>()))
                fail(key, "expected a height, got " + Shown(v));
            else
                s.fallLimit = v.get<float>();
        } else if (key == "scenes") {
            if (!v.is_object()) {
                fail(key, "expected {\"Name\": \"file\", ...}, got " + Shown(v));
                continue;
            }
            for (auto sc = v.begin(); sc != v.end(); ++sc) {
                if (!sc.value().is_string() || sc.value().get<std::string>().empty())
                    fail(key + "." + sc.key(), "expected a file name, got " + Shown(sc.value()));
                else
                    s.scenes[sc.key()] = sc.value().get<std::string>();
            }
        } else if (key == "boot") {
            if (!v.is_string())
                fail(key, "expected a scene name, got " + Shown(v));
            else
                s.bootScene = v.get<std::string>();
        } else if (key != "ignoreCollisions") {
            fail(key, "unknown setting");
        }
    }

    // Pairs name layers, so they are read once every layer is known.
    if (j.contains("ignoreCollisions")) {
        const Json& v = j["ignoreCollisions"];
        if (!v.is_array())
            fail("ignoreCollisions", "expected a list of [layer, layer] pairs, got " + Shown(v));
        for (size_t i = 0; v.is_array() && i < v.size(); ++i) {
            const std::string where = "ignoreCollisions[" + std::to_string(i) + "]";
            const Json& pair = v[i];
            if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
                fail(where, "expected [layer, layer], got " + Shown(pair));
                continue;
            }
            const std::string a = pair[0].get<std::string>(), b = pair[1].get<std::string>();
            const int ia = s.LayerIndex(a), ib = b == "*" ? -2 : s.LayerIndex(b);
            if (ia < 0) fail(where, "unknown layer \"" + a + "\"");
            if (ib == -1) fail(where, "unknown layer \"" + b + "\"");
            if (ia < 0 || ib == -1) continue;
            if (ib == -2)
                for (int k = 0; k < kLayerCount; ++k)
                    Ignore(s, ia, k);
            else
                Ignore(s, ia, ib);
        }
    }

    if (!j.contains("tags")) errors.Add(fileName + ": tags: missing");
    if (!s.tags.empty() && !s.HasTag("Untagged"))
        fail("tags", "\"Untagged\" must be listed (objects without a tag carry it)");
    if (!j.contains("layers")) errors.Add(fileName + ": layers: missing");
    if (j.contains("layers") && s.layers[0].empty()) fail("layers", "layer 0 needs a name");
    if (!j.contains("physicsStep")) errors.Add(fileName + ": physicsStep: missing");
    if (!j.contains("scenes")) errors.Add(fileName + ": scenes: missing");
    if (!j.contains("boot"))
        errors.Add(fileName + ": boot: missing");
    else if (!s.bootScene.empty() && !s.scenes.count(s.bootScene))
        fail("boot", "no scene named \"" + s.bootScene + "\" in scenes");
    if (errors.Count() != mark) return std::nullopt;
    return s;
}

}  // namespace engine
