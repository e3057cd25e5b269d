/*
 * Builds scene objects from the JSON text of a scene or template file, in passes whose order
 * matters. Headers are checked first, then each object is created and its fields read, while
 * references and method bindings are only queued. Parents, the template root, the queued
 * references and the bindings follow, since they need the finished id table. Most errors do not
 * stop the reading, so one run can report many problems. The growth of the error count decides at
 * the end whether the file is kept or discarded. The free functions at the bottom lead to one
 * reader, made for a single file.
 */
#include "engine/data/SceneReader.h"

#include <charconv>
#include <limits>
#include <unordered_set>

#include "engine/core/JsonLimits.h"
#include "engine/data/DataKeys.h"
#include "engine/data/DataRules.h"
#include "engine/data/JsonText.h"
#include "engine/data/RequiredRefs.h"

namespace engine {
namespace {

std::string Shown(const Json& j) {
    return ShownJson(j);
}

// Takes only whole numbers from 1 to 2147483647: 0, -4, 1.0 and 2147483648 all give nothing.
// is_number_integer is true for signed and unsigned storage alike, so each is compared in its own
// type.
std::optional<int64_t> ReadId(const Json& j) {
    if (!j.is_number_integer()) return std::nullopt;
    if (j.is_number_unsigned()) {
        const auto u = j.get<uint64_t>();
        if (u < 1 || u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return std::nullopt;
        return static_cast<int64_t>(u);
    }
    const auto i = j.get<int64_t>();
    if (i < 1 || i > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return i;
}

// An id, or a list of ids leading into nested template instances.
std::optional<std::vector<int64_t>> ReadIdPath(const Json& j) {
    // A bare id becomes a path of one, so 3 and [3] name the same object, while [3, 2] is object 2
    // inside instance 3.
    if (auto id = ReadId(j)) return std::vector<int64_t>{*id};
    // An empty list is refused, which lets callers use path.front() without a test.
    if (!j.is_array() || j.empty()) return std::nullopt;
    std::vector<int64_t> out;
    for (const auto& e : j) {
        auto id = ReadId(e);
        if (!id) return std::nullopt;
        out.push_back(*id);
    }
    return out;
}

// Pairs each object of a template with its copy: the copy has the same shape, children in the same order.
void MapTree(const SceneObject& source, SceneObject& copy,
             std::unordered_map<const SceneObject*, SceneObject*>& map) {
    map[&source] = &copy;
    const auto& sc = source.GetNode().Children();
    const auto& cc = copy.GetNode().Children();
    // Children are paired by index alone, so this has to run on a fresh copy, before anything is
    // parented into it.
    for (size_t i = 0; i < sc.size() && i < cc.size(); ++i)
        MapTree(sc[i]->Owner(), cc[i]->Owner(), map);
}

// Rebuilds a template's id table for one copy: the same ids and nested scopes, with each object
// replaced by its counterpart in the copy. The result is a new scope, so the template's own table
// keeps leading to the template's objects.
std::shared_ptr<IdScope> MapScope(const IdScope& scope,
                                  const std::unordered_map<const SceneObject*, SceneObject*>& map) {
    auto out = std::make_shared<IdScope>();
    for (const auto& e : scope.entries) {
        IdScope::Entry copy = e;
        auto it = map.find(e.object.Get());
        // An entry without a counterpart stays in the table with a null object, which
        // ApplyOverrides reports as an object that does not exist.
        copy.object = it == map.end() ? nullptr : it->second;
        if (e.instance) copy.instance = MapScope(*e.instance, map);
        out->Add(std::move(copy));
    }
    return out;
}

// Indexed both by MethodInfo::argKind and by the active alternative of a binding's argument, so
// the order must match the two: 2 is an int, 3 a float.
const char* const kArgKinds[] = {"no", "a bool", "an int", "a float", "a string"};

// Reads one file: it is the ReadContext of every field value in it.
class FileReader final : public ReadContext {
public:
    // Only the options are copied; the other arguments are held by reference and must outlive the
    // reader. One reader serves one Read call, as its queues and failure sets are not cleared.
    FileReader(LoadedFile& file, Scene& scene, Assets& assets, ErrorSink& errors, const ReadOptions& options)
        : _file(file), _scene(scene), _assets(assets), _errors(errors), _options(options) {}

    bool Read(std::string_view content);

    void Error(const std::string& message) override { _errors.Add(Where() + ": " + message); }
    // Each Push needs a Pop on every way out, because Where builds the location from whatever is
    // on this stack.
    void Push(const std::string& segment) override { _path.push_back(segment); }
    void Pop() override { _path.pop_back(); }
    void ReadRef(RefBase& ref, const Json& value, const RefTarget& target) override;
    std::shared_ptr<void> LoadAsset(const std::string& kind, const std::string& path) override;
    // The binding is only noted here, since its target is not resolved yet. The location is taken
    // now because it cannot be rebuilt later.
    void OnMethodBinding(MethodBinding& binding) override { _bindings.push_back({&binding, Where()}); }

private:
    // An object that passed the header check. json points into the document kept in _file.source,
    // which must not change while these exist. index is the place in the file's list, counting
    // refused entries too.
    struct Pending {
        const Json* json;
        int64_t id;
        std::string name;
        size_t index;
    };
    // A reference whose form is checked but whose object may not exist yet. ref points at the
    // field itself, so that field must neither move nor be destroyed before ResolveRefs has run.
    struct DeferredRef {
        RefBase* ref;
        const RefTarget* target;
        Json value;
        std::string where;
    };
    struct DeferredBinding {
        MethodBinding* binding;
        std::string where;
    };

    std::string Where() const;
    void ErrorAt(const std::string& where, const std::string& message) {
        _errors.Add(where + ": " + message);
    }
    static std::string Label(int64_t id, const std::string& name) {
        return "object " + std::to_string(id) + (name.empty() ? "" : " " + Quoted(name));
    }

    bool ReadHeaders(const Json& root, std::vector<Pending>& pending);
    void CreatePlain(const Pending& p);
    void CreateInstance(const Pending& p);
    bool ApplyHeaderKey(SceneObject& o, const std::string& key, const Json& value);
    void ReadComponents(SceneObject& o, const Json& list);
    void ReadFields(Component& c, const ComponentType& type, const Json& values, bool fileEntry);
    void ApplyOverrides(SceneObject& root, const IdScope& scope, const LoadedFile& source,
                        const Json& overrides);
    void ReadOverrideComponents(SceneObject& o, const Json& components);
    void SetParents(const std::vector<Pending>& pending);
    void FindTemplateRoot();
    void ResolveRefs();
    void CheckBindings();
    void Discard();

    LoadedFile& _file;
    Scene& _scene;
    Assets& _assets;
    ErrorSink& _errors;
    ReadOptions _options;

    // Where the reader is now, from outer to inner. Each part is cleared once its object, override
    // or component is done, or later messages would name the wrong place.
    std::string _object, _override, _component;
    std::vector<std::string> _path;
    std::vector<DeferredRef> _refs;
    std::vector<DeferredBinding> _bindings;
    // References that failed or lead to an object that failed. CheckBindings skips bindings on
    // them, so one mistake gives one message.
    std::unordered_set<const RefBase*> _failedRefs;
    // Ids whose object could not be made: references to them are not reported again.
    std::unordered_set<int64_t> _failedIds;
    bool _complete = true;  // every object listed was made
};

// Joins the parts that are set. The segments "items", "[2]" and "speed" become items[2].speed: a
// dot goes before each segment except the first and those that open with a bracket. An empty key
// is fine here, since index 0 of an empty std::string is the null character.
std::string FileReader::Where() const {
    std::string w = _file.displayName;
    if (!_object.empty()) w += ": " + _object;
    if (!_override.empty()) w += ": " + _override;
    if (!_component.empty()) w += ": component " + _component;
    if (!_path.empty()) {
        w += _component.empty() ? ": " : ": field ";
        for (size_t i = 0; i < _path.size(); ++i)
            w += (i == 0 || _path[i][0] == '[' ? "" : ".") + _path[i];
    }
    return w;
}

bool FileReader::Read(std::string_view content) {
    // The sink can arrive with errors of earlier work in it, so success is measured against this
    // count and not against zero.
    const size_t mark = _errors.Count();
    auto parsed = _assets.ParseFile(_file.path, content, _file.displayName, _errors);
    if (!parsed) return false;
    // Moved into the file before ReadHeaders runs, because the pending entries point into this
    // copy.
    _file.source = std::move(*parsed);
    const Json& root = _file.source;

    std::vector<Pending> pending;
    // Nothing has been created in the scene at this point, so this exit needs no Discard.
    if (!ReadHeaders(root, pending)) return false;
    for (const Pending& p : pending) {
        _object = Label(p.id, p.name);
        if (p.json->contains("template"))
            CreateInstance(p);
        else
            CreatePlain(p);
        _object.clear();
    }
    // An object may be listed before its parent, so parenting waits until all of them exist. It
    // also has to come before the root search, which looks for objects without a parent.
    SetParents(pending);
    // The root is set before references are resolved: resolving one may load another template that
    // refers back to this one, and that lookup needs the root.
    if (_options.isTemplate) FindTemplateRoot();
    // Bindings come after this step because they check the method on the component their target
    // reference resolved to.
    ResolveRefs();
    CheckBindings();
    // Rules read finished objects: only a file that loaded cleanly so far is worth checking.
    if (_options.checkRules && _errors.Count() == mark) {
        CheckRequiredRefs(_file, _errors);
        DataRules::Run(_file, _errors);
    }

    // One error since mark, even one found by the rules above, drops the whole file.
    if (_errors.Count() != mark) {
        Discard();
        return false;
    }
    // With birth off the objects stay in the scene unborn, and starting them is left to the
    // caller.
    if (_options.birth)
        for (SceneObject* o : _file.Objects())
            if (!o->GetNode().Parent()) _scene.Birth(*o);
    return true;
}

// Collects the objects that have a usable id without creating any. It returns false only when
// there is no object list to walk. A bad entry is reported, left out of pending and clears
// _complete, and the entries after it are still read.
bool FileReader::ReadHeaders(const Json& root, std::vector<Pending>& pending) {
    if (!root.is_object() || !root.contains("objects")) {
        Error("expected {\"objects\": [...]}, got " + Shown(root));
        return false;
    }
    for (auto it = root.begin(); it != root.end(); ++it)
        if (it.key() != "objects") Error("unknown key " + Quoted(it.key()));
    const Json& list = root["objects"];
    if (!list.is_array()) {
        Push("objects");
        Error("expected a list of objects, got " + Shown(list));
        Pop();
        return false;
    }
    std::unordered_map<int64_t, std::string> seen;
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& j = list[i];
        // Errors up to the id check are located by list index, since there is no id yet to name
        // the object by.
        const std::string where = _file.displayName + ": objects[" + std::to_string(i) + "]";
        if (!j.is_object()) {
            ErrorAt(where, "expected an object, got " + Shown(j));
            _complete = false;
            continue;
        }
        std::string name;
        // Used for labels and as the first name of a plain object. A name of the wrong type is
        // passed over here and reported when ApplyHeaderKey reads it.
        if (j.contains("name") && j["name"].is_string()) name = j["name"].get<std::string>();
        const auto id = j.contains("id") ? ReadId(j["id"]) : std::nullopt;
        if (!id) {
            ErrorAt(
                where + (name.empty() ? "" : " " + Quoted(name)),
                j.contains("id") ? "id must be a whole number from 1, got " + Shown(j["id"]) : "missing id");
            _complete = false;
            continue;
        }
        // On a duplicate, emplace keeps the first entry, so at->second is the earlier object's
        // name. The later object is dropped, and references to the id lead to the first one.
        auto [at, fresh] = seen.emplace(*id, name);
        if (!fresh) {
            ErrorAt(_file.displayName + ": " + Label(*id, name),
                    "duplicate id " + std::to_string(*id) + " (also " + Label(*id, at->second) + ")");
            _complete = false;
            continue;
        }
        pending.push_back({&j, *id, name, i});
    }
    // A scene may have an empty list; only a template needs an object.
    if (_options.isTemplate && list.empty()) Error("a template needs one root object, this file has none");
    return true;
}

// Applies one key to a plain object, an instance root or an overridden object. False means only
// that the key is unknown, which the caller reports. A bad value reports its own error here and
// still gives true.
bool FileReader::ApplyHeaderKey(SceneObject& o, const std::string& key, const Json& v) {
    Node& node = o.GetNode();
    if (key == "tag" || key == "layer") {
        if (!v.is_string()) {
            Push(key);
            detail::ReadError(*this, "a name", v);
            Pop();
        } else if (key == "tag") {
            if (_assets.Project().HasTag(v.get<std::string>()))
                o.SetTag(v.get<std::string>());
            else
                Error("unknown tag " + Quoted(v.get<std::string>()));
        } else {
            // A negative index marks a name the project does not list; 0 is a valid layer.
            const int layer = _assets.Project().LayerIndex(v.get<std::string>());
            if (layer >= 0)
                o.SetLayer(layer);
            else
                Error("unknown layer " + Quoted(v.get<std::string>()));
        }
        return true;
    }
    Push(key);
    bool known = true;
    if (key == "name") {
        // This branch and those below read into a copy of the current value and hand it to the
        // setter, so the value readers do not write into the object directly.
        std::string name = o.Name();
        ValueTraits<std::string>::Read(name, v, *this);
        o.SetName(name);
    } else if (key == "active") {
        bool active = o.ActiveSelf();
        ValueTraits<bool>::Read(active, v, *this);
        o.SetActive(active);
    } else if (key == "position") {
        Vec3 p = node.LocalPosition();
        ValueTraits<Vec3>::Read(p, v, *this);
        node.SetLocalPosition(p);
    } else if (key == "rotation") {
        Quat r = node.LocalRotation();
        ValueTraits<Quat>::Read(r, v, *this);
        node.SetLocalRotation(r);
    } else if (key == "scale") {
        Vec3 s = node.LocalScale();
        // A single number applies to all axes: 2 becomes (2, 2, 2).
        if (v.is_number()) {
            float f = s.x;
            ValueTraits<float>::Read(f, v, *this);
            s = Vec3(f);
        } else {
            ValueTraits<Vec3>::Read(s, v, *this);
        }
        node.SetLocalScale(s);
    } else {
        known = false;
    }
    Pop();
    return known;
}

// Creates an object that the file describes in full. Problems with its keys are reported, but the
// object stays, so the later passes can still find it.
void FileReader::CreatePlain(const Pending& p) {
    SceneObject& o = _scene.CreateUnborn(p.name);
    IdScope::Entry entry;
    entry.id = p.id;
    entry.object = &o;
    entry.index = p.index;
    // Registered before the keys are read, so a bad field does not make references to this id fail
    // as well. Discard finds objects through this table, so an object left out of it would stay in
    // the scene after an error.
    _file.ids.Add(std::move(entry));
    for (auto it = p.json->begin(); it != p.json->end(); ++it) {
        const std::string& key = it.key();
        // The id was read by ReadHeaders, and the parent is left to SetParents because it may not
        // exist yet.
        if (key == "id" || key == "parent") continue;
        if (key == "components")
            ReadComponents(o, it.value());
        else if (key == "overrides")
            Error("overrides belong to a template instance (an object with \"template\")");
        else if (!ApplyHeaderKey(o, key, it.value()))
            Error("unknown key " + Quoted(key));
    }
}

// Spawns a copy of a template's root and gives it an id scope of its own, through which overrides
// and paths such as [3, 2] reach its inner objects. Each early exit comes before the spawn, so it
// leaves no object behind, and it notes the id in _failedIds to keep later references to it quiet.
void FileReader::CreateInstance(const Pending& p) {
    const Json& t = (*p.json)["template"];
    if (!t.is_string()) {
        Push("template");
        detail::ReadError(*this, "the path of a template", t);
        Pop();
        _failedIds.insert(p.id);
        _complete = false;
        return;
    }
    const std::string path = t.get<std::string>();
    // CheckPath returns the problem as text, and an empty text means the path is accepted.
    if (const std::string bad = Assets::CheckPath(path); !bad.empty()) {
        Error("template: " + bad);
        _failedIds.insert(p.id);
        _complete = false;
        return;
    }
    const TemplateLookup look = _assets.Template(path, _errors);
    // loading marks a template that is being read right now. An instance of it would have to copy
    // an unfinished tree that contains the instance itself, so it is refused even if its root is
    // already known.
    if (look.loading || !look.file || !look.file->root) {
        Error(look.loading ? "template " + Quoted(path) + " contains an instance of itself"
                           : "template " + Quoted(path) + " did not load");
        _failedIds.insert(p.id);
        _complete = false;
        return;
    }
    const LoadedFile& source = *look.file;
    const SceneObject& sourceRoot = *source.root.Get();
    SceneObject& root = _scene.SpawnUnborn(sourceRoot);
    std::unordered_map<const SceneObject*, SceneObject*> map;
    MapTree(sourceRoot, root, map);
    auto scope = MapScope(source.ids, map);
    // An instance without a name of its own is labelled with the name its root got from the
    // template, so the messages below can show it.
    if (p.name.empty()) _object = Label(p.id, root.Name());

    IdScope::Entry entry;
    entry.id = p.id;
    entry.object = &root;
    entry.index = p.index;
    entry.templatePath = path;
    // The entry and the local pointer share one scope, so scope can still be used for the
    // overrides after the entry is moved away.
    entry.instance = scope;
    _file.ids.Add(std::move(entry));

    for (auto it = p.json->begin(); it != p.json->end(); ++it) {
        const std::string& key = it.key();
        if (key == "id" || key == "parent" || key == "template") continue;
        if (key == "overrides")
            ApplyOverrides(root, *scope, source, it.value());
        else if (key == "components")
            Error("a template instance has no components of its own; change them through \"overrides\"");
        else if (!ApplyHeaderKey(root, key, it.value()))
            Error("unknown key " + Quoted(key));
    }
}

// Reads the component list of a plain object. A bad entry is reported and skipped, and those after
// it are still read.
void FileReader::ReadComponents(SceneObject& o, const Json& list) {
    if (!list.is_array()) {
        Push("components");
        detail::ReadError(*this, "a list of components", list);
        Pop();
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& cj = list[i];
        // The index serves as the location only until the type is known; from then on _component
        // names the place.
        Push("components[" + std::to_string(i) + "]");
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
            Error(cj.is_object() ? "missing \"type\"" : "expected {\"type\": ...}, got " + Shown(cj));
            Pop();
            continue;
        }
        const std::string typeName = cj["type"].get<std::string>();
        const ComponentType* type = Registry::Find(typeName);
        // A type can be registered without a create function. It is then known by name but cannot
        // be listed in a file, which gets its own message.
        if (!type || !type->create) {
            Pop();
            Error(type ? "component type " + typeName + " cannot be made from data"
                       : "unknown component type " + Quoted(typeName));
            continue;
        }
        Pop();
        _component = typeName;
        // The component lives on the heap and only its unique_ptr is moved below. Addresses of its
        // fields that were queued during the read therefore stay valid once the object owns it.
        std::unique_ptr<Component> c = type->create();
        ReadFields(*c, *type, cj, true);
        // Added after its fields are read, so every reference in lists read just now is stamped too.
        o.AddComponent(std::move(c), *type);
        _component.clear();
    }
}

// Serves both component entries and overrides. With fileEntry set, "type" names the component and
// is skipped; in an override it is looked up like any other field name.
void FileReader::ReadFields(Component& c, const ComponentType& type, const Json& values, bool fileEntry) {
    if (!values.is_object()) {
        detail::ReadError(*this, "an object of fields", values);
        return;
    }
    for (auto it = values.begin(); it != values.end(); ++it) {
        const std::string& key = it.key();
        if (key == "type" && fileEntry) continue;
        Push(key);
        // Tested before the type's own fields, so a field that is itself called "enabled" could
        // not be reached from data.
        if (key == "enabled") {
            bool enabled = c.Enabled();
            ValueTraits<bool>::Read(enabled, it.value(), *this);
            c.SetEnabled(enabled);
        } else if (const FieldInfo* f = type.FindField(key)) {
            // The field is read in place, at the address access gives for this component, which is
            // why queued references can point straight at it.
            f->ops->read(f->access(&c), it.value(), *this);
        } else {
            Error("unknown field");
        }
        Pop();
    }
}

// Changes objects of a fresh instance, named by ids of the template: "3" is object 3, and "3/2" is
// object 2 inside nested instance 3. scope already leads to the copy, so the template stays as it
// was. A bad override is reported and the next one is still applied.
void FileReader::ApplyOverrides(SceneObject& root, const IdScope& scope, const LoadedFile& source,
                                const Json& overrides) {
    if (!overrides.is_object()) {
        Push("overrides");
        detail::ReadError(*this, "{\"id\": {...}}", overrides);
        Pop();
        return;
    }
    // Each object once: reading a field twice would leave references read the first time dangling.
    std::unordered_set<const SceneObject*> changed;
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        const std::string& key = it.key();
        const auto path = ParsePathKey(key);
        _override = "override " + key;
        if (!path) {
            Error(
                "expected the id of an object of the template (\"3\", or \"3/2\" inside a nested instance)");
            _override.clear();
            continue;
        }
        const IdScope::Entry* e = scope.Find(*path);
        SceneObject* target = e ? e->object.Get() : nullptr;
        if (!target) {
            Error("no object " + key + " in " + source.path);
            _override.clear();
            continue;
        }
        _override += " " + Quoted(target->Name());
        // Tested by object and not by key, because two keys can lead to the same object. If nested
        // instance 3 has a root with id 1, then "3" and "3/1" both name that root.
        if (!changed.insert(target).second) {
            Error(
                "another override names the same object (a nested instance's root is named by the instance's "
                "id)");
            _override.clear();
            continue;
        }
        const Json& v = it.value();
        if (!v.is_object()) {
            detail::ReadError(*this, "an object of changes", v);
            _override.clear();
            continue;
        }
        for (auto kv = v.begin(); kv != v.end(); ++kv) {
            const std::string& k = kv.key();
            // The root's components can be changed here, but its header keys cannot: they are read
            // from the instance object, and allowing both would give one value two sources.
            if (k == "components")
                ReadOverrideComponents(*target, kv.value());
            else if (target == &root && IsHeaderKey(k))
                Error(k + " of the instance root is set on the instance object itself");
            else if (!ApplyHeaderKey(*target, k, kv.value()))
                Error("unknown key " + Quoted(k));
        }
        _override.clear();
    }
}

// Changes components the copy already has; it cannot add one. A key is a type name, with "Type#2"
// for the second component of that type.
void FileReader::ReadOverrideComponents(SceneObject& o, const Json& components) {
    if (!components.is_object()) {
        Push("components");
        detail::ReadError(*this, "{\"Type\": {...}}", components);
        Pop();
        return;
    }
    for (auto it = components.begin(); it != components.end(); ++it) {
        _component = it.key();
        std::string type;
        size_t nth = 0;
        // The lookup comes before the form of the key is tested, so it is also given malformed
        // keys. type and nth are needed only for that test, which picks the fitting message.
        Component* c = FindComponentByKey(o, it.key());
        if (!SplitComponentKey(it.key(), type, nth))
            Error("expected a component type, or \"Type#2\" for the second of a type");
        else if (!c)
            Error("the object has no such component");
        else {
            ReadFields(*c, c->Type(), it.value(), false);
            // This component is already attached, so no AddComponent call follows to stamp the
            // references in lists read just now.
            StampRefOrigins(*c);
        }
        _component.clear();
    }
}

// Links objects to their parents once all of them exist. An object whose parent is absent, null, 0
// or in error stays without one.
void FileReader::SetParents(const std::vector<Pending>& pending) {
    for (const Pending& p : pending) {
        const IdScope::Entry* self = _file.ids.Find(p.id);
        // An id without an entry belongs to an instance that could not be made, and that was
        // reported.
        if (!self || !p.json->contains("parent")) continue;
        SceneObject* o = self->object.Get();
        _object = Label(p.id, o->Name());
        const Json& pj = (*p.json)["parent"];
        if (pj.is_null() || (pj.is_number_integer() && pj.get<int64_t>() == 0)) {
            _object.clear();
            continue;
        }
        // A path may lead into an instance, so an object of this file can hang below an inner
        // object of a template copy.
        const auto path = ReadIdPath(pj);
        if (!path) {
            Push("parent");
            detail::ReadError(*this, "the id of an object of this file (0 for none)", pj);
            Pop();
        } else if (_failedIds.count(path->front())) {
            // its own error was reported
        } else if (const IdScope::Entry* e = _file.ids.Find(*path); !e) {
            Error("parent " + PathKey(*path) + " does not exist");
        } else if (Node& parent = e->object.Get()->GetNode(); parent.IsChildOf(&o->GetNode())) {
            // Links are made in file order, so the one that would close a loop is refused. If
            // object 1 names 2 and object 2 names 1, the first link stands and the second is
            // reported.
            Error("parent " + PathKey(*path) + " makes a cycle");
        } else {
            o->GetNode().SetParent(&parent, false);
        }
        _object.clear();
    }
}

// Finds the single object without a parent, and leaves the root unset when there is none or more
// than one.
void FileReader::FindTemplateRoot() {
    std::vector<SceneObject*> roots;
    for (SceneObject* o : _file.Objects())
        if (!o->GetNode().Parent()) roots.push_back(o);
    if (roots.size() == 1) {
        _file.root = roots[0];
        return;
    }
    // The count is reported only if every listed object was made. Otherwise children of an object
    // that failed would show up as extra roots and add a misleading message.
    if (_complete && !roots.empty())
        Error("a template has exactly one root object, this file has " + std::to_string(roots.size()));
}

// Checks the form of a reference and queues it. The object is looked up later because it may be
// listed further down. The reference is reset first, so each early return leaves it empty.
void FileReader::ReadRef(RefBase& ref, const Json& value, const RefTarget& target) {
    ref.Reset();
    if (value.is_null()) return;
    const bool hasRef = value.is_object() && value.contains("ref");
    const bool hasTemplate = value.is_object() && value.contains("template");
    // Equal flags mean that neither key is there or both are; exactly one is allowed.
    if (hasRef == hasTemplate) {
        detail::ReadError(*this, "{\"ref\": id}, {\"template\": path} or null", value);
        return;
    }
    for (auto it = value.begin(); it != value.end(); ++it)
        if (it.key() != "ref" && it.key() != "template" && it.key() != "component") {
            Error("unknown key " + Quoted(it.key()) + " in a reference");
            return;
        }
    if (hasRef && !ReadIdPath(value["ref"])) {
        Error("expected {\"ref\": id} with the id of an object of this file, got " + Shown(value));
        return;
    }
    if (hasTemplate) {
        const Json& t = value["template"];
        if (!t.is_string()) {
            detail::ReadError(*this, "{\"template\": path}", value);
            return;
        }
        if (const std::string bad = Assets::CheckPath(t.get<std::string>()); !bad.empty()) {
            Error(bad);
            return;
        }
    }
    if (value.contains("component")) {
        // Such a target is the object or its node, so there is no component to choose.
        if (target.isNode || target.isObject) {
            Error(std::string("a reference to a ") + target.kindName + " names no component");
            return;
        }
        if (!value["component"].is_string()) {
            detail::ReadError(*this, "a component type name", value["component"]);
            return;
        }
    }
    // The location is taken now, as the path is gone when the reference is resolved. The value is
    // copied, but target is kept by address, so the caller must pass one that lasts until
    // ResolveRefs.
    _refs.push_back({&ref, &target, value, Where()});
}

// Adds the current location to the error text, and passes a null asset on to the field reader.
std::shared_ptr<void> FileReader::LoadAsset(const std::string& kind, const std::string& path) {
    std::string error;
    auto asset = _assets.Asset(kind, path, error);
    if (!asset) Error(error);
    return asset;
}

// Points each queued reference at what its field takes: a node, an object, a named component, or
// the first component that fits. A failed one stays empty and the loop goes on, so all bad
// references are reported in one run.
void FileReader::ResolveRefs() {
    for (const DeferredRef& d : _refs) {
        auto fail = [&](const std::string& message) {
            ErrorAt(d.where, message);
            _failedRefs.insert(d.ref);
        };
        SceneObject* o = nullptr;
        std::string what;
        if (d.value.contains("ref")) {
            const auto path = *ReadIdPath(d.value["ref"]);
            // The object's own error was reported, so this one stays quiet. It is still noted, or
            // CheckBindings would complain of a missing target. Only the first id counts, as the
            // rest of the path lies inside that instance.
            if (_failedIds.count(path.front())) {
                _failedRefs.insert(d.ref);
                continue;
            }
            const IdScope::Entry* e = _file.ids.Find(path);
            o = e ? e->object.Get() : nullptr;
            if (!o) {
                fail("reference to object " + PathKey(path) + " which does not exist");
                continue;
            }
            what = "object " + PathKey(path) + " " + Quoted(o->Name());
        } else {
            const std::string path = d.value["template"].get<std::string>();
            // Copies remap every reference into the copied tree, so such a reference would point each copy
            // at itself rather than at the template.
            if (_options.isTemplate && path == _file.path) {
                fail(
                    "a template cannot refer to itself as a template (its copies would refer to themselves)");
                continue;
            }
            const TemplateLookup look = _assets.Template(path, _errors);
            // A template still being read may have a file but no root yet. Once the root is known
            // the reference is accepted even during loading, unlike an instance, because it needs
            // only the object and no finished tree.
            o = look.file ? look.file->root.Get() : nullptr;
            if (!o) {
                fail(look.loading ? "template " + Quoted(path) + " refers to itself before its root is known"
                                  : "template " + Quoted(path) + " did not load");
                continue;
            }
            what = "template " + Quoted(path);
        }
        const RefTarget& t = *d.target;
        Object* target = nullptr;
        if (t.isNode) {
            target = &o->GetNode();
        } else if (t.isObject) {
            target = o;
        } else if (d.value.contains("component")) {
            const std::string key = d.value["component"].get<std::string>();
            std::string typeName;
            size_t nth = 1;
            // An unknown type name and a known type that the object lacks are told apart, which
            // gives two different messages.
            if (!SplitComponentKey(key, typeName, nth) || !Registry::Find(typeName)) {
                fail("unknown component type " + Quoted(key));
                continue;
            }
            Component* c = FindComponentByKey(*o, key);
            if (!c) {
                fail("reference to " + what + " which has no component " + key);
                continue;
            }
            // The field has a type of its own, so a component that exists can still be of the
            // wrong kind.
            if (!t.accepts(c)) {
                fail("reference to component " + key + " of " + what + ", which is not a " + t.kindName);
                continue;
            }
            target = c;
        } else {
            // Without a component name the first one that fits wins, in the object's own order. If
            // two fit, the file has to name the second, as in "Type#2".
            for (const auto& c : o->Components())
                if (t.accepts(c.get())) {
                    target = c.get();
                    break;
                }
            if (!target) {
                fail("reference to " + what + " which has no " + t.kindName + " component");
                continue;
            }
        }
        d.ref->Set(target);
    }
}

// Checks method names and arguments against the component each target resolved to. It relies on
// ResolveRefs having run: before that, every target would look empty.
void FileReader::CheckBindings() {
    for (const DeferredBinding& b : _bindings) {
        MethodBinding& m = *b.binding;
        if (_failedRefs.count(&m.target)) continue;
        Component* c = m.target.Get();
        if (!c) {
            // A binding with neither target nor method is simply unused and is accepted; a method
            // without a target is an error.
            if (!m.method.empty()) ErrorAt(b.where, "method " + Quoted(m.method) + " has no target");
            continue;
        }
        if (m.method.empty()) {
            ErrorAt(b.where, "names no method");
            continue;
        }
        const MethodInfo* info = c->Type().FindMethod(m.method);
        if (!info) {
            ErrorAt(b.where, "component " + c->TypeName() + " has no method " + Quoted(m.method));
            continue;
        }
        // 0 means no argument on both sides. Equal kinds fit, and the file may leave out an
        // argument the method takes: given 0 with argKind 2 passes. An argument for a method that
        // takes none (given 1, argKind 0) is refused.
        const int given = static_cast<int>(m.arg.value.index());
        if (given == info->argKind || (given == 0 && info->argKind > 0)) continue;
        // JSON does not tell 1 from 1.0: a whole number is a fine float argument.
        if (given == 2 && info->argKind == 3) {
            // The stored value itself is converted: 5 becomes 5.0f and its index moves from 2 to
            // 3, so it then matches the method's kind.
            m.arg.value = static_cast<float>(std::get<int>(m.arg.value));
            continue;
        }
        ErrorAt(b.where, "method " + Quoted(m.method) + " takes " + kArgKinds[info->argKind] +
                             " argument, got " + kArgKinds[given] + " argument");
    }
}

// Undoes the load through the id table. Only objects without a parent are handed over, since a
// child belongs to the tree of its root. The table and the root are then cleared, so the file does
// not keep entries for objects that are gone.
void FileReader::Discard() {
    for (const auto& e : _file.ids.entries)
        if (SceneObject* o = e.object.Get(); o && !o->GetNode().Parent()) _scene.DiscardUnborn(*o);
    _file.ids = IdScope{};
    _file.root.Reset();
}

}  // namespace

