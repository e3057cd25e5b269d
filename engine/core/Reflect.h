#pragma once

// Describing component types once: their editor-set fields and bindable methods, through member pointers.
// The same description serves loading, saving (the bake pass), copying a spawned tree and the inspector.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

using Json = nlohmann::ordered_json;

struct MethodBinding;

/// Maps originals to copies while a tree is spawned, so references inside the copy point into the copy.
/// Filled while the tree is copied, then only read: a sorted list costs no allocation per entry.
class RefRemap {
public:
    /// Records that `copy` replaces `original`.
    void Add(const Object* original, Object* copy) {
        _entries.emplace_back(original, copy);
        _sorted = false;
    }
    /// Makes room for `n` entries.
    void Reserve(size_t n) { _entries.reserve(n); }
    /// The replacement of `original`, or `original` itself when it is outside the copied tree.
    Object* Map(Object* original) const {
        if (!_sorted) {
            std::sort(_entries.begin(), _entries.end());
            _sorted = true;
        }
        auto it = std::lower_bound(_entries.begin(), _entries.end(), original,
                                   [](const auto& e, const Object* o) { return e.first < o; });
        return it != _entries.end() && it->first == original ? it->second : original;
    }

private:
    mutable std::vector<std::pair<const Object*, Object*>> _entries;
    mutable bool _sorted = true;
};

/// What a reference field may point at: checks an object and names the kind for messages.
struct RefTarget {
    const char* kindName;                           // "SceneObject", "Node", or a component type
    bool (*accepts)(Object*);                       // true when the object is of that kind
    bool isNode = false;                            // the reference means the node of the object named
    bool isObject = false;                          // the reference means the scene object itself
    const std::type_info* componentType = nullptr;  // the component type searched on the object named
};

/// The loader's side of reading values: error reporting with the path of the value, and deferred references.
class ReadContext {
public:
    virtual ~ReadContext() = default;
    /// Reports a bad value at the current path.
    virtual void Error(const std::string& message) = 0;
    /// Enters a nested value ("_stateViews", "[2]", "From") for messages.
    virtual void Push(const std::string& segment) = 0;
    virtual void Pop() = 0;
    /// Reads a reference value ({"ref": id} or {"template": path} or null), resolved when the file is read.
    virtual void ReadRef(RefBase& ref, const Json& value, const RefTarget& target) = 0;
    /// Loads an asset of a kind (sprite, animation controller, mesh) by path; nullptr after reporting an
    /// error.
    virtual std::shared_ptr<void> LoadAsset(const std::string& kind, const std::string& path) = 0;
    /// A method binding was read; the loader checks its method against the target once references resolve.
    virtual void OnMethodBinding(MethodBinding&) {}
};

/// The writer's side: how a reference is written back.
class WriteContext {
public:
    virtual ~WriteContext() = default;
    /// The JSON form of a reference ({"ref": id}, {"template": path} or null).
    virtual Json WriteRef(const RefBase& ref, const RefTarget& target) = 0;
    /// The path an asset was loaded from.
    virtual Json WriteAsset(const std::string& kind, const std::shared_ptr<void>& asset) = 0;
};

/// Called for each reference a value holds: its path below the value ("", "[2]", ".Transform") and whether
/// a required field (Fields::RequiredField) holds it, at any depth.
using RefWalk = std::function<void(const std::string& path, RefBase& ref, bool required)>;

/// Operations on values of one C++ type, erased.
struct TypeOps {
    std::string kind;
    void (*copy)(const void* src, void* dst);
    void (*remap)(void* value, const RefRemap& map);
    void (*read)(void* value, const Json& in, ReadContext& ctx);
    Json (*write)(const void* value, WriteContext& ctx);
    void (*visitRefs)(void* value, const std::function<void(RefBase&, const RefTarget&)>& f);
    void (*walkRefs)(void* value, const std::string& path, bool required, const RefWalk& f);
};

template <class V, class Enable = void>
struct ValueTraits;  // specialised per kind of value below and by subsystems for their asset types

/// The erased operations of V.
template <class V>
const TypeOps& OpsOf();

/// One described field.
struct FieldInfo {
    std::string name;
    std::function<void*(void*)> access;  // object -> field
    const TypeOps* ops;
    bool required = false;  // every reference it holds must be set in the data (--check-data checks)
};

