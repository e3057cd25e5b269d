#pragma once

#include <cstddef>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

/// Everything a running game keeps between calls: the clock, the random generator and the log here, and
/// every higher layer's state (input, trace, services, the project settings, the camera shaker) as a
/// subsystem made on first use. The engine owns one and makes it current for its lifetime; the static
/// accessors game code calls (Time, Random, Log, Input, Services, ...) read the current one. A test fixture
/// that owns a Context and a ContextScope starts from fresh state and leaves nothing behind.
///
/// What stays process-wide is code, not state: the registries of component types, animated properties and
/// data rules, and the handle table behind Ref (a handle must never match an object of another context).
class Context {
public:
    Context();
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    /// The context in use: the innermost ContextScope's, else the one a process without an engine runs on.
    static Context& Current();

    /// The subsystem of type T, made (default-constructed) on first use; subsystems go in the reverse order
    /// they came.
    template <class T>
    T& Subsystem();

    /// The game clock read by Time.
    TimeState time;
    /// The one random generator read by Random.
    std::mt19937 random;
    /// The log's level and sink read by Log.
    LogState log;

private:
    friend class ContextScope;

    // A slot per subsystem type, numbered the first time any context asks for it.
    static std::size_t NextSlot();
    template <class T>
    static std::size_t SlotOf() {
        static const std::size_t slot = NextSlot();
        return slot;
    }

    using Owned = std::unique_ptr<void, void (*)(void*)>;
    std::vector<Owned> _slots;
    std::vector<std::size_t> _made;  // slots in the order their subsystems were made
};

/// Makes a context current until the scope ends, then puts back the one that was current before.
class ContextScope {
public:
    explicit ContextScope(Context& context);
    ~ContextScope();
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

private:
    Context* _previous;
};

template <class T>
T& Context::Subsystem() {
    const std::size_t slot = SlotOf<T>();
    if (slot >= _slots.size()) {
        _slots.reserve(slot + 1);
        while (_slots.size() <= slot)
            _slots.emplace_back(nullptr, [](void*) {});
    }
    if (!_slots[slot]) {
        _slots[slot] = Owned(new T(), [](void* p) { delete static_cast<T*>(p); });
        _made.push_back(slot);
    }
    return *static_cast<T*>(_slots[slot].get());
}

}  // namespace engine
