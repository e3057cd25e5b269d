#pragma once

// The small vocabulary shared by the reader, the writer and the bake pass: id paths, component keys and the
// canonical order of keys in the file form.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Reflect.h"
#include "engine/core/SceneObject.h"

namespace engine {

/// An override key: "3", or "3/2" for object 2 of the nested instance 3; nothing when malformed.
std::optional<std::vector<int64_t>> ParsePathKey(const std::string& key);
/// The text of an id path ("7" or "7/3").
std::string PathKey(const std::vector<int64_t>& path);

/// Splits a component key, "Type" or "Type#2" (the second component of that type on the object; the first
/// is never "Type#1").
bool SplitComponentKey(const std::string& key, std::string& type, size_t& nth);
/// The component a key names on an object, or nullptr.
Component* FindComponentByKey(const SceneObject& object, const std::string& key);
/// The key that names a component on its object.
std::string ComponentKey(const Component& component);

/// The keys of an object's own values (not its id, parent, template, components or overrides).
bool IsHeaderKey(const std::string& key);

/// Canonical orders: an object's keys (id, name, template, tag, layer, active, parent, position, rotation,
/// scale, components, overrides), a component's (type, enabled, then fields by name), override paths by
/// their ids; every other object's keys sorted.
bool ObjectKeyBefore(const std::string& a, const std::string& b);
bool ComponentKeyBefore(const std::string& a, const std::string& b);
bool PathKeyBefore(const std::string& a, const std::string& b);
bool NameBefore(const std::string& a, const std::string& b);

/// Sets a key of a JSON object; a new key goes before the first key that `before` puts after it, so the
/// canonical order of a canonical file is kept.
void SetKeyInOrder(Json& object, const std::string& key, Json value,
                   bool (*before)(const std::string&, const std::string&));

}  // namespace engine