/// The argument of a bound method: none, bool, int, float or text.
struct MethodArg {
    std::variant<std::monostate, bool, int, float, std::string> value;
};

/// One bindable method.
struct MethodInfo {
    std::string name;
    int argKind;  // index into MethodArg::value's alternatives
    std::function<void(void*, const MethodArg&)> invoke;
};

/// Collects the fields and methods of T; T::Describe(Fields<T>&) fills it.
template <class T>
class Fields {
public:
    /// An editor-set field by its code name.
    template <class V, class B>
    requires std::is_base_of_v<B, T>
    void Field(const std::string& name, V B::*member) {
        fields.push_back(
            {name, [member](void* o) -> void* { return &(static_cast<T*>(o)->*member); }, &OpsOf<V>()});
    }
    /// An editor-set field that is a member of a member record: the data names it flatly, beside the
    /// component's own fields (a particle emitter's settings, which its simulation also runs on alone).
    template <class M, class V, class B>
    requires std::is_base_of_v<B, T>
    void Field(const std::string& name, M B::*record, V M::*member) {
        fields.push_back(
            {name, [record, member](void* o) -> void* { return &((static_cast<T*>(o)->*record).*member); },
             &OpsOf<V>()});
    }
    /// An editor-set field the code reads without a test: every reference it holds (each entry of a list,
    /// each reference of a record) must be set in the data, which --check-data checks. An empty list is
    /// still allowed.
    template <class V, class B>
    requires std::is_base_of_v<B, T>
    void RequiredField(const std::string& name, V B::*member) {
        Field(name, member);
        fields.back().required = true;
    }
    /// A method that scene data can bind by name (button clicks, animation events).
    template <class B>
    requires std::is_base_of_v<B, T>
    void Method(const std::string& name, void (B::*m)()) {
        methods.push_back({name, 0, [m](void* o, const MethodArg&) { (static_cast<T*>(o)->*m)(); }});
    }
    template <class B, class A>
    requires std::is_base_of_v<B, T>
    void Method(const std::string& name, void (B::*m)(A)) {
        using Arg = std::decay_t<A>;
        constexpr int kind = std::is_same_v<Arg, bool>          ? 1
                             : std::is_same_v<Arg, int>         ? 2
                             : std::is_same_v<Arg, float>       ? 3
                             : std::is_same_v<Arg, std::string> ? 4
                                                                : -1;
        static_assert(kind > 0, "bindable methods take no argument or one bool, int, float or string");
        methods.push_back({name, kind, [m](void* o, const MethodArg& a) {
                               const Arg* v = std::get_if<Arg>(&a.value);
                               (static_cast<T*>(o)->*m)(v ? *v : Arg{});
                           }});
    }
    /// Takes over the fields and methods a base class describes.
    template <class B>
    requires std::is_base_of_v<B, T>
    void Base() {
        Fields<B> base;
        B::Describe(base);
        for (auto& f : base.fields)
            fields.push_back({f.name,
                              [a = f.access](void* o) { return a(static_cast<B*>(static_cast<T*>(o))); },
                              f.ops, f.required});
        for (auto& m : base.methods)
            methods.push_back({m.name, m.argKind, [i = m.invoke](void* o, const MethodArg& arg) {
                                   i(static_cast<B*>(static_cast<T*>(o)), arg);
                               }});
    }

    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
};

/// A registered component type: its name, factory, fields, methods and the calls it overrides.
struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    std::vector<RefOrigin> fieldOrigins;  // one per field (same index), named in empty-reference messages
    uint32_t callbacks = 0;

    /// The field of that name, or nullptr.
    const FieldInfo* FindField(const std::string& fieldName) const;
    /// The method of that name, or nullptr.
    const MethodInfo* FindMethod(const std::string& methodName) const;
};

/// The calls T overrides, found at compile time: a type that declares OnUpdate gets a different member type.
template <class T>
constexpr uint32_t CallbacksOf() {
    uint32_t c = 0;
    if constexpr (!std::is_same_v<decltype(&T::OnUpdate), void (Component::*)()>) c |= kCallUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnLateUpdate), void (Component::*)()>) c |= kCallLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnPhysicsStep), void (Component::*)()>) c |= kCallPhysicsStep;
    return c;
}

