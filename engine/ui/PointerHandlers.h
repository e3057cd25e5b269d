#pragma once

#include "engine/ui/PointerEventData.h"

namespace engine {

/// A component that reacts to a press on its object's UI (or a child graphic that has no handler of its own).
class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    /// The pointer went down on this object's UI.
    virtual void OnPointerDown(const PointerEventData& event) = 0;
};

/// A component that reacts when a press that began on its object ends, wherever the pointer is then.
class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    /// The press that began on this object ended.
    virtual void OnPointerUp(const PointerEventData& event) = 0;
};

/// A component that follows the pointer while a press that began on its object is held and moves.
class PointerDragHandler {
public:
    virtual ~PointerDragHandler() = default;
    /// The pointer moved during a press that began on this object.
    virtual void OnDrag(const PointerEventData& event) = 0;
};

}  // namespace engine
