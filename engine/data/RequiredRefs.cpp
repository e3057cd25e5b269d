/*
 * Walks the components of a loaded file's objects through their field descriptions and reports
 * required references that hold nothing, going on after each so one run shows them all.
 */
#include "engine/data/RequiredRefs.h"

#include "engine/core/Reflect.h"
#include "engine/data/ErrorSink.h"
#include "engine/data/FileObjects.h"

namespace engine {

void CheckRequiredRefs(const LoadedFile& file, ErrorSink& errors) {
    for (const FileObject& at : FileObjects(file)) {
        for (const auto& component : at.object->Components()) {
            for (const FieldInfo& field : component->Type().fields) {
                // The walk hands over a path and a required flag for the reference at hand, so
                // that flag is tested, not the field's.
                field.ops->walkRefs(field.access(component.get()), field.name, field.required,
                                    [&](const std::string& path, RefBase& ref, bool required) {
                                        if (required && !ref.GetObject())
                                            errors.Add(DataWhere(file, at, component.get(), path) +
                                                       ": a required reference is not set");
                                    });
            }
        }
    }
}

}  // namespace engine
