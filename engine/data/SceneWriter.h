#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Reflect.h"
#include "engine/data/Assets.h"
#include "engine/data/LoadedFile.h"

namespace engine {

/// Writes references and assets in the form of one file: objects of the file as {"ref": id} (or a path of
/// ids into a template instance), template roots as {"template": path}, anything else as null.
class FileWriteContext : public WriteContext {
public:
    /// `scope`: the ids references are written with. With `markOutside`, targets outside the scope are
    /// written as {"outside": true} instead of null (comparing an instance with its template).
    FileWriteContext(const IdScope& scope, Assets& assets, bool markOutside = false);

    Json WriteRef(const RefBase& ref, const RefTarget& target) override;
    Json WriteAsset(const std::string& kind, const std::shared_ptr<void>& asset) override;
    /// The id path of an object of the scope, or nullptr.
    const std::vector<int64_t>* PathOf(const SceneObject* object) const;

    /// A field of a component in its canonical form (object keys sorted).
    Json WriteField(const FieldInfo& field, const Component& component);

private:
    void AddScope(const IdScope& scope, const std::vector<int64_t>& prefix);

    Assets& _assets;
    bool _markOutside;
    std::unordered_map<const SceneObject*, std::vector<int64_t>> _paths;
};

/// The file form of a loaded scene or template as its objects are now: objects in file order; values at
/// their defaults left out; a template instance written as its differences from the template. Objects
/// destroyed since the load are left out; objects made since are not part of the file.
Json SaveSceneJson(const LoadedFile& file, Assets& assets);

/// The canonical text of SaveSceneJson (2-space indent, keys in canonical order, final newline).
std::string SaveSceneText(const LoadedFile& file, Assets& assets);

}  // namespace engine
