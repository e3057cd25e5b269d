#pragma once

#include "engine/ui/PointerHandlers.h"
#include "engine/ui/PointerTrigger.h"

namespace engine {

/// Calls its bound methods and callbacks when the pointer goes down on its object's UI.
class PointerDownTrigger : public PointerTrigger, public PointerDownHandler {
public:
    /// Editor-set fields: those of PointerTrigger.
    static void Describe(Fields<PointerDownTrigger>& f) { f.Base<PointerTrigger>(); }
    /// Fires the trigger.
    void OnPointerDown(const PointerEventData& event) override { Fire(event); }
};

}  // namespace engine
