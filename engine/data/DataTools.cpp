#include "engine/data/DataTools.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <unordered_set>

#include "engine/core/Errors.h"
#include "engine/core/JsonLimits.h"
#include "engine/data/Assets.h"
#include "engine/data/DataKeys.h"
#include "engine/data/DataRules.h"
#include "engine/data/JsonText.h"
#include "engine/data/RequiredRefs.h"
#include "engine/data/SceneReader.h"
#include "engine/data/SceneWriter.h"
#include "engine/platform/Audio.h"

namespace engine {
namespace {

// Searching backwards from position 0 can match at the start only, so the rest of the string is
// not scanned.
bool StartsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

// Prints every message; the count is the tool's exit status.
int Report(const ErrorSink& errors, std::ostream& out) {
    for (const auto& m : errors.Reported())
        out << m << "\n";
    return static_cast<int>(errors.Count());
}

// Runs OnEdit over the components of loaded files and patches the changed fields into each file's text.
class Baker {
public:
    // Both are held by reference and must outlive the baker.
    Baker(Assets& assets, ErrorSink& errors) : _assets(assets), _errors(errors) {}

    void Bake(const LoadedFile& file);
    /// Writes every file whose text changed; prints what it wrote.
    void Write(std::ostream& out);

private:
    // One component to edit and its place in the file's text. For an object inside a template
    // instance, `entry` is still the file's own entry for the outermost instance, and `inner`
    // leads from there to the object.
    struct Slot {
        Component* component;
        const IdScope::Entry* entry;
        std::vector<int64_t> inner;  // id path inside a template instance; empty for the file's own objects
        size_t index;                // position among the object's components
        // File form of each field before any edit, in the order of the type's `fields`, so both
        // are read with the same index.
        std::vector<Json> before;
    };
    // A file's source with the changed fields set in it; `changes` counts those fields for the
    // printed line.
    struct Patched {
        std::string path, displayName;
        Json text;
        size_t changes = 0;
    };

    void CollectInstance(const IdScope& scope, const std::vector<int64_t>& prefix,
                         const IdScope::Entry* entry, const SceneObject* skip, std::vector<Slot>& slots);
    void Patch(Patched& p, const Slot& slot, const std::string& field, Json value);

