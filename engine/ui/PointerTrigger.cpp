#include "engine/ui/PointerTrigger.h"

namespace engine {

void PointerTrigger::Describe(Fields<PointerTrigger>& f) {
    f.Field("_callbacks", &PointerTrigger::_callbacks);
}

void PointerTrigger::Fire(const PointerEventData& event) {
    // Copies: a callback may replace this object's triggers or its own list while it runs.
    const std::vector<MethodBinding> bound = _callbacks;
    const std::vector<Listener> listeners = _listeners;
    for (const MethodBinding& binding : bound)
        binding.Invoke();
    for (const Listener& listener : listeners)
        listener(event);
}

}  // namespace engine
