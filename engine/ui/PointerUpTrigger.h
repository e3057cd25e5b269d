#pragma once

#include "engine/ui/PointerHandlers.h"
#include "engine/ui/PointerTrigger.h"

namespace engine {

/// Calls its bound methods and callbacks when a press that began on its object's UI ends.
class PointerUpTrigger : public PointerTrigger, public PointerUpHandler {
public:
    /// Editor-set fields: those of PointerTrigger.
    static void Describe(Fields<PointerUpTrigger>& f) { f.Base<PointerTrigger>(); }
    /// Fires the trigger.
    void OnPointerUp(const PointerEventData& event) override { Fire(event); }
};

}  // namespace engine
