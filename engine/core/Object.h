#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace engine {

/// Base of everything a Ref can point at (scene objects, nodes, components). Each object owns a slot in one
/// handle table; the slot's generation changes when the object dies, so stale handles read as empty.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// Slot of this object in the handle table.
    uint32_t HandleIndex() const { return _handleIndex; }
    /// Generation of the slot when this object took it.
    uint32_t HandleGeneration() const { return _handleGeneration; }
    /// A readable name for messages: the type and, for scene parts, the object name.
    virtual std::string DebugName() const { return "object"; }

    /// The live object in a slot, or nullptr when the slot was freed or reused since.
    static Object* Resolve(uint32_t index, uint32_t generation);
    /// Number of live objects (tests use it to find leaks).
    static size_t LiveCount();

private:
    uint32_t _handleIndex = 0;
    uint32_t _handleGeneration = 0;
};

/// Where a reference field lives, for the message when an empty one is dereferenced.
struct RefOrigin {
    std::string component;
    std::string field;
};

/// Type-erased part of Ref<T>.
class RefBase {
public:
    RefBase() = default;
    explicit RefBase(const Object* o) { Set(o); }
    RefBase(const RefBase& other) = default;
    /// Assigning takes the target only; where the field lives stays this reference's own.
    RefBase& operator=(const RefBase& other) {
        _index = other._index;
        _generation = other._generation;
        if (!_origin) _origin = other._origin;
        return *this;
    }

    /// The target if it is still alive, else nullptr.
    Object* GetObject() const { return _index ? Object::Resolve(_index, _generation) : nullptr; }
    /// Points at `o` (nullptr clears).
    void Set(const Object* o) {
        _index = o ? o->HandleIndex() : 0;
        _generation = o ? o->HandleGeneration() : 0;
    }
    /// Clears the target.
    void Reset() { _index = _generation = 0; }
    /// Records which component field this reference is, for error messages.
    void SetOrigin(const RefOrigin* origin) { _origin = origin; }
    /// True when a target was set, even if it has died since.
    bool WasSet() const { return _index != 0; }

protected:
    [[noreturn]] void FailEmpty(const char* typeName) const;

private:
    uint32_t _index = 0;
    uint32_t _generation = 0;
    const RefOrigin* _origin = nullptr;
};

/// A weak, generation-checked handle: reads empty once its target is destroyed. Dereferencing an empty Ref
/// stops the run with one message naming the component and field it came from, never undefined behaviour.
template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const T* target) : RefBase(target) {}
    Ref(const T& target) : RefBase(&target) {}
    template <class U>
    requires std::is_base_of_v<T, U> Ref(const Ref<U>& other) : RefBase(other.Get()) {}

    /// The target, or nullptr when missing or destroyed.
    T* Get() const { return static_cast<T*>(GetObject()); }
    /// True when the target exists.
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

private:
    T* Checked() const {
        T* p = Get();
        if (!p) FailEmpty(typeid(T).name());
        return p;
    }
};

}  // namespace engine