    Assets& _assets;
    ErrorSink& _errors;
    std::vector<Patched> _files;
};

// Adds a slot for each component in an instance, going down into nested instances. With nested
// instance 3 whose root is object 1 of its own template, the root is collected as path 3, then
// passed down as `skip` so that it is not collected again as 3/1; object 2 beside it becomes 3/2.
void Baker::CollectInstance(const IdScope& scope, const std::vector<int64_t>& prefix,
                            const IdScope::Entry* entry, const SceneObject* skip, std::vector<Slot>& slots) {
    for (const auto& ie : scope.entries) {
        std::vector<int64_t> path = prefix;
        path.push_back(ie.id);
        SceneObject* o = ie.object.Get();
        if (o && o != skip)
            for (size_t k = 0; k < o->Components().size(); ++k)
                slots.push_back({o->Components()[k].get(), entry, path, k, {}});
        if (ie.instance) CollectInstance(*ie.instance, path, entry, o, slots);
    }
}

void Baker::Bake(const LoadedFile& file) {
    FileWriteContext context(file.ids, _assets);
    std::vector<Slot> slots;
    for (const auto& e : file.ids.entries) {
        SceneObject* o = e.object.Get();
        // An entry whose object no longer exists has nothing to edit.
        if (!o) continue;
        // The root of an outermost instance has no slot yet, so nothing is skipped: it is
        // collected under the id it has in its template.
        if (e.instance)
            CollectInstance(*e.instance, {}, &e, nullptr, slots);
        else
            for (size_t k = 0; k < o->Components().size(); ++k)
                slots.push_back({o->Components()[k].get(), &e, {}, k, {}});
    }
    // Every value is read before any OnEdit runs: one component's edit may change another's fields.
    for (Slot& s : slots)
        for (const auto& f : s.component->Type().fields)
            s.before.push_back(context.WriteField(f, *s.component));
    for (Slot& s : slots) {
        // A fatal error in one OnEdit is reported with its object and component, and the remaining
        // components still get their turn.
        try {
            s.component->OnEdit();
        } catch (const FatalError& e) {
            _errors.Add(file.displayName + ": object " + std::to_string(s.entry->id) + " \"" +
                        s.component->Owner().Name() + "\": component " + s.component->TypeName() +
                        ": OnEdit: " + e.what());
        }
    }
    Patched p{file.path, file.displayName, file.source};
    // Runs after the last OnEdit, so a field that another component's edit changed is found as
    // well.
    for (const Slot& s : slots) {
        const auto& fields = s.component->Type().fields;
        for (size_t i = 0; i < fields.size(); ++i) {
            Json after = context.WriteField(fields[i], *s.component);
            // Values are compared as the JSON that would be written, so a change that does not
            // show in the file form counts as none.
            if (after != s.before[i]) Patch(p, s, fields[i].name, std::move(after));
        }
    }
    if (p.changes) _files.push_back(std::move(p));
}

// Sets one field in the text. A plain object holds it in its own components array; an object
// inside an instance has no entry there, so the value becomes an override on the outermost
// instance.
void Baker::Patch(Patched& p, const Slot& slot, const std::string& field, Json value) {
    ++p.changes;
    Json& object = p.text["objects"][slot.entry->index];
    if (slot.inner.empty()) {
        SetKeyInOrder(object["components"][slot.index], field, std::move(value), ComponentKeyBefore);
        return;
    }
    auto child = [](Json& parent, const std::string& key,
                    bool (*before)(const std::string&, const std::string&)) -> Json& {
        // A missing level is created empty at its canonical place, so the later steps can rely on
        // it and existing overrides are kept.
        if (!parent.contains(key)) SetKeyInOrder(parent, key, Json::object(), before);
        return parent[key];
    };
    // For field F of a component with key T on the object at inner path 3/2, the value ends up in
    // overrides, "3/2", components, T, F.
    Json& overrides = child(object, "overrides", ObjectKeyBefore);
    Json& changes = child(overrides, PathKey(slot.inner), PathKeyBefore);
    Json& components = child(changes, "components", ObjectKeyBefore);
    Json& component = child(components, ComponentKey(*slot.component), NameBefore);
    SetKeyInOrder(component, field, std::move(value), ComponentKeyBefore);
}

void Baker::Write(std::ostream& out) {
    for (const Patched& p : _files) {
        // The whole file is laid out again, not just the patched fields, so one changed value can
        // also alter the formatting elsewhere in it.
        const std::string text = CanonicalText(p.text);
        const std::string full = _assets.FullPath(p.path);
        // Equal bytes mean there is nothing to do, and the file is not touched.
        if (ReadTextFile(full) == text) continue;
        if (!WriteTextFile(full, text)) {
            // One file that fails does not stop the others from being written.
            _errors.Add(p.displayName + ": could not write the file");
            continue;
        }
        out << "baked " << p.displayName << " (" << p.changes << (p.changes == 1 ? " value" : " values")
            << " changed)\n";
    }
}

}  // namespace

DataFiles ListDataFiles(const std::string& assetsDir, const ProjectSettings& project) {
    namespace fs = std::filesystem;
    std::set<std::string> listed;
    for (const auto& [name, file] : project.scenes)
        listed.insert(file);
    DataFiles files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(assetsDir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
        const std::string rel = fs::relative(it->path(), assetsDir, ec).generic_string();
        if (ec || rel == "project.json") continue;
        if (listed.count(rel) || StartsWith(rel, "scenes/")) {
            files.scenes.push_back(rel);
        } else if (StartsWith(rel, "templates/")) {
            files.templates.push_back(rel);
        } else if (const auto text = ReadTextFile(it->path().string()); text && !FindNestingBeyond(*text)) {
            const Json j = Json::parse(*text, nullptr, false);
            if (j.is_object() && j.contains("objects")) files.templates.push_back(rel);
        }
    }
    std::sort(files.scenes.begin(), files.scenes.end());
    std::sort(files.templates.begin(), files.templates.end());
    return files;
}

namespace {

// Loads every template, then reads every scene without bringing its objects to life, and hands each scene
// read to `each`.
void LoadEverything(const DataFiles& files, Assets& assets, ErrorSink& errors,
                    const std::function<void(const LoadedFile&)>& each) {
    for (const auto& path : files.templates)
        assets.Template(path, errors);
    for (const auto& path : files.scenes) {
        Scene scratch;
        ReadOptions options;
        options.birth = false;
        if (auto file = ReadSceneFile(scratch, path, assets, errors, options)) each(*file);
    }
}

}  // namespace

int CheckData(const std::string& assetsDir, std::ostream& out) {
    ErrorSink errors;
    const auto project = ProjectSettings::Load(assetsDir + "/project.json", errors);
    if (!project) return Report(errors, out);
    // The rules read the settings of the project being checked (its layers, its scene names); the ones in
    // force before come back when the check is done.
    struct CurrentProject {
        ProjectSettings before = ProjectSettings::Current();
        ~CurrentProject() { ProjectSettings::SetCurrent(before); }
    } restore;
    ProjectSettings::SetCurrent(*project);
    Assets assets(assetsDir, *project);
    auto check = [&errors](const LoadedFile& file) {
        CheckRequiredRefs(file, errors);
        DataRules::Run(file, errors);
    };
    DataFiles files = ListDataFiles(assetsDir, *project);
    // A scene the project lists is checked even when its file is missing or not a file: reading it says so.
    for (const auto& [name, file] : project->scenes)
        if (std::find(files.scenes.begin(), files.scenes.end(), file) == files.scenes.end())
            files.scenes.push_back(file);
    std::sort(files.scenes.begin(), files.scenes.end());
    LoadEverything(files, assets, errors, check);
    // Templates loaded through the scenes are checked too, not only those under templates/.
    for (const LoadedFile* t : assets.Templates())
        check(*t);
    // The sound bank and every file it names, as the game loads them at start (a folder without one is
    // silent).
    if (std::filesystem::exists(assetsDir + "/" + kSoundBankPath))
        SoundService::Load(assetsDir + "/" + kSoundBankPath, errors);
    return Report(errors, out);
}

int BakeData(const std::string& assetsDir, std::ostream& out) {
    ErrorSink errors;
    const auto project = ProjectSettings::Load(assetsDir + "/project.json", errors);
    if (!project) return Report(errors, out);
    Assets assets(assetsDir, *project);
    Baker baker(assets, errors);
    // A template is baked as soon as it loads, before any instance copies it, so instances see baked values
    // and do not record the template's own edits as overrides.
    assets.SetTemplateHook([&](LoadedFile& file) { baker.Bake(file); });
    const DataFiles files = ListDataFiles(assetsDir, *project);
    LoadEverything(files, assets, errors, [&baker](const LoadedFile& file) { baker.Bake(file); });
    baker.Write(out);
    return Report(errors, out);
}

}  // namespace engine
