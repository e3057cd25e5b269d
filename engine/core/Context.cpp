#include "engine/core/Context.h"

#include <atomic>

namespace engine {
namespace {

// Not thread-local: the frame runs on one thread, and a helper thread it starts must see the same context.
Context* g_current = nullptr;

// A process without an engine (a tool, a test that builds a bare scene) still has a clock and a log. Never
// destroyed, so nothing destroyed at exit can find it gone.
Context& Fallback() {
    static Context* fallback = new Context();
    return *fallback;
}

}  // namespace

Context::Context() = default;

Context::~Context() {
    // Later subsystems may use earlier ones while they go (a trace closed after the services it recorded).
    for (auto it = _made.rbegin(); it != _made.rend(); ++it)
        _slots[*it].reset();
}

Context& Context::Current() {
    return g_current ? *g_current : Fallback();
}

std::size_t Context::NextSlot() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

ContextScope::ContextScope(Context& context) : _previous(g_current) {
    g_current = &context;
}

ContextScope::~ContextScope() {
    g_current = _previous;
}

}  // namespace engine