// The file's identity is filled in before the read: messages start with displayName, and path is
// what a template's references are compared with to find one to itself.
bool ReadSceneInto(LoadedFile& file, Scene& scene, std::string_view content, const std::string& path,
                   Assets& assets, ErrorSink& errors, const ReadOptions& options) {
    file.path = path;
    file.displayName = assets.DisplayName(path);
    file.isTemplate = options.isTemplate;
    file.scene = &scene;
    FileReader reader(file, scene, assets, errors, options);
    return reader.Read(content);
}

// The LoadedFile made here is returned only on success; on failure it is released and the caller
// gets null.
std::shared_ptr<LoadedFile> ReadSceneText(Scene& scene, std::string_view content, const std::string& path,
                                          Assets& assets, ErrorSink& errors, const ReadOptions& options) {
    auto file = std::make_shared<LoadedFile>();
    if (!ReadSceneInto(*file, scene, content, path, assets, errors, options)) return nullptr;
    return file;
}

std::shared_ptr<LoadedFile> ReadSceneFile(Scene& scene, const std::string& path, Assets& assets,
                                          ErrorSink& errors, const ReadOptions& options) {
    const FileText read = ReadFileText(assets.FullPath(path));
    const auto& content = read.text;
    // Without text the file could not be read, and problem says why. The scene has not been
    // touched yet.
    if (!content) {
        errors.Add(assets.DisplayName(path) + ": " + read.problem);
        return nullptr;
    }
    return ReadSceneText(scene, *content, path, assets, errors, options);
}

}  // namespace engine