/// Every component type by name.
class Registry {
public:
    /// Registers T under `name` with what T::Describe lists (if it has one).
    template <class T>
    static const ComponentType& Register(const std::string& name);
    /// The type registered under `name`, or nullptr.
    static const ComponentType* Find(const std::string& name);
    /// The type of a C++ class, or nullptr when not registered.
    static const ComponentType* Find(std::type_index type);
    /// All registered types.
    static std::vector<const ComponentType*> All();

    /// Adds a type (used by Register).
    static const ComponentType& Add(std::unique_ptr<ComponentType> type);
};

template <class T>
ComponentType MakeComponentType(const std::string& name) {
    ComponentType t;
    t.name = name;
    t.type = typeid(T);
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
        t.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    if constexpr (requires(Fields<T> & f) { T::Describe(f); }) {
        Fields<T> f;
        T::Describe(f);
        t.fields = std::move(f.fields);
        t.methods = std::move(f.methods);
    }
    t.callbacks = CallbacksOf<T>();
    return t;
}

template <class T>
const ComponentType& Registry::Register(const std::string& name) {
    if (const ComponentType* existing = Find(std::type_index(typeid(T)))) return *existing;
    return Add(std::make_unique<ComponentType>(MakeComponentType<T>(name)));
}

/// The type of T: the registered one, or one registered on the spot under its C++ name (types made in tests).
template <class T>
const ComponentType& ComponentTypeOf() {
    static const ComponentType* type = nullptr;
    if (!type) {
        type = Registry::Find(std::type_index(typeid(T)));
        if (!type) type = &Registry::Register<T>(typeid(T).name());
    }
    return *type;
}

/// Stamps every reference field of a component with its type and field name, for the empty-reference message.
void StampRefOrigins(Component& component);

/// Copies the described fields of one component onto another of the same type.
void CopyFields(const Component& from, Component& to);

/// A method of a component bound by name in the scene data (a button's click, an animation event).
struct MethodBinding {
    Ref<Component> target;
    std::string method;
    MethodArg arg;

    /// Calls the method; a missing target or method does nothing and returns false.
    bool Invoke() const;
};

// ---- value kinds
// ----------------------------------------------------------------------------------------------

namespace detail {
void ReadError(ReadContext& ctx, const char* expected, const Json& got);
/// Reads the described fields of a record from an object's keys, in the file's order; a key no field
/// describes is reported as `unknown`.
void ReadFields(void* record, const std::vector<FieldInfo>& fields, const Json& obj, ReadContext& ctx,
                const char* unknown = "unknown field");
/// Calls `read(index, entry)` for each entry of a JSON list, with "[index]" on the path of its messages.
template <class F>
void EachEntry(const Json& list, ReadContext& ctx, F&& read) {
    for (size_t i = 0; i < list.size(); ++i) {
        ctx.Push("[" + std::to_string(i) + "]");
        read(i, list[i]);
        ctx.Pop();
    }
}
}  // namespace detail

template <class V>
struct BasicTraits {
    static void Copy(const V& src, V& dst) { dst = src; }
    static void Remap(V&, const RefRemap&) {}
    static void VisitRefs(V&, const std::function<void(RefBase&, const RefTarget&)>&) {}
};

template <>
struct ValueTraits<bool> : BasicTraits<bool> {
    static constexpr const char* kKind = "bool";
    static void Read(bool& v, const Json& j, ReadContext& ctx) {
        if (j.is_boolean())
            v = j.get<bool>();
        else
            detail::ReadError(ctx, "true or false", j);
    }
    static Json Write(const bool& v, WriteContext&) { return v; }
};

template <>
struct ValueTraits<int> : BasicTraits<int> {
    static constexpr const char* kKind = "int";
    static void Read(int& v, const Json& j, ReadContext& ctx);
    static Json Write(const int& v, WriteContext&) { return v; }
};

/// Seeds and other counts that are never negative.
template <>
struct ValueTraits<std::uint32_t> : BasicTraits<std::uint32_t> {
    static constexpr const char* kKind = "unsigned";
    static void Read(std::uint32_t& v, const Json& j, ReadContext& ctx);
    static Json Write(const std::uint32_t& v, WriteContext&) { return v; }
};

template <>
struct ValueTraits<float> : BasicTraits<float> {
    static constexpr const char* kKind = "float";
    static void Read(float& v, const Json& j, ReadContext& ctx);
    static Json Write(const float& v, WriteContext&);
};

