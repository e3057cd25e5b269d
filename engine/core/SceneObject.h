#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"

namespace engine {

class Scene;
struct MethodArg;

/// A thing in the scene: name, tag, layer and its own active flag; active in the hierarchy only when every
/// ancestor is active too. Owns one Node and its components. Created and destroyed through its Scene.
class SceneObject : public Object {
public:
    SceneObject(Scene& scene, std::string name);
    ~SceneObject() override;

    /// The scene that owns this object.
    Scene& GetScene() const { return *_scene; }
    /// The node (pose and hierarchy).
    Node& GetNode() { return _node; }
    const Node& GetNode() const { return _node; }
    std::string DebugName() const override { return "object '" + _name + "'"; }

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    /// Tag name ("Untagged" by default), compared exactly.
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return _tag == tag; }
    /// Layer index, 0..31.
    int Layer() const { return _layer; }
    void SetLayer(int layer) { _layer = layer; }

    /// The object's own active flag.
    bool ActiveSelf() const { return _activeSelf; }
    /// True when this object and all its ancestors are active.
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    /// Sets the own active flag; components below start or stop getting calls at once.
    void SetActive(bool active);
    /// Marks the object (a root) to survive a scene load.
    void SetPersistent(bool persistent) { _persistent = persistent; }
    bool Persistent() const { return _persistent; }
    /// True once Scene::Destroy was called on it or an ancestor.
    bool DestroyRequested() const { return _destroyRequested; }
    /// False while the object is a template or is being built by a loader: no life-cycle calls yet.
    bool Born() const { return _born; }

    /// Adds a component; on a live object its OnCreate runs at once.
    template <class T>
    T& AddComponent();
    /// Adds a component made elsewhere (by the registry); on a live object its OnCreate runs at once.
    Component& AddComponent(std::unique_ptr<Component> component, const ComponentType& type);
    /// The components in order.
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }
    /// The first component of type T on this object (destroyed ones excluded), or nullptr.
    template <class T>
    T* GetComponent() const;
    /// Every component of type T on this object.
    template <class T>
    std::vector<T*> GetComponents() const;
    /// The first T on this object or its nearest ancestor that has one.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    /// The first T on this object or its descendants, depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    /// Every T on this object and its descendants, depth first.
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    /// Calls the bindable method of that name on every component of this object that has one; returns how
    /// many.
    int SendMessage(const std::string& method, const MethodArg& arg);

    /// The parent object, or nullptr.
    SceneObject* Parent() const;
    /// Called by Node when the parent changed.
    void OnParentChanged();

private:
    friend class Scene;
    Component& Attach(std::unique_ptr<Component> component, const ComponentType& type, bool stampOrigins);
    void UpdateActivation(bool force = false);
    template <class T, class F>
    void VisitDescendants(bool includeInactive, F&& f) const;

    Scene* _scene;
    std::string _name;
    std::string _tag = "Untagged";
    int _layer = 0;
    Node _node;
    std::vector<std::unique_ptr<Component>> _components;
    bool _activeSelf = true;
    bool _activeInHierarchy = false;
    bool _persistent = false;
    bool _born = false;
    bool _destroyRequested = false;
    bool _removing = false;  // set while the scene deletes it
};

}  // namespace engine

#include "engine/core/Reflect.h"

namespace engine {

namespace detail {
/// `c` as a T, or nullptr. Every component of one class is a T or none is, so the answer is learned once per
/// class and T; the lookups that scan whole scenes every frame then cost a hash lookup per component instead
/// of a full dynamic cast.
template <class T>
T* ComponentAs(Component* c) {
    if constexpr (std::is_base_of_v<Component, T> && !std::is_same_v<Component, T>) {
        // Keyed by the address of the class's type record: two records of one class (across shared libraries)
        // only mean the answer is learned twice.
        static std::unordered_map<const std::type_info*, bool> isA;
        const std::type_info* type = &typeid(*c);
        auto it = isA.find(type);
        if (it == isA.end()) it = isA.emplace(type, dynamic_cast<T*>(c) != nullptr).first;
        return it->second ? static_cast<T*>(c) : nullptr;
    } else {
        return dynamic_cast<T*>(c);
    }
}
}  // namespace detail

template <class T>
T& SceneObject::AddComponent() {
    auto c = std::make_unique<T>();
    T& ref = *c;
    AddComponent(std::move(c), ComponentTypeOf<T>());
    return ref;
}

template <class T>
T* SceneObject::GetComponent() const {
    for (const auto& c : _components)
        if (!c->_destroyRequested)
            if (T* t = detail::ComponentAs<T>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : _components)
        if (!c->_destroyRequested)
            if (T* t = detail::ComponentAs<T>(c.get())) out.push_back(t);
    return out;
}

template <class T>
T* SceneObject::GetComponentInParent(bool includeInactive) const {
    for (const Node* n = &_node; n; n = n->Parent()) {
        const SceneObject& o = n->Owner();
        if (!includeInactive && o._born && !o._activeInHierarchy) continue;
        if (T* t = o.GetComponent<T>()) return t;
    }
    return nullptr;
}

template <class T, class F>
void SceneObject::VisitDescendants(bool includeInactive, F&& f) const {
    if (!includeInactive && _born && !_activeInHierarchy) return;
    f(*this);
    for (const Node* c : _node.Children())
        c->Owner().VisitDescendants<T>(includeInactive, f);
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    VisitDescendants<T>(includeInactive, [&](const SceneObject& o) {
        if (!found) found = o.GetComponent<T>();
    });
    return found;
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    VisitDescendants<T>(includeInactive, [&](const SceneObject& o) {
        for (T* t : o.GetComponents<T>())
            out.push_back(t);
    });
    return out;
}

}  // namespace engine
