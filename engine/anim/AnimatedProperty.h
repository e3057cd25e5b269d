#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"

namespace engine {

/// A component value that clips can animate, named "<Component>.<property>" ("Image.color"). The owning
/// subsystem registers a setter and a getter, so animation writes through the component's own API and the
/// animation code needs to know nothing about UI or other component types. Values travel as 1 to 4 floats
/// (a number, a flag as 0 or 1, a colour as r, g, b, a); blended flags read as set above one half.
struct AnimatedProperty {
    std::string component;
    std::string name;
    int channels = 1;
    /// The component carrying the property on an object, or nullptr.
    std::function<Component*(SceneObject&)> find;
    /// Writes `channels` floats into the component.
    std::function<void(Component&, const float*)> set;
    /// Reads the current value as `channels` floats (the rest value and the base of blended layers).
    std::function<void(const Component&, float*)> get;

    /// "<Component>.<property>".
    std::string QualifiedName() const { return component + "." + name; }

    /// Registers (or replaces) a property of component type T with raw float access.
    template <class T, class Set, class Get>
    static const AnimatedProperty& Register(const std::string& component, const std::string& name,
                                            int channels, Set set, Get get);
    /// A float property: get(const T&) -> float, set(T&, float).
    template <class T, class Get, class Set>
    static const AnimatedProperty& RegisterFloat(const std::string& component, const std::string& name,
                                                 Get get, Set set);
    /// A colour property: get(const T&) -> Color, set(T&, Color).
    template <class T, class Get, class Set>
    static const AnimatedProperty& RegisterColor(const std::string& component, const std::string& name,
                                                 Get get, Set set);
    /// A flag property: get(const T&) -> bool, set(T&, bool).
    template <class T, class Get, class Set>
    static const AnimatedProperty& RegisterBool(const std::string& component, const std::string& name,
                                                Get get, Set set);

    /// The property of that qualified name, or nullptr.
    static const AnimatedProperty* Find(const std::string& qualifiedName);
    /// Every registered qualified name, sorted (for messages).
    static std::vector<std::string> Names();

private:
    static const AnimatedProperty& Add(AnimatedProperty property);
};

template <class T, class Set, class Get>
const AnimatedProperty& AnimatedProperty::Register(const std::string& component, const std::string& name,
                                                   int channels, Set set, Get get) {
    AnimatedProperty p;
    p.component = component;
    p.name = name;
    p.channels = channels;
    p.find = [](SceneObject& o) -> Component* { return o.GetComponent<T>(); };
    p.set = [set](Component& c, const float* v) { set(static_cast<T&>(c), v); };
    p.get = [get](const Component& c, float* v) { get(static_cast<const T&>(c), v); };
    return Add(std::move(p));
}

template <class T, class Get, class Set>
const AnimatedProperty& AnimatedProperty::RegisterFloat(const std::string& component, const std::string& name,
                                                        Get get, Set set) {
    return Register<T>(
        component, name, 1, [set](T& c, const float* v) { set(c, v[0]); },
        [get](const T& c, float* v) { v[0] = get(c); });
}

template <class T, class Get, class Set>
const AnimatedProperty& AnimatedProperty::RegisterColor(const std::string& component, const std::string& name,
                                                        Get get, Set set) {
    return Register<T>(
        component, name, 4,
        [set](T& c, const float* v) {
            set(c, Color{v[0], v[1], v[2], v[3]});
        },
        [get](const T& c, float* v) {
            const Color k = get(c);
            v[0] = k.r;
            v[1] = k.g;
            v[2] = k.b;
            v[3] = k.a;
        });
}

template <class T, class Get, class Set>
const AnimatedProperty& AnimatedProperty::RegisterBool(const std::string& component, const std::string& name,
                                                       Get get, Set set) {
    return Register<T>(
        component, name, 1, [set](T& c, const float* v) { set(c, v[0] > 0.5f); },
        [get](const T& c, float* v) { v[0] = get(c) ? 1.0f : 0.0f; });
}

}  // namespace engine