template <>
struct ValueTraits<std::string> : BasicTraits<std::string> {
    static constexpr const char* kKind = "string";
    static void Read(std::string& v, const Json& j, ReadContext& ctx) {
        if (j.is_string())
            v = j.get<std::string>();
        else
            detail::ReadError(ctx, "a string", j);
    }
    static Json Write(const std::string& v, WriteContext&) { return v; }
};

template <>
struct ValueTraits<Vec2> : BasicTraits<Vec2> {
    static constexpr const char* kKind = "vector2";
    static void Read(Vec2& v, const Json& j, ReadContext& ctx);
    static Json Write(const Vec2& v, WriteContext&);
};

template <>
struct ValueTraits<Vec3> : BasicTraits<Vec3> {
    static constexpr const char* kKind = "vector3";
    static void Read(Vec3& v, const Json& j, ReadContext& ctx);
    static Json Write(const Vec3& v, WriteContext&);
};

/// Rotations are written as Euler degrees [pitch, yaw, roll].
template <>
struct ValueTraits<Quat> : BasicTraits<Quat> {
    static constexpr const char* kKind = "rotation";
    static void Read(Quat& v, const Json& j, ReadContext& ctx);
    static Json Write(const Quat& v, WriteContext& ctx);
};

/// Colours are "#rrggbb", "#rrggbbaa" or [r, g, b(, a)] in 0..1.
template <>
struct ValueTraits<Color> : BasicTraits<Color> {
    static constexpr const char* kKind = "colour";
    static void Read(Color& v, const Json& j, ReadContext& ctx);
    static Json Write(const Color& v, WriteContext& ctx);
};

/// Enumerations name their values through EnumNames<E>::names (a list of {value, name}); numbers are accepted
/// too.
template <class E>
struct EnumNames;

template <class E>
struct ValueTraits<E, std::enable_if_t<std::is_enum_v<E>>> : BasicTraits<E> {
    static constexpr const char* kKind = "enum";
    static void Read(E& v, const Json& j, ReadContext& ctx) {
        if (j.is_number_integer()) {
            const auto n = j.get<int64_t>();
            for (const auto& [value, name] : EnumNames<E>::names)
                if (static_cast<int64_t>(value) == n) {
                    v = value;
                    return;
                }
            ctx.Error("no such value: " + j.dump());
            return;
        }
        if (j.is_string()) {
            for (const auto& [value, name] : EnumNames<E>::names)
                if (j.get<std::string>() == name) {
                    v = value;
                    return;
                }
            std::string known;
            for (const auto& [value, name] : EnumNames<E>::names)
                known += (known.empty() ? "" : ", ") + std::string(name);
            ctx.Error("unknown value \"" + j.get<std::string>() + "\" (expected one of " + known + ")");
            return;
        }
        detail::ReadError(ctx, "a name or a number", j);
    }
    static Json Write(const E& v, WriteContext&) {
        for (const auto& [value, name] : EnumNames<E>::names)
            if (value == v) return name;
        return static_cast<int64_t>(v);
    }
};

/// A field holding an asset by path ("sprite", "mesh", "clip", ... assets): read through
/// ReadContext::LoadAsset under the kind `Self::kKind`, so a missing or broken file is a data error of the
/// field; written back as the path it was loaded from; null for none. Copies share the asset. `Self` is the
/// ValueTraits specialisation that derives from this and names the kind.
template <class P, class Self>
struct AssetPathTraits : BasicTraits<P> {
    static void Read(P& v, const Json& j, ReadContext& ctx) {
        if (j.is_null()) {
            v.reset();
            return;
        }
        if (!j.is_string()) {
            detail::ReadError(ctx, "the path of an asset, or null", j);
            return;
        }
        if (auto asset = ctx.LoadAsset(Self::kKind, j.get<std::string>()))
            v = std::static_pointer_cast<typename P::element_type>(asset);
    }
    static Json Write(const P& v, WriteContext& ctx) {
        if (!v) return nullptr;
        return ctx.WriteAsset(Self::kKind,
                              std::const_pointer_cast<std::remove_const_t<typename P::element_type>>(v));
    }
};

template <class T>
const RefTarget& RefTargetOf() {
    static const RefTarget target = [] {
        RefTarget t{};
        if constexpr (std::is_same_v<T, Node>) {
            t.kindName = "Node";
            t.isNode = true;
        } else if constexpr (std::is_same_v<T, SceneObject>) {
            t.kindName = "SceneObject";
            t.isObject = true;
        } else {
            static std::string name;
            const ComponentType* ct = Registry::Find(std::type_index(typeid(T)));
            name = ct ? ct->name : typeid(T).name();
            t.kindName = name.c_str();
            t.componentType = &typeid(T);
        }
        t.accepts = [](Object* o) { return dynamic_cast<T*>(o) != nullptr; };
        return t;
    }();
    return target;
}

