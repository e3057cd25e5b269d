/*
 * Registers the group's three settings by name through member pointers, so the field collector
 * bypasses the setters.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/Reflect.h"

namespace engine {

void CanvasGroup::Describe(Fields<CanvasGroup>& f) {
    f.Field("_alpha", &CanvasGroup::_alpha);
    f.Field("_interactable", &CanvasGroup::_interactable);
    f.Field("_blocksRaycasts", &CanvasGroup::_blocksRaycasts);
}

}  // namespace engine
