#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"

namespace engine {

class Scene;
class TweenRunner;

/// An engine subsystem the scene drives at fixed points of the frame (physics, animation, particles,
/// drawing).
class System {
public:
    virtual ~System() = default;
    /// Step 3: the simulation of one physics step, after the per-physics-step calls.
    virtual void FixedStep(float) {}
    /// Step 3: after the simulation of a step: trigger and collision calls.
    virtual void AfterFixedStep() {}
    /// Step 6: animation state machines, sampling, clip events, IK.
    virtual void Animate(float) {}
    /// Step 7 (after the after-all-updates calls): systems that must see the final poses (UI layout).
    virtual void AfterLateUpdate() {}
    /// Step 9: particles and camera shake advance.
    virtual void LateFrame(float) {}
    /// Step 9: the frame is drawn (not called in headless mode).
    virtual void Draw() {}
    /// An object is about to be deleted (its components have had OnDestroy).
    virtual void OnObjectRemoved(SceneObject&) {}
};

/// Loads a scene by name into a scene; returns false (after reporting) when the scene could not be loaded.
using SceneLoader = std::function<bool(Scene&, const std::string& name)>;

/// Owns the scene objects and runs the frame: life-cycle calls, physics steps, routines, tweens, animation,
/// deferred destruction, scene loads. One thread; nothing is locked.
class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    /// Creates an active root object (or a child of `parent`); it gets its life-cycle calls from now on.
    SceneObject& CreateObject(const std::string& name, Node* parent = nullptr);
    /// Creates an object that gets no life-cycle calls until Birth() is called on its root (loaders,
    /// templates).
    SceneObject& CreateUnborn(const std::string& name, Node* parent = nullptr);
    /// Starts the life cycle of an unborn tree: OnCreate for the active parts, in depth-first order.
    void Birth(SceneObject& root);

    /// Spawns a copy of an object tree (from this scene or a template store) under `parent`, keeping the
    /// copy's references inside the copy. With a position/rotation the copy's root is placed there (world
    /// space).
    SceneObject& Spawn(const SceneObject& source, Node* parent = nullptr, std::optional<Vec3> position = {},
                       std::optional<Quat> rotation = {});
    /// Spawns a copy of an object tree that gets no life-cycle calls until Birth() (loaders building template
    /// instances); its references inside the copy point into the copy.
    SceneObject& SpawnUnborn(const SceneObject& source, Node* parent = nullptr);
    /// Removes an unborn tree at once, without any call (a load that failed half-way leaves nothing behind).
    void DiscardUnborn(SceneObject& root);
    /// Destroys an object and its descendants at the end of the frame; twice is fine.
    void Destroy(SceneObject& object);
    /// Removes a component at the end of the frame.
    void Destroy(Component& component);

    /// The first active object with that tag, or nullptr.
    SceneObject* FindWithTag(const std::string& tag) const;
    /// Every active object with that tag.
    std::vector<SceneObject*> FindAllWithTag(const std::string& tag) const;
    /// The first active object with that name, or nullptr.
    SceneObject* Find(const std::string& name) const;
    /// Every live component of type T, in creation order.
    template <class T>
    std::vector<T*> FindAll(bool includeInactive = false) const;
    /// Root objects in creation order.
    std::vector<SceneObject*> Roots() const;
    /// Number of objects (including unborn ones and those waiting for destruction).
    size_t ObjectCount() const { return _objects.size(); }
    /// Counts a change to what FindAll can see: an object born, activated, deactivated or going, a
    /// component added or going. Objects and components call it themselves.
    void NoteStructureChanged() { ++_structureVersion; }
    /// Moves on with every NoteStructureChanged().
    uint64_t StructureVersion() const { return _structureVersion; }

    /// Runs one frame of `dt` seconds (steps 2 to 9; step 1, input, is the caller's). `draw` runs the Draw
    /// step.
    void Frame(float dt, bool draw = false);

    /// Adds a subsystem; the scene owns it.
    template <class T, class... A>
    T& AddSystem(A&&... args);
    /// The subsystem of type T, or nullptr.
    template <class T>
    T* GetSystem() const;

