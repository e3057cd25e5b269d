#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Reflect.h"
#include "engine/core/SceneObject.h"

namespace engine {

class Scene;

/// The objects of one file, or of one template instance, by their ids in file order.
struct IdScope {
    /// One object of the file.
    struct Entry {
        int64_t id = 0;
        Ref<SceneObject> object;            // for a template instance: the root of the copy
        size_t index = 0;                   // position in the file's "objects" list
        std::string templatePath;           // set for a template instance
        std::shared_ptr<IdScope> instance;  // a template instance: its objects by the template's ids
    };

    /// The objects in file order.
    std::vector<Entry> entries;
    /// Position in `entries` by id.
    std::unordered_map<int64_t, size_t> byId;

    /// Adds an entry (ids are unique; the reader checked).
    void Add(Entry entry);
    /// The entry of an id, or nullptr.
    const Entry* Find(int64_t id) const;
    /// The entry at the end of a path of ids through nested template instances ([7, 3]: object 3 of the
    /// instance with id 7), or nullptr.
    const Entry* Find(const std::vector<int64_t>& path) const;
};

/// A scene or template file as loaded: its parsed text, where its objects went and their ids.
struct LoadedFile {
    /// The path relative to the assets folder (or the name the content was given under).
    std::string path;
    /// How messages name the file.
    std::string displayName;
    /// True for a template (one root, never born, lives in the template store).
    bool isTemplate = false;
    /// The parsed file while it is read (a template lets it go once loaded: copies come from its tree).
    Json source;
    /// The scene the objects were made in.
    Scene* scene = nullptr;
    /// The file's objects by id.
    IdScope ids;
    /// The root object of a template.
    Ref<SceneObject> root;

    /// Every live object the file made (instances: the root of the copy), in file order.
    std::vector<SceneObject*> Objects() const {
        std::vector<SceneObject*> out;
        for (const auto& e : ids.entries)
            if (SceneObject* o = e.object.Get()) out.push_back(o);
        return out;
    }
};

}  // namespace engine
