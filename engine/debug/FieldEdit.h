#pragma once

#include <string>

#include "engine/core/Reflect.h"

namespace engine {

/// Reads and changes a live component's described fields from outside the game (the debug inspector),
/// through the same registry and value rules that load scene files, so an edit can never put a value into a
/// field that a file could not.
class FieldEdit {
public:
    /// The field's value in its scene-data form; references show the name of what they point at, assets
    /// their kind.
    static Json Read(Component& component, const FieldInfo& field);
    /// True for the kinds of value the inspector edits (numbers, flags, text, vectors, rotations, colours,
    /// enumerations); references, assets, lists and records are shown but not edited.
    static bool Editable(const FieldInfo& field);
    /// Sets the field from its scene-data form, then calls the component's OnEdit. Returns the reason
    /// when the value is refused (the field is then unchanged and OnEdit is not called), else empty.
    static std::string Set(Component& component, const FieldInfo& field, const Json& value);
    /// Set, with the field found by its code name on the component's registered type.
    static std::string Set(Component& component, const std::string& fieldName, const Json& value);
};

}  // namespace engine
