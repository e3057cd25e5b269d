/*
 * Drives a scene's objects through their lives, one frame at a time. Creating, spawning and
 * activating objects all lead to UpdateLiveness, which makes the create and enable calls and
 * queues components for OnStart; the update, late update and physics lists are then walked by
 * Frame, which skips whatever is not live and started. Destroying only flags and queues:
 * FlushDestroyed makes the closing calls, purges the raw pointers held in the lists, and only then
 * frees memory. Routines follow their owner and stop when it stops being live. Since callbacks can
 * add objects, components and routines at any moment, loops here go by index, by id or over a
 * swapped-out queue.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Errors.h"
#include "engine/core/FreedMemory.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/core/Tween.h"

namespace engine {
namespace {
// Caps the catch-up after a long frame, so slow physics cannot make each frame longer than the one
// before.
constexpr int kMaxPhysicsStepsPerFrame = 8;
// Frame times are floats summed in double: a wait that lands on a frame boundary must not slip a frame.
constexpr double kTimeTolerance = 1e-5;

// Appends the object, then each child's subtree in order, so a parent comes before its
// descendants. Callers get a snapshot that later hierarchy changes do not disturb.
void Collect(SceneObject& o, std::vector<SceneObject*>& out) {
    out.push_back(&o);
    for (Node* c : o.GetNode().Children())
        Collect(c->Owner(), out);
}
}  // namespace

Scene::Scene() : _tweens(std::make_unique<TweenRunner>()) {}

Scene::~Scene() {
    // Objects go first, with their OnDestroy calls, while the systems they talk to still exist.
    for (const auto& o : _objects)
        if (!o->GetNode().Parent()) Destroy(*o);
    // Systems must still be there, because this tells each of them about the removed objects.
    FlushDestroyed();
    // Takes what the flush left, such as objects an OnDestroy has just created; these go without
    // life-cycle calls.
    _objects.clear();
    for (auto& e : _routines)
        if (e.handle) e.handle.destroy();
    _routines.clear();
    _tweens.reset();
    _systems.clear();
}

// The list holds unique_ptrs, so the returned reference stays valid when the vector grows. With
// _born still false, UpdateLiveness makes no calls for components attached to the object.
SceneObject& Scene::CreateUnborn(const std::string& name, Node* parent) {
    _objects.push_back(std::make_unique<SceneObject>(*this, name));
    NoteStructureChanged();
    SceneObject& o = *_objects.back();
    if (parent) o.GetNode().SetParent(parent, false);
    return o;
}

SceneObject& Scene::CreateObject(const std::string& name, Node* parent) {
    SceneObject& o = CreateUnborn(name, parent);
    // Under an unborn parent the object stays unborn too, and the Birth of that tree's root picks
    // it up.
    if (!parent || parent->Owner().Born()) Birth(o);
    return o;
}

void Scene::Birth(SceneObject& root) {
    std::vector<SceneObject*> tree;
    Collect(root, tree);
    // The whole tree is flagged before any call is made, because UpdateActivation skips unborn
    // objects and an OnCreate may look at its relatives.
    for (SceneObject* o : tree)
        o->_born = true;
    NoteStructureChanged();
    // Forced, since the activity flags may have been settled while the tree was unborn. An
    // unforced walk stops at a descendant whose flag does not change, and components below it
    // would miss OnCreate.
    root.UpdateActivation(true);
}

// Copies one object and recurses into its children, recording each original and its copy in the
// map. References still point at the originals afterwards; SpawnUnborn redirects them once the
// tree is complete.
SceneObject& Scene::CloneTree(const SceneObject& src, Node* parent, RefRemap& map,
                              std::vector<SceneObject*>& made) {
    SceneObject& copy = CreateUnborn(src.Name(), parent);
    made.push_back(&copy);
    copy._tag = src._tag;
    copy._layer = src._layer;
    copy._activeSelf = src._activeSelf;
    const Node& sn = src.GetNode();
    copy.GetNode().SetLocalPose(sn.LocalPosition(), sn.LocalRotation(), sn.LocalScale());
    map.Add(&src, &copy);
    map.Add(&sn, &copy.GetNode());
    for (const auto& c : src.Components()) {
        if (c->_destroyRequested) continue;
        const ComponentType& type = c->Type();
        if (!type.create)
            throw FatalError("cannot spawn a copy of '" + src.Name() + "': component " + type.name +
                             " has no factory");
        std::unique_ptr<Component> nc = type.create();
        CopyFields(*c, *nc);
        nc->_enabled = c->_enabled;
        // Must come before the move into Attach, which leaves nc empty.
        map.Add(c.get(), nc.get());
        // Assigning a Ref takes the original's origin along, so the copy needs no stamping of its own.
        copy.Attach(std::move(nc), type, false);
    }
    for (const Node* child : sn.Children())
        CloneTree(child->Owner(), &copy.GetNode(), map, made);
    return copy;
}

SceneObject& Scene::SpawnUnborn(const SceneObject& source, Node* parent) {
    RefRemap map;
    // An object, its node and its components each get an entry; sized once instead of rehashing.
    size_t entries = 0;
    // The lambda takes itself as a parameter so that it can recurse. An object with 3 components
    // and one child with 1 component gives (2 + 3) + (2 + 1) = 8 entries.
    auto count = [&entries](const SceneObject& o, auto& self) -> void {
        entries += 2 + o.Components().size();
        for (const Node* c : o.GetNode().Children())
            self(c->Owner(), self);
    };
    count(source, count);
    map.Reserve(entries);
    std::vector<SceneObject*> made;
    // Cloned without a parent and attached only at the end. A tree spawned under one of its own
    // nodes would otherwise gain the copy as a child while its children are still being walked.
    SceneObject& root = CloneTree(source, nullptr, map, made);
    // A second pass, because a field may refer to an object or component cloned later than its
    // own.
    for (SceneObject* o : made)
        for (const auto& c : o->Components())
            for (const auto& f : c->Type().fields)
                f.ops->remap(f.access(c.get()), map);
    if (parent) root.GetNode().SetParent(parent, false);
    return root;
}

// Accepts only trees that are wholly unborn. Their components were never live, so they cannot be
// in the start queue, and only the three call lists need purging.
void Scene::DiscardUnborn(SceneObject& root) {
    std::vector<SceneObject*> tree;
    Collect(root, tree);
    for (SceneObject* o : tree) {
        if (o->_born) throw FatalError("DiscardUnborn on the live object '" + o->Name() + "'");
        for (const auto& c : o->_components)
            c->_destroyed = true;
    }
    Compact(_updates);
    Compact(_lateUpdates);
    Compact(_physicsSteps);
    for (SceneObject* o : tree)
        for (auto& s : _systems)
            s->OnObjectRemoved(*o);
    RemoveObjects(tree);
}

SceneObject& Scene::Spawn(const SceneObject& source, Node* parent, std::optional<Vec3> position,
                          std::optional<Quat> rotation) {
    SceneObject& root = SpawnUnborn(source, parent);
    // Placed before Birth, so OnCreate and OnEnable already see the final pose. Whichever of the
    // two is not given keeps the value the root has under its parent.
    if (position || rotation)
        root.GetNode().SetPositionAndRotation(position.value_or(root.GetNode().Position()),
                                              rotation.value_or(root.GetNode().Rotation()));
    if (!parent || parent->Owner().Born()) Birth(root);
    return root;
}

// Flags this object alone, which hides it from the find methods at once; its descendants are
// flagged by FlushDestroyed. The early return keeps an object from being queued twice.
void Scene::Destroy(SceneObject& object) {
    if (object._destroyRequested) return;
    object._destroyRequested = true;
    NoteStructureChanged();
    _destroyQueue.push_back(&object);
}

void Scene::Destroy(Component& component) {
    if (component._destroyRequested) return;
    component._destroyRequested = true;
    NoteStructureChanged();
    _componentDestroyQueue.push_back(&component);
}

SceneObject* Scene::FindWithTag(const std::string& tag) const {
    for (const auto& o : _objects)
        if (o->_born && o->_activeInHierarchy && !o->_destroyRequested && o->_tag == tag) return o.get();
    return nullptr;
}

std::vector<SceneObject*> Scene::FindAllWithTag(const std::string& tag) const {
    std::vector<SceneObject*> out;
    for (const auto& o : _objects)
        if (o->_born && o->_activeInHierarchy && !o->_destroyRequested && o->_tag == tag)
            out.push_back(o.get());
    return out;
}

SceneObject* Scene::Find(const std::string& name) const {
    for (const auto& o : _objects)
        if (o->_born && o->_activeInHierarchy && !o->_destroyRequested && o->_name == name) return o.get();
    return nullptr;
}

std::vector<SceneObject*> Scene::Roots() const {
    std::vector<SceneObject*> out;
    for (const auto& o : _objects)
        if (!o->GetNode().Parent()) out.push_back(o.get());
    return out;
}

// Registers by callback bits whether or not the component is live. RunCalls filters on each pass,
// so enabling and disabling never touch these lists.
void Scene::OnComponentAdded(Component& c) {
    const uint32_t calls = c._callbacks;
    if (calls & kCallUpdate) _updates.push_back(&c);
    if (calls & kCallLateUpdate) _lateUpdates.push_back(&c);
    if (calls & kCallPhysicsStep) _physicsSteps.push_back(&c);
}

// Brings a component in line with its object's activity and its own enabled flag, and does nothing
// when they already agree. OnCreate needs only an active object, so a disabled component gets it
// too, but not OnEnable or OnStart.
void Scene::UpdateLiveness(Component& c) {
    SceneObject& o = *c._owner;
    if (c._destroyed) return;
    const bool active = o._born && o._activeInHierarchy;
    if (active && !c._created) {
        // Set before the call, so that a nested UpdateLiveness from inside OnCreate does not run
        // it again.
        c._created = true;
        c.OnCreate();
    }
    // Read afresh instead of reusing `active`, because OnCreate may have disabled the component or
    // deactivated its object.
    const bool live = o._born && o._activeInHierarchy && c._enabled && !c._destroyed;
    if (live == c._live) return;
    if (live) {
        c._live = true;
        if (!c._started && !c._startQueued) {
            c._startQueued = true;
            _startQueue.push_back(&c);
        }
        c.OnEnable();
    } else {
        Disable(c);
    }
}

void Scene::Disable(Component& c) {
    // Cleared first, so a routine started from OnDisable is dropped by StartRoutine instead of
    // outliving the stop.
    c._live = false;
    StopRoutinesOf(c);
    c.OnDisable();
}

void Scene::TakeDown(Component& c) {
    if (c._live) Disable(c);
    // Set between the two calls: from here on UpdateLiveness returns at once, so nothing done in
    // OnDestroy can bring the component back to life.
    c._destroyed = true;
    if (c._created) c.OnDestroy();
}

void Scene::RunStarts() {
    // Components made by an OnStart get theirs in this same step, so the first physics step sees them set up.
    for (size_t i = 0; i < _startQueue.size(); ++i) {
        Component* c = _startQueue[i];
        if (!c || c->_destroyed || c->_started || !c->_live) continue;
        c->_started = true;
        c->OnStart();
    }
    // Components not live yet wait in the queue for their first live frame.
    std::erase_if(_startQueue, [](Component* c) {
        if (c->_destroyed || c->_started) {
            c->_startQueued = false;
            return true;
        }
        return false;
    });
}

void Scene::RunCalls(std::vector<Component*>& list, void (Component::*call)()) {
    // The count is fixed up front, so components added by a call wait for the next pass; indexing
    // stays valid if the list grows.
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c->_live || !c->_started || c->_destroyed) continue;
        (c->*call)();
    }
}

void Scene::RunPhysics(float dt) {
    const float step = Time::FixedDeltaTime();
    _physicsAccumulator += dt;
    int steps = 0;
    // The small tolerance keeps frames that are an exact multiple of the step from drifting a step late.
    while (_physicsAccumulator >= step - 1e-6f) {
        // After the eighth step the remaining backlog is dropped, not carried over. With 0.5
        // accumulated and a step of 0.02, eight steps use 0.16 and the other 0.34 is lost.
        if (steps++ == kMaxPhysicsStepsPerFrame) {
            _physicsAccumulator = 0;
            break;
        }
        Time::SetInPhysicsStep(true);
        RunCalls(_physicsSteps, &Component::OnPhysicsStep);
        for (auto& s : _systems)
            s->FixedStep(step);
        for (auto& s : _systems)
            s->AfterFixedStep();
        Time::SetInPhysicsStep(false);
        _physicsAccumulator -= step;
    }
    // A step let through by the tolerance can leave the accumulator slightly below zero.
    if (_physicsAccumulator < 0) _physicsAccumulator = 0;
}

RoutineHandle Scene::StartRoutine(Component& owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    const uint64_t id = _nextRoutineId++;
    if (!owner._live) {
        // An inactive component's routines stop at once, before their first step.
        h.destroy();
        // No entry was made for this id, so a later StopRoutine with the handle finds nothing and
        // returns.
        return RoutineHandle(id);
    }
    _routines.push_back({id, &owner, h});
    // Entries live in a vector that the first step may grow (it can start routines), so find ours by id.
    _routines.back().running = true;
    h.resume();
    auto it =
        std::find_if(_routines.begin(), _routines.end(), [id](const RoutineEntry& e) { return e.id == id; });
    it->running = false;
    auto& promise = h.promise();
    if (promise.error) {
        // The promise lives in the coroutine frame, so the error is copied out before the frame is
        // destroyed.
        std::exception_ptr error = promise.error;
        h.destroy();
        _routines.erase(it);
        std::rethrow_exception(error);
    }
    if (h.done() || it->stopRequested) {
        h.destroy();
        _routines.erase(it);
    }
    return RoutineHandle(id);
}

void Scene::StopRoutine(RoutineHandle handle) {
    if (!handle) return;
    auto it = std::find_if(_routines.begin(), _routines.end(),
                           [id = handle.Id()](const RoutineEntry& e) { return e.id == id; });
    if (it == _routines.end() || !it->handle) return;
    if (it->running) {
        // A coroutine must not be destroyed while it is executing. StartRoutine or Resume sees the
        // mark when the step returns and destroys it there.
        it->stopRequested = true;
        return;
    }
    it->handle.destroy();
    // The entry is emptied, not erased, because RunRoutines may be walking the vector by index.
    // The empty entry is swept at the end of that pass or by FlushDestroyed.
    it->handle = {};
}

void Scene::StopRoutinesOf(const Component& owner) {
    for (auto& e : _routines) {
        if (e.owner != &owner || !e.handle) continue;
        if (e.running) {
            e.stopRequested = true;
            continue;
        }
        e.handle.destroy();
        e.handle = {};
    }
}

size_t Scene::RoutineCount() const {
    return static_cast<size_t>(std::count_if(_routines.begin(), _routines.end(), [](const RoutineEntry& e) {
        return e.handle && !e.stopRequested;
    }));
}

// Runs one step and returns whether the routine has more to do. A finished, stopped or failed one
// has its entry emptied; an error is rethrown to the caller.
bool Scene::Resume(RoutineEntry& entry) {
    // `entry` may move while the routine runs (it can start others), so re-find it by id afterwards.
    const uint64_t id = entry.id;
    Routine::Handle h = entry.handle;
    entry.running = true;
    h.resume();
    auto it =
        std::find_if(_routines.begin(), _routines.end(), [id](const RoutineEntry& e) { return e.id == id; });
    it->running = false;
    if (h.promise().error) {
        std::exception_ptr error = h.promise().error;
        h.destroy();
        it->handle = {};
        std::rethrow_exception(error);
    }
    if (h.done() || it->stopRequested) {
        h.destroy();
        it->handle = {};
        return false;
    }
    return true;
}

void Scene::RunRoutines() {
    // Routines started during this pass have already had their first step in StartRoutine, so they
    // are left for the next frame.
    const size_t n = _routines.size();
    for (size_t i = 0; i < n; ++i) {
        if (!_routines[i].handle) continue;
        RoutineEntry& e = _routines[i];
        if (!e.owner->_live) {
            e.handle.destroy();
            e.handle = {};
            continue;
        }
        const auto& p = e.handle.promise();
        // For a timed wait ending at 1.0, an accumulated game time of 0.999995 counts as due,
        // since adding 1e-5 gives 1.000005.
        const bool due = p.wait == Routine::promise_type::Wait::Frame
                             ? Time::FrameCount() >= p.resumeFrame
                             : Time::GameTimeExact() + kTimeTolerance >= p.resumeTime;
        if (due) Resume(e);
    }
    std::erase_if(_routines, [](const RoutineEntry& e) { return !e.handle; });
}

void Scene::Compact(std::vector<Component*>& list) {
    std::erase_if(list, [](Component* c) { return c->_destroyed; });
}

void Scene::FlushDestroyed() {
    std::vector<SceneObject*> doomed;
    std::vector<Component*> doomedComponents;
    // OnDestroy may destroy more; keep going until nothing new is queued.
    while (!_destroyQueue.empty() || !_componentDestroyQueue.empty()) {
        std::vector<SceneObject*> roots;
        // Swapped out, so a Destroy made during the calls below goes into a fresh queue for the
        // next round instead of growing the one being walked.
        roots.swap(_destroyQueue);
        for (SceneObject* root : roots) {
            std::vector<SceneObject*> tree;
            Collect(*root, tree);
            NoteStructureChanged();
            for (SceneObject* o : tree) {
                o->_destroyRequested = true;
                doomed.push_back(o);
                // A component may already be down, for example when both an object and its
                // ancestor were queued.
                for (const auto& c : o->_components)
                    if (!c->_destroyed) TakeDown(*c);
            }
        }
        std::vector<Component*> comps;
        comps.swap(_componentDestroyQueue);
        for (Component* c : comps) {
            if (c->_destroyed) continue;
            TakeDown(*c);
            doomedComponents.push_back(c);
        }
    }
    if (doomed.empty() && doomedComponents.empty()) return;

    // The lists hold raw pointers, so destroyed components must leave them before their memory is
    // freed below.
    Compact(_updates);
    Compact(_lateUpdates);
    Compact(_physicsSteps);
    std::erase_if(_startQueue, [](Component* c) { return c->_destroyed; });
    std::erase_if(_routines, [](const RoutineEntry& e) {
        if (e.handle && e.owner->_destroyed && !e.running) {
            // A copy: the browser build's handle destroys only when it is not const.
            Routine::Handle handle = e.handle;
            handle.destroy();
            return true;
        }
        return !e.handle;
    });

    for (Component* c : doomedComponents) {
        SceneObject& o = *c->_owner;
        if (o._destroyRequested) continue;  // goes with its object below
        std::erase_if(o._components, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
    }
    // FindAll caches raw pointers by structure version; moving the version on makes it rebuild
    // instead of returning freed components.
    NoteStructureChanged();
    for (SceneObject* o : doomed)
        for (auto& s : _systems)
            s->OnObjectRemoved(*o);
    RemoveObjects(doomed);
}

void Scene::RemoveObjects(const std::vector<SceneObject*>& parentsFirst) {
    // One pass over the list finds them all: a burst of destroyed copies must not cost a scan of every
    // object each.
    for (SceneObject* o : parentsFirst)
        o->_removing = true;
    std::vector<std::unique_ptr<SceneObject>> removed;
    size_t kept = 0;
    // Keeps the order of the survivors, on which the find methods and Roots rely. From A, B, C, D
    // with B and C flagged, the list becomes A, D, and C is freed before B.
    for (size_t i = 0; i < _objects.size(); ++i) {
        if (_objects[i]->_removing)
            removed.push_back(std::move(_objects[i]));
        else
            _objects[kept++] = std::move(_objects[i]);
    }
    _objects.resize(kept);
    NoteStructureChanged();
    // Newest first: children are made after their parents, so no node outlives its parent while the parent
    // unlinks itself (and Node's destructor unlinks safely either way for trees re-parented later).
    while (!removed.empty())
        removed.pop_back();
}

// Objects under persistent roots and the systems survive, but all tweens are killed, whoever they
// belong to. Without a loader the load counts as failed, and a failure leaves the scene's name
// unchanged.
bool Scene::LoadSceneNow(const std::string& name) {
    for (SceneObject* root : Roots())
        if (!root->Persistent()) Destroy(*root);
    FlushDestroyed();
    _tweens->KillAll();
    _loadFailed = !_loader || !_loader(*this, name);
    // What the old scene and the load's parsing left free is given back after the frame's destruction.
    _returnFreedMemory = true;
    if (!_loadFailed)
        _name = name;
    else
        _failedName = name;
    return !_loadFailed;
}

void Scene::Frame(float dt, bool draw) {
    // The steps below use the delta that BeginFrame returns, not the one passed in.
    dt = Time::BeginFrame(dt);
    RunStarts();
    RunPhysics(dt);
    RunCalls(_updates, &Component::OnUpdate);
    RunRoutines();
    _tweens->Advance(dt);
    for (auto& s : _systems)
        s->Animate(dt);
    RunCalls(_lateUpdates, &Component::OnLateUpdate);
    for (auto& s : _systems)
        s->AfterLateUpdate();
    // Runs after the last component calls, so objects destroyed during the frame stay valid until
    // here.
    FlushDestroyed();
    if (_pendingLoad) {
        std::string name = std::move(*_pendingLoad);
        // Cleared before loading, so a LoadScene request made during the load is kept for the next
        // frame.
        _pendingLoad.reset();
        LoadSceneNow(name);
    }
    if (_returnFreedMemory) {
        _returnFreedMemory = false;
        ReturnFreedMemory();
    }
    for (auto& s : _systems)
        s->LateFrame(dt);
    if (draw)
        for (auto& s : _systems)
            s->Draw();
}

}  // namespace engine