template <class T>
struct ValueTraits<Ref<T>> {
    static constexpr const char* kKind = "reference";
    static void Copy(const Ref<T>& src, Ref<T>& dst) { dst = src; }
    static void Remap(Ref<T>& v, const RefRemap& map) {
        if (Object* o = v.GetObject()) v.Set(map.Map(o));
    }
    static void Read(Ref<T>& v, const Json& j, ReadContext& ctx) { ctx.ReadRef(v, j, RefTargetOf<T>()); }
    static Json Write(const Ref<T>& v, WriteContext& ctx) { return ctx.WriteRef(v, RefTargetOf<T>()); }
    static void VisitRefs(Ref<T>& v, const std::function<void(RefBase&, const RefTarget&)>& f) {
        f(v, RefTargetOf<T>());
    }
};

template <class V>
struct ValueTraits<std::vector<V>> {
    static constexpr const char* kKind = "list";
    static void Copy(const std::vector<V>& src, std::vector<V>& dst) {
        dst.resize(src.size());
        for (size_t i = 0; i < src.size(); ++i)
            ValueTraits<V>::Copy(src[i], dst[i]);
    }
    static void Remap(std::vector<V>& v, const RefRemap& map) {
        for (auto& e : v)
            ValueTraits<V>::Remap(e, map);
    }
    static void Read(std::vector<V>& v, const Json& j, ReadContext& ctx) {
        if (!j.is_array()) {
            detail::ReadError(ctx, "a list", j);
            return;
        }
        v.clear();
        v.resize(j.size());
        detail::EachEntry(j, ctx, [&](size_t i, const Json& e) { ValueTraits<V>::Read(v[i], e, ctx); });
    }
    static Json Write(const std::vector<V>& v, WriteContext& ctx) {
        Json out = Json::array();
        for (const auto& e : v)
            out.push_back(ValueTraits<V>::Write(e, ctx));
        return out;
    }
    static void VisitRefs(std::vector<V>& v, const std::function<void(RefBase&, const RefTarget&)>& f) {
        for (auto& e : v)
            ValueTraits<V>::VisitRefs(e, f);
    }
    static void WalkRefs(std::vector<V>& v, const std::string& path, bool required, const RefWalk& f) {
        for (size_t i = 0; i < v.size(); ++i)
            OpsOf<V>().walkRefs(&v[i], path + "[" + std::to_string(i) + "]", required, f);
    }
};

/// Maps are JSON objects keyed by text.
template <class V>
struct ValueTraits<std::map<std::string, V>> {
    static constexpr const char* kKind = "map";
    static void Copy(const std::map<std::string, V>& src, std::map<std::string, V>& dst) {
        dst.clear();
        for (const auto& [k, e] : src)
            ValueTraits<V>::Copy(e, dst[k]);
    }
    static void Remap(std::map<std::string, V>& v, const RefRemap& map) {
        for (auto& [k, e] : v)
            ValueTraits<V>::Remap(e, map);
    }
    static void Read(std::map<std::string, V>& v, const Json& j, ReadContext& ctx) {
        if (!j.is_object()) {
            detail::ReadError(ctx, "an object", j);
            return;
        }
        v.clear();
        for (auto it = j.begin(); it != j.end(); ++it) {
            ctx.Push(it.key());
            ValueTraits<V>::Read(v[it.key()], it.value(), ctx);
            ctx.Pop();
        }
    }
    static Json Write(const std::map<std::string, V>& v, WriteContext& ctx) {
        Json out = Json::object();
        for (const auto& [k, e] : v)
            out[k] = ValueTraits<V>::Write(e, ctx);
        return out;
    }
    static void VisitRefs(std::map<std::string, V>& v,
                          const std::function<void(RefBase&, const RefTarget&)>& f) {
        for (auto& [k, e] : v)
            ValueTraits<V>::VisitRefs(e, f);
    }
    static void WalkRefs(std::map<std::string, V>& v, const std::string& path, bool required,
                         const RefWalk& f) {
        for (auto& [k, e] : v)
            OpsOf<V>().walkRefs(&e, path + "." + k, required, f);
    }
};

