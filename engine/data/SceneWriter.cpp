/*
 * Turns the objects of a loaded file back into JSON, leaving out what a reader can restore from
 * the defaults or from a template. A writer walks the file's id entries in order; a plain object
 * is compared with default values, a template instance with the loaded template, entry by entry.
 * Comparison is done on written JSON rather than on live values, so both sides must be written in
 * the same shape and key order. The write context supplies that form: it maps objects to id paths
 * once, when constructed, and references are then named through that map.
 */
#include "engine/data/SceneWriter.h"

#include <algorithm>
#include <map>

#include "engine/core/Node.h"
#include "engine/data/DataKeys.h"
#include "engine/data/JsonText.h"

namespace engine {
namespace {

// A path of one id becomes a bare number, a longer one an array: {7} gives 7, {7, 3} gives [7, 3].
Json IdJson(const std::vector<int64_t>& path) {
    if (path.size() == 1) return path[0];
    Json out = Json::array();
    for (int64_t id : path)
        out.push_back(id);
    return out;
}

// Written forms of an object's own values, for comparing with a template's or with the defaults.
struct Header {
    Json name, tag, layer, active, position, rotation, scale;
};

Header HeaderOf(const SceneObject& o, const ProjectSettings& project, WriteContext& w) {
    const Node& n = o.GetNode();
    Header h;
    h.name = o.Name();
    h.tag = o.Tag();
    h.layer = project.LayerName(o.Layer());
    h.active = o.ActiveSelf();
    h.position = ValueTraits<Vec3>::Write(n.LocalPosition(), w);
    h.rotation = ValueTraits<Quat>::Write(n.LocalRotation(), w);
    const Vec3 s = n.LocalScale();
    // A uniform scale collapses to one number, so (2, 2, 2) is written as a single 2, while (1, 2,
    // 1) keeps its three components. The comparison is exact.
    h.scale = s.x == s.y && s.y == s.z ? ValueTraits<float>::Write(s.x, w) : ValueTraits<Vec3>::Write(s, w);
    return h;
}

// Each value must have the shape HeaderOf produces, because WriteHeader compares JSON: a default
// scale of [1, 1, 1] would never equal the single number written for a uniform scale.
Header DefaultHeader(const ProjectSettings& project) {
    Header h;
    h.name = "";
    h.tag = "Untagged";
    h.layer = project.LayerName(0);
    h.active = true;
    h.position = Json::array({0.0, 0.0, 0.0});
    h.rotation = Json::array({0.0, 0.0, 0.0});
    h.scale = 1.0;
    return h;
}

// Writes the values of `h` that differ from `base`, in canonical order.
void WriteHeader(Json& out, const Header& h, const Header& base) {
    const std::pair<const char*, const Json Header::*> keys[] = {
        {"name", &Header::name},     {"tag", &Header::tag},           {"layer", &Header::layer},
        {"active", &Header::active}, {"position", &Header::position}, {"rotation", &Header::rotation},
        {"scale", &Header::scale},
    };
    for (const auto& [key, member] : keys)
        if (h.*member != base.*member) SetKeyInOrder(out, key, h.*member, ObjectKeyBefore);
}

// Made for one save: the id paths and the cached defaults are shared by all objects written in
// that run.
class Writer {
public:
    Writer(const LoadedFile& file, Assets& assets)
        : _file(file), _assets(assets), _context(file.ids, assets) {}

    Json Write() {
        Json list = Json::array();
        for (const auto& e : _file.ids.entries)
            if (const SceneObject* o = e.object.Get()) list.push_back(WriteObject(e, *o));
        Json out = Json::object();
        out["objects"] = std::move(list);
        return out;
    }

private:
    Json WriteObject(const IdScope::Entry& e, const SceneObject& o) {
        Json out = Json::object();
        out["id"] = e.id;
        // The parent is named by its id path, which may lead into a template instance. A parent
        // that has no path in this file leaves the key out.
        if (const SceneObject* parent = o.Parent())
            if (const auto* path = _context.PathOf(parent)) out["parent"] = IdJson(*path);
        const Header h = HeaderOf(o, _assets.Project(), _context);
        if (!e.instance) {
            WriteHeader(out, h, DefaultHeader(_assets.Project()));
            Json components = Json::array();
            for (const auto& c : o.Components())
                components.push_back(WriteComponent(*c));
            if (!components.empty()) SetKeyInOrder(out, "components", std::move(components), ObjectKeyBefore);
            return out;
        }
        SetKeyInOrder(out, "template", e.templatePath, ObjectKeyBefore);
        const TemplateLookup look = _assets.Template(e.templatePath, _ignored);
        if (!look.file || !look.file->root) return out;
        const LoadedFile& source = *look.file;
        // Names the template's objects by the template's own ids, the same ids that `relative`
        // uses for their counterparts in the instance.
        FileWriteContext sourceContext(source.ids, _assets);
        // The instance root's own values go directly on the object, not under "overrides"; Diff is
        // given the root so that it doesn't write them again.
        WriteHeader(out, h, HeaderOf(*source.root.Get(), _assets.Project(), sourceContext));
        // Paths start inside the instance, so an unchanged inner reference is written alike on
        // both sides. Marking outside targets keeps a reference to another object of the scene
        // from being written as null and so matching an empty one in the template.
        FileWriteContext relative(*e.instance, _assets, true);
        std::vector<std::pair<std::vector<int64_t>, Json>> overrides;
        Diff(*e.instance, source.ids, {}, &o, nullptr, relative, sourceContext, overrides);
        if (!overrides.empty()) {
            // Ids compare as numbers and a path comes before its extensions: [2], [2, 1], [10].
            std::sort(overrides.begin(), overrides.end(),
                      [](const auto& a, const auto& b) { return a.first < b.first; });
            Json ov = Json::object();
            for (auto& [path, changes] : overrides)
                ov[PathKey(path)] = std::move(changes);
            SetKeyInOrder(out, "overrides", std::move(ov), ObjectKeyBefore);
        }
        return out;
    }

