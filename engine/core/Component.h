#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class SceneObject;
class Node;
class Scene;
class Collider;
struct Collision;
struct ComponentType;

/// Life-cycle calls a component type overrides; the scene visits a component only for the calls it asked for.
enum ComponentCallback : uint32_t {
    kCallUpdate = 1u << 0,
    kCallLateUpdate = 1u << 1,
    kCallPhysicsStep = 1u << 2,
};

/// The base of every behaviour.
///
/// Two-phase start: OnCreate runs when the component's object first becomes active in the scene (spawned
/// active, or activated later); other components of a freshly spawned tree may not have had theirs yet, so
/// OnCreate must not rely on them. OnStart runs once, before the component's first every-frame call, at the
/// start of the next frame (step 2 of the frame); by then every component of that tree exists and has had
/// OnCreate. A component of an inactive object, or a disabled one, gets no every-frame, physics-step or
/// contact calls, and its frame routines stop. OnDestroy runs once, at the end of the frame in which the
/// object or component was destroyed.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    /// The scene object this component is on.
    SceneObject& Owner() const { return *_owner; }
    /// The node of that object.
    Node& GetNode() const;
    /// The scene the object is in.
    Scene& GetScene() const;
    /// The registered type of this component.
    const ComponentType& Type() const { return *_type; }
    /// The registered type name.
    const std::string& TypeName() const;
    std::string DebugName() const override;

    /// The enabled flag; a disabled component gets no calls but OnCreate and OnDestroy.
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    /// True when the object is active in the hierarchy and the component is enabled and not destroyed.
    bool IsLive() const { return _live; }

    /// Starts a frame routine: its first step runs at once; the returned handle stops it.
    RoutineHandle StartRoutine(Routine routine);
    /// Stops a routine by its handle and clears the handle; stopping a finished routine is harmless.
    void StopRoutine(RoutineHandle& handle);

    /// Created: the object became active in the scene for the first time.
    virtual void OnCreate() {}
    /// The component became live (active object, enabled).
    virtual void OnEnable() {}
    /// The component stopped being live.
    virtual void OnDisable() {}
    /// Once, before the first every-frame call.
    virtual void OnStart() {}
    /// Every frame.
    virtual void OnUpdate() {}
    /// Every frame, after all every-frame calls, routines, tweens and animation.
    virtual void OnLateUpdate() {}
    /// Every physics step, before the simulation.
    virtual void OnPhysicsStep() {}
    /// A trigger collider began to overlap another collider.
    virtual void OnTriggerEnter(Collider&) {}
    /// A trigger overlap ended.
    virtual void OnTriggerExit(Collider&) {}
    /// A collision began.
    virtual void OnCollisionEnter(const Collision&) {}
    /// A collision ended.
    virtual void OnCollisionExit(const Collision&) {}
    /// Once, when destroyed (only if OnCreate ran).
    virtual void OnDestroy() {}
    /// The level editor (or the bake pass) changed this component's values.
    virtual void OnEdit() {}
    /// Submits this component's editor guides through DebugDraw; called in drawn frames while guides are
    /// shown, never otherwise.
    virtual void OnDrawGuides() {}

private:
    friend class Scene;
    friend class SceneObject;

    SceneObject* _owner = nullptr;
    const ComponentType* _type = nullptr;
    bool _enabled = true;
    bool _live = false;
    bool _created = false;
    bool _started = false;
    bool _startQueued = false;
    bool _destroyRequested = false;
    bool _destroyed = false;
    uint32_t _callbacks = 0;
};

}  // namespace engine
