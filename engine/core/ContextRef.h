#pragma once

#include "engine/core/Context.h"
#include "engine/core/Object.h"

namespace engine {

/// A class's one live instance as a static handle (`static ContextRef<T> Instance;`) whose target belongs to
/// the current context, so two runs in one process, or two tests, never see each other's. It reads and is
/// assigned like the Ref it holds; an empty one dereferenced names `origin` in its message. One per class:
/// two ContextRefs of the same T share their target.
template <class T>
class ContextRef {
public:
    /// A handle that names `origin` (which must outlive it) when used empty.
    explicit constexpr ContextRef(const RefOrigin& origin) : _origin(&origin) {}

    /// The current context's reference.
    Ref<T>& Current() const {
        Ref<T>& ref = Context::Current().Subsystem<Slot>().ref;
        ref.SetOrigin(_origin);
        return ref;
    }
    /// The target, or nullptr when missing or destroyed.
    T* Get() const { return Current().Get(); }
    /// True when the target exists.
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Current().operator->(); }
    T& operator*() const { return *Current(); }
    bool operator==(const T* other) const { return Get() == other; }
    operator Ref<T>() const { return Current(); }
    /// Points the current context's reference at `target`.
    ContextRef& operator=(const Ref<T>& target) {
        Current() = target;
        return *this;
    }

private:
    struct Slot {
        Ref<T> ref;
    };
    const RefOrigin* _origin;
};

}  // namespace engine
