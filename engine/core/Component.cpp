/*
 * Forwards a component's requests to its owner object and that object's scene, which handles
 * routines and liveness. Apart from SetEnabled, the methods that go through the owner expect it to
 * be set.
 */
#include "engine/core/Component.h"

#include "engine/core/Reflect.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace engine {

Component::~Component() = default;

Node& Component::GetNode() const {
    return _owner->GetNode();
}
Scene& Component::GetScene() const {
    return _owner->GetScene();
}
const std::string& Component::TypeName() const {
    return _type->name;
}
std::string Component::DebugName() const {
    return _type->name + " on '" + _owner->Name() + "'";
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    // Before an owner is set, only the flag changes.
    if (_owner) _owner->GetScene().UpdateLiveness(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return GetScene().StartRoutine(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle& handle) {
    GetScene().StopRoutine(handle);
    // Cleared only after the scene has used it to stop the routine.
    handle.Reset();
}

}  // namespace engine