    /// Requests a scene load by name at the end of this frame (step 8).
    void LoadScene(const std::string& name) { _pendingLoad = name; }
    /// Sets the function that loads scenes by name.
    void SetSceneLoader(SceneLoader loader) { _loader = std::move(loader); }
    /// Loads a scene now: destroys every object not marked persistent, then calls the loader.
    bool LoadSceneNow(const std::string& name);
    /// Asks for the heap's free pages to be handed back once this frame's destroyed objects are gone
    /// (step 8), for a seam that frees a lot at once, such as a level being replaced. Scene loads do it
    /// themselves.
    void ReturnFreedMemoryAfterFrame() { _returnFreedMemory = true; }
    /// Name of the scene loaded last.
    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    /// True when the last requested load failed (the caller decides what that means).
    bool LoadFailed() const { return _loadFailed; }
    /// The name of the scene whose load failed last.
    const std::string& FailedName() const { return _failedName; }

    /// The tweens of this scene.
    TweenRunner& Tweens() { return *_tweens; }

    // Used by SceneObject and Component.
    void OnComponentAdded(Component& c);
    void UpdateLiveness(Component& c);
    RoutineHandle StartRoutine(Component& owner, Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopRoutinesOf(const Component& owner);
    /// Number of routines not finished.
    size_t RoutineCount() const;

private:
    struct RoutineEntry {
        uint64_t id;
        Component* owner;
        Routine::Handle handle;
        bool running = false;
        bool stopRequested = false;
    };

    // A live component stops being live: its routines stop, then OnDisable runs.
    void Disable(Component& c);
    // Disables a live component, marks it destroyed and runs OnDestroy if OnCreate ran.
    void TakeDown(Component& c);
    void RunStarts();
    void RunPhysics(float dt);
    void RunCalls(std::vector<Component*>& list, void (Component::*call)());
    void RunRoutines();
    bool Resume(RoutineEntry& e);
    void FlushDestroyed();
    void RemoveObjects(const std::vector<SceneObject*>& parentsFirst);
    void Compact(std::vector<Component*>& list);
    SceneObject& CloneTree(const SceneObject& src, Node* parent, RefRemap& map,
                           std::vector<SceneObject*>& made);

    std::vector<std::unique_ptr<SceneObject>> _objects;
    // FindAll's answers per type, kept until the structure changes: systems and game code ask for the same
    // types every frame, and a scan visits every component of the scene.
    struct FoundByType {
        uint64_t version = ~0ull;
        std::vector<void*> found;
    };
    uint64_t _structureVersion = 0;
    mutable std::unordered_map<const std::type_info*, FoundByType> _found[2];  // [includeInactive]
    std::vector<Component*> _updates, _lateUpdates, _physicsSteps;
    std::vector<Component*> _startQueue;
    std::vector<SceneObject*> _destroyQueue;
    std::vector<Component*> _componentDestroyQueue;
    std::vector<RoutineEntry> _routines;
    std::vector<std::unique_ptr<System>> _systems;
    std::unique_ptr<TweenRunner> _tweens;
    uint64_t _nextRoutineId = 1;
    float _physicsAccumulator = 0;
    std::optional<std::string> _pendingLoad;
    SceneLoader _loader;
    std::string _name;
    bool _loadFailed = false;
    bool _returnFreedMemory = false;
    std::string _failedName;
};

template <class T>
std::vector<T*> Scene::FindAll(bool includeInactive) const {
    FoundByType& cache = _found[includeInactive ? 1 : 0][&typeid(T)];
    if (cache.version != _structureVersion) {
        cache.found.clear();
        for (const auto& o : _objects) {
            if (!o->_born || o->_destroyRequested) continue;
            if (!includeInactive && !o->_activeInHierarchy) continue;
            for (T* t : o->GetComponents<T>())
                cache.found.push_back(static_cast<void*>(t));
        }
        cache.version = _structureVersion;
    }
    std::vector<T*> out;
    out.reserve(cache.found.size());
    for (void* p : cache.found)
        out.push_back(static_cast<T*>(p));
    return out;
}

template <class T, class... A>
T& Scene::AddSystem(A&&... args) {
    auto s = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *s;
    _systems.push_back(std::move(s));
    return ref;
}

template <class T>
T* Scene::GetSystem() const {
    for (const auto& s : _systems)
        if (T* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
}

}  // namespace engine