    Json WriteComponent(const Component& c) {
        const ComponentType& type = c.Type();
        Json out = Json::object();
        out["type"] = type.name;
        if (!c.Enabled()) out["enabled"] = false;
        const auto& defaults = DefaultsOf(type);
        std::vector<const FieldInfo*> fields;
        for (const auto& f : type.fields)
            fields.push_back(&f);
        // Sorting by name makes the output independent of the order in which the type lists its
        // fields.
        std::sort(fields.begin(), fields.end(), [](auto* a, auto* b) { return a->name < b->name; });
        for (const FieldInfo* f : fields) {
            Json v = _context.WriteField(*f, c);
            auto d = defaults.find(f->name);
            // A field with no known default is always written, which is the case for every field
            // of a type that has no create function.
            if (d == defaults.end() || d->second != v) out[f->name] = std::move(v);
        }
        return out;
    }

    // The written values of a freshly made component: what a file leaves out.
    const std::map<std::string, Json>& DefaultsOf(const ComponentType& type) {
        auto it = _defaults.find(type.name);
        if (it != _defaults.end()) return it->second;
        // The entry is added before it is filled, so a type without a create function is cached
        // too, with an empty map. References into a std::map stay valid when other types are added
        // later.
        std::map<std::string, Json>& d = _defaults[type.name];
        if (type.create) {
            std::unique_ptr<Component> fresh = type.create();
            for (const auto& f : type.fields)
                d[f.name] = SortedKeys(f.ops->write(f.access(fresh.get()), _context));
        }
        return d;
    }

    // The differences of an instance (and the nested instances in it) from its template, keyed by id path.
    // `skip` is the root of a nested instance: its changes were written under the nested instance's own id.
    void Diff(const IdScope& instance, const IdScope& source, const std::vector<int64_t>& prefix,
              const SceneObject* root, const SceneObject* skip, FileWriteContext& relative,
              FileWriteContext& sourceContext, std::vector<std::pair<std::vector<int64_t>, Json>>& out) {
        // Entries are paired by position, so both scopes must list their objects in the same
        // order; the walk ends with the shorter one.
        for (size_t i = 0; i < instance.entries.size() && i < source.entries.size(); ++i) {
            const IdScope::Entry& ie = instance.entries[i];
            const IdScope::Entry& se = source.entries[i];
            std::vector<int64_t> path = prefix;
            path.push_back(ie.id);
            const SceneObject* io = ie.object.Get();
            const SceneObject* so = se.object.Get();
            // A nested instance's root is listed both in the outer scope and in its own; `skip`
            // drops the second visit. An object destroyed on either side gets no override.
            if (io && so && io != skip) {
                Json changes = Json::object();
                if (io != root)
                    WriteHeader(changes, HeaderOf(*io, _assets.Project(), relative),
                                HeaderOf(*so, _assets.Project(), sourceContext));
                Json components = Json::object();
                const auto& ic = io->Components();
                const auto& sc = so->Components();
                // Components are paired by position as well. The field list comes from the
                // instance's component but is read from both, so position k must hold the same
                // type on each side.
                for (size_t k = 0; k < ic.size() && k < sc.size(); ++k) {
                    Json cc = Json::object();
                    // The base is the template here, so true is written too when the template has
                    // the component disabled.
                    if (ic[k]->Enabled() != sc[k]->Enabled()) cc["enabled"] = ic[k]->Enabled();
                    // Fields are compared in instance-relative form but written in the file's
                    // form. In instance 7, a reference moved from object 3 to object 4 compares as
                    // 4 against 3 and is saved as [7, 4].
                    for (const auto& f : ic[k]->Type().fields)
                        if (relative.WriteField(f, *ic[k]) != sourceContext.WriteField(f, *sc[k]))
                            SetKeyInOrder(cc, f.name, _context.WriteField(f, *ic[k]), ComponentKeyBefore);
                    if (!cc.empty())
                        SetKeyInOrder(components, ComponentKey(*ic[k]), std::move(cc), NameBefore);
                }
                if (!components.empty())
                    SetKeyInOrder(changes, "components", std::move(components), ObjectKeyBefore);
                if (!changes.empty()) out.emplace_back(path, std::move(changes));
            }
            // Nested instances extend the path: object 2 in nested instance 4 is keyed by [4, 2].
            // This runs even if the nested root itself had nothing to write.
            if (ie.instance && se.instance)
                Diff(*ie.instance, *se.instance, path, root, io, relative, sourceContext, out);
        }
    }

