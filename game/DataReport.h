#pragma once

// What the game's data rules share: reading a described field as the loader wrote it, and naming the place
// of a fault the way the loader's own messages do.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/data/ErrorSink.h"
#include "engine/data/FileObjects.h"
#include "engine/data/LoadedFile.h"

/// The value of a described field of a component, as the loader wrote it (the field must exist).
template <class V>
const V& DescribedValue(const engine::Component& c, const char* field) {
    return *static_cast<const V*>(c.Type().FindField(field)->access(const_cast<engine::Component*>(&c)));
}

/// Adds data faults of one loaded file to an error sink, each headed by the file, the object, and the
/// component and field when there is one.
class DataReport {
public:
    /// Reports into `errors` about `file`.
    DataReport(const engine::LoadedFile& file, engine::ErrorSink& errors) : _file(file), _errors(errors) {}

    /// A fault of one field of a component.
    void Field(const engine::FileObject& at, const engine::Component& c, const std::string& field,
               const std::string& what);
    /// A fault of an object as a whole.
    void Object(const engine::FileObject& at, const std::string& what);

private:
    const engine::LoadedFile& _file;
    engine::ErrorSink& _errors;
};
