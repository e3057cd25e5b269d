#pragma once

// The objects of a loaded file as the data checks see them: every object the file made, those inside its
// template instances included, each named the way the loader's messages name it.

#include <string>
#include <vector>

#include "engine/data/LoadedFile.h"

namespace engine {

class Component;

/// One object of a loaded file with its id path through template instances ("7", "100/3").
struct FileObject {
    /// The object.
    SceneObject* object = nullptr;
    /// Its id, or the ids of the instances it lies in and its own, joined by "/".
    std::string idPath;
};

/// Every live object of the file, instance contents included, in file order; each once.
std::vector<FileObject> FileObjects(const LoadedFile& file);

/// The head of a message about an object, and optionally one of its components and a field path:
/// `file: object 100/3 "Name": component Type: field _list[2].Transform`.
std::string DataWhere(const LoadedFile& file, const FileObject& at, const Component* component = nullptr,
                      const std::string& field = {});

}  // namespace engine