/// Value records: plain structs with `static void Describe(engine::Fields<R>&)`, read as JSON objects.
template <class R>
    struct ValueTraits < R,
    std::enable_if_t < std::is_class_v<R>&& requires(Fields<R>& f) {
    R::Describe(f);
} && !std::is_base_of_v < Component, R >>> {
    static constexpr const char* kKind = "record";
    static const std::vector<FieldInfo>& Described() {
        static const std::vector<FieldInfo> fields = [] {
            Fields<R> f;
            R::Describe(f);
            return f.fields;
        }();
        return fields;
    }
    static void Copy(const R& src, R& dst) {
        for (const auto& f : Described())
            f.ops->copy(f.access(const_cast<R*>(&src)), f.access(&dst));
    }
    static void Remap(R & v, const RefRemap& map) {
        for (const auto& f : Described())
            f.ops->remap(f.access(&v), map);
    }
    static void Read(R & v, const Json& j, ReadContext& ctx) {
        if (!j.is_object()) {
            detail::ReadError(ctx, "an object", j);
            return;
        }
        detail::ReadFields(&v, Described(), j, ctx);
    }
    static Json Write(const R& v, WriteContext& ctx) {
        Json out = Json::object();
        for (const auto& f : Described())
            out[f.name] = f.ops->write(f.access(const_cast<R*>(&v)), ctx);
        return out;
    }
    static void VisitRefs(R & v, const std::function<void(RefBase&, const RefTarget&)>& fn) {
        for (const auto& f : Described())
            f.ops->visitRefs(f.access(&v), fn);
    }
    static void WalkRefs(R & v, const std::string& path, bool required, const RefWalk& fn) {
        for (const auto& f : Described())
            f.ops->walkRefs(f.access(&v), path + "." + f.name, required || f.required, fn);
    }
};

/// A bound method's argument: a bool, an integer, a number or a text; null for none.
template <>
struct ValueTraits<MethodArg> : BasicTraits<MethodArg> {
    static constexpr const char* kKind = "argument";
    static void Read(MethodArg& v, const Json& j, ReadContext& ctx);
    static Json Write(const MethodArg& v, WriteContext& ctx);
};

/// A method binding is {"target": {"ref": id, "component": "Type"}, "method": "Name", "arg": value}.
template <>
struct ValueTraits<MethodBinding> {
    static constexpr const char* kKind = "method";
    static void Copy(const MethodBinding& src, MethodBinding& dst) { dst = src; }
    static void Remap(MethodBinding& v, const RefRemap& map) {
        ValueTraits<Ref<Component>>::Remap(v.target, map);
    }
    static void Read(MethodBinding& v, const Json& j, ReadContext& ctx);
    static Json Write(const MethodBinding& v, WriteContext& ctx);
    static void VisitRefs(MethodBinding& v, const std::function<void(RefBase&, const RefTarget&)>& f) {
        f(v.target, RefTargetOf<Component>());
    }
};

template <class V>
const TypeOps& OpsOf() {
    static const TypeOps ops{
        ValueTraits<V>::kKind,
        [](const void* s, void* d) { ValueTraits<V>::Copy(*static_cast<const V*>(s), *static_cast<V*>(d)); },
        [](void* v, const RefRemap& m) { ValueTraits<V>::Remap(*static_cast<V*>(v), m); },
        [](void* v, const Json& j, ReadContext& c) { ValueTraits<V>::Read(*static_cast<V*>(v), j, c); },
        [](const void* v, WriteContext& c) { return ValueTraits<V>::Write(*static_cast<const V*>(v), c); },
        [](void* v, const std::function<void(RefBase&, const RefTarget&)>& f) {
            ValueTraits<V>::VisitRefs(*static_cast<V*>(v), f);
        },
        // Containers name their entries; any other value hands over its references under its own path.
        [](void* v, const std::string& path, bool required, const RefWalk& f) {
            if constexpr (requires { ValueTraits<V>::WalkRefs(*static_cast<V*>(v), path, required, f); })
                ValueTraits<V>::WalkRefs(*static_cast<V*>(v), path, required, f);
            else
                ValueTraits<V>::VisitRefs(*static_cast<V*>(v),
                                          [&](RefBase& ref, const RefTarget&) { f(path, ref, required); });
        },
    };
    return ops;
}

}  // namespace engine
