#include "engine/core/SceneObject.h"

#include "engine/core/Reflect.h"
#include "engine/core/Scene.h"

namespace engine {

SceneObject::SceneObject(Scene& scene, std::string name)
    : _scene(&scene), _name(std::move(name)), _node(*this) {}

SceneObject::~SceneObject() {
    // Components may look at the node while they go; they go first.
    _components.clear();
}

Component& SceneObject::AddComponent(std::unique_ptr<Component> component, const ComponentType& type) {
    return Attach(std::move(component), type, true);
}

Component& SceneObject::Attach(std::unique_ptr<Component> component, const ComponentType& type,
                               bool stampOrigins) {
    Component& c = *component;
    c._owner = this;
    c._type = &type;
    c._callbacks = type.callbacks;
    if (stampOrigins) StampRefOrigins(c);
    _components.push_back(std::move(component));
    _scene->NoteStructureChanged();
    _scene->OnComponentAdded(c);
    _scene->UpdateLiveness(c);
    return c;
}

SceneObject* SceneObject::Parent() const {
    Node* p = _node.Parent();
    return p ? &p->Owner() : nullptr;
}

void SceneObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    UpdateActivation();
}

void SceneObject::OnParentChanged() {
    UpdateActivation();
}

void SceneObject::UpdateActivation(bool force) {
    _scene->NoteStructureChanged();
    if (_node.Children().empty()) {
        // A leaf needs no walk; copies of templates re-parent many of them.
        const SceneObject* parent = Parent();
        _activeInHierarchy = _activeSelf && (!parent || parent->_activeInHierarchy);
        if (_born)
            for (size_t i = 0; i < _components.size(); ++i)
                _scene->UpdateLiveness(*_components[i]);
        return;
    }
    // First settle the flags of the whole subtree, then make the calls, so a component that looks at its
    // children during OnCreate or OnEnable sees their final state.
    std::vector<SceneObject*> changed;
    std::vector<SceneObject*> stack{this};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        const SceneObject* parent = o->Parent();
        const bool active = o->_activeSelf && (!parent || parent->_activeInHierarchy);
        if (!force && active == o->_activeInHierarchy && o != this) continue;
        o->_activeInHierarchy = active;
        changed.push_back(o);
        const auto& children = o->_node.Children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(&(*it)->Owner());
    }
    for (SceneObject* o : changed) {
        if (!o->_born) continue;
        // Index loop: a call may add components to this very object.
        for (size_t i = 0; i < o->_components.size(); ++i)
            _scene->UpdateLiveness(*o->_components[i]);
    }
}

int SceneObject::SendMessage(const std::string& method, const MethodArg& arg) {
    int called = 0;
    for (size_t i = 0; i < _components.size(); ++i) {
        Component* c = _components[i].get();
        if (c->_destroyRequested) continue;
        if (const MethodInfo* m = c->Type().FindMethod(method)) {
            m->invoke(c, arg);
            ++called;
        }
    }
    return called;
}

}  // namespace engine
