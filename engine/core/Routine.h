#pragma once

#include <cstdint>
#include <exception>
#include <utility>

#include "engine/core/Coroutine.h"

namespace engine {

/// Awaitable: resume on the next frame.
struct NextFrame {};
/// Awaitable: resume on the first frame whose game time has reached now + seconds.
struct WaitSeconds {
    float seconds = 0;
};

/// A frame routine: a C++20 coroutine that a component starts and the scene resumes in step 5 of the frame.
/// Write it as a member returning Routine and `co_await NextFrame{}` or `co_await WaitSeconds{t}` between
/// steps.
class Routine {
public:
    struct promise_type {
        enum class Wait { None, Frame, Time };
        Wait wait = Wait::None;
        int64_t resumeFrame = 0;
        double resumeTime = 0;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(WaitSeconds w);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : _handle(h) {}
    Routine(Routine&& o) noexcept : _handle(std::exchange(o._handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (_handle) _handle.destroy();
            _handle = std::exchange(o._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (_handle) _handle.destroy();
    }

    /// Gives up ownership of the coroutine frame.
    Handle Release() { return std::exchange(_handle, {}); }

private:
    Handle _handle;
};

/// Identifies a running frame routine; empty when none was started or after StopRoutine.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(uint64_t id) : _id(id) {}
    /// True when the handle names a routine (which may have finished since).
    explicit operator bool() const { return _id != 0; }
    /// The routine's id.
    uint64_t Id() const { return _id; }
    /// Forgets the routine without stopping it.
    void Reset() { _id = 0; }
    bool operator==(const RoutineHandle&) const = default;

private:
    uint64_t _id = 0;
};

}  // namespace engine
