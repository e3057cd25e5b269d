/*
 * Walks a loaded file's id scopes depth first to give each live object one id path, and builds
 * message heads that quote those paths.
 */
#include "engine/data/FileObjects.h"

#include <unordered_set>

#include "engine/core/Component.h"
#include "engine/core/JsonLimits.h"

namespace engine {
namespace {

void Collect(const IdScope& scope, const std::string& prefix, std::vector<FileObject>& out,
             std::unordered_set<const SceneObject*>& seen) {
    for (const auto& e : scope.entries) {
        // Entry 3 inside instance 100 becomes "100/3"; an empty prefix means the file's own level.
        const std::string id = prefix.empty() ? std::to_string(e.id) : prefix + "/" + std::to_string(e.id);
        // An instance's root is listed again inside the instance: it is named once, by the outer id.
        if (SceneObject* o = e.object.Get(); o && seen.insert(o).second) out.push_back({o, id});
        // Descending after the insert above is what lets an instance's root keep its outer id; it
        // happens even when that root is gone.
        if (e.instance) Collect(*e.instance, id, out, seen);
    }
}

}  // namespace

std::vector<FileObject> FileObjects(const LoadedFile& file) {
    std::vector<FileObject> out;
    std::unordered_set<const SceneObject*> seen;
    Collect(file.ids, "", out, seen);
    return out;
}

// Reads the name through at.object, which must not be null; a null component or an empty field
// just drops its part.
std::string DataWhere(const LoadedFile& file, const FileObject& at, const Component* component,
                      const std::string& field) {
    std::string w = file.displayName + ": object " + at.idPath + " " + Quoted(at.object->Name());
    if (component) w += ": component " + component->TypeName();
    if (!field.empty()) w += ": field " + field;
    return w;
}

}  // namespace engine
