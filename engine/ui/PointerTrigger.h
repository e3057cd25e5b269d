#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

/// What the pointer triggers share: methods bound in the scene data and callbacks added by code, called
/// in that order each time the trigger fires.
class PointerTrigger : public Component {
public:
    /// A callback added by code.
    using Listener = std::function<void(const PointerEventData&)>;

    /// Editor-set field: _callbacks (methods bound by name).
    static void Describe(Fields<PointerTrigger>& f);

    /// Adds a callback.
    void AddListener(Listener listener) { _listeners.push_back(std::move(listener)); }

protected:
    /// Calls the bound methods, then the callbacks; a callback may add or remove callbacks safely.
    void Fire(const PointerEventData& event);

private:
    std::vector<MethodBinding> _callbacks;
    std::vector<Listener> _listeners;
};

}  // namespace engine