    const LoadedFile& _file;
    Assets& _assets;
    FileWriteContext _context;
    // Type name to field name to written default, filled on first use by DefaultsOf.
    std::map<std::string, std::map<std::string, Json>> _defaults;
    ErrorSink _ignored;  // templates of a loaded file are loaded already
};

}  // namespace

FileWriteContext::FileWriteContext(const IdScope& scope, Assets& assets, bool markOutside)
    : _assets(assets), _markOutside(markOutside) {
    AddScope(scope, {});
}

void FileWriteContext::AddScope(const IdScope& scope, const std::vector<int64_t>& prefix) {
    // Outer entries first: an instance root is named by the instance's id, not by its id in the template.
    for (const auto& e : scope.entries) {
        std::vector<int64_t> path = prefix;
        path.push_back(e.id);
        // emplace keeps an existing path, so the shorter outer one wins: the root of instance 7
        // stays 7 even if its own scope lists it again as [7, 1].
        if (const SceneObject* o = e.object.Get()) _paths.emplace(o, path);
    }
    for (const auto& e : scope.entries)
        if (e.instance) {
            std::vector<int64_t> path = prefix;
            path.push_back(e.id);
            AddScope(*e.instance, path);
        }
}

// The pointer refers into the context's map and is valid as long as the context lives.
const std::vector<int64_t>* FileWriteContext::PathOf(const SceneObject* object) const {
    auto it = _paths.find(object);
    return it == _paths.end() ? nullptr : &it->second;
}

Json FileWriteContext::WriteRef(const RefBase& ref, const RefTarget& target) {
    Object* o = ref.GetObject();
    if (!o) return nullptr;
    const SceneObject* owner = nullptr;
    const Component* component = nullptr;
    // A reference may hold an object, its node or a component; each is reduced to the owning
    // object, because only objects have id paths.
    if (auto* so = dynamic_cast<SceneObject*>(o))
        owner = so;
    else if (auto* node = dynamic_cast<Node*>(o))
        owner = &node->Owner();
    else if (auto* c = dynamic_cast<Component*>(o)) {
        component = c;
        owner = &c->Owner();
    }
    if (!owner) return nullptr;
    Json out = Json::object();
    if (component && !target.isNode && !target.isObject) {
        // The component is named only if the owner's first component accepted by the target isn't
        // the one meant. With two matches, a reference to the second carries its key and one to
        // the first does not.
        const Component* first = nullptr;
        for (const auto& c : owner->Components())
            if (target.accepts(c.get())) {
                first = c.get();
                break;
            }
        // A reference to any component always names its type: the file reads better that way.
        if (first != component || target.componentType == &typeid(Component))
            out["component"] = ComponentKey(*component);
    }
    // An id in this scope takes precedence over a template path. If neither exists, the result is
    // the outside mark or null, and a component key set above is dropped.
    if (const auto* path = PathOf(owner))
        out["ref"] = IdJson(*path);
    else if (const std::string* t = _assets.TemplatePathOf(owner))
        out["template"] = *t;
    else
        return _markOutside ? Json{{"outside", true}} : Json(nullptr);
    return out;
}

Json FileWriteContext::WriteAsset(const std::string&, const std::shared_ptr<void>& asset) {
    if (!asset) return nullptr;
    // An asset whose source isn't known is written as null, the same as an empty one.
    const auto source = _assets.AssetSource(asset.get());
    if (!source) return nullptr;
    return source->second;
}

Json FileWriteContext::WriteField(const FieldInfo& field, const Component& component) {
    // Sorted keys let two values be compared without regard to the order their writer used;
    // DefaultsOf sorts the same way. The cast is there because `access` takes a mutable component.
    return SortedKeys(field.ops->write(field.access(const_cast<Component*>(&component)), *this));
}

Json SaveSceneJson(const LoadedFile& file, Assets& assets) {
    // A new writer for each call, so paths and values reflect the objects as they are at that
    // moment.
    return Writer(file, assets).Write();
}

std::string SaveSceneText(const LoadedFile& file, Assets& assets) {
    return CanonicalText(SaveSceneJson(file, assets));
}

}  // namespace engine
