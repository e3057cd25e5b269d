#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/ui/RectTransform.h"

/// A horizontal strip of selection buttons that moves sideways with the finger inside its window, held
/// between the positions where the strip's right or left edge meets the window's. Does nothing until its
/// host calls Initialize.
class SelectionGroupScrollRect : public engine::Component {
public:
    /// The moving strip.
    engine::Ref<engine::RectTransform> content;
    /// The strip's window (a sibling of the strip).
    engine::Ref<engine::RectTransform> viewport;
    /// Pointer travel in pixels after which a press on a button becomes a drag.
    float scrollThreshold = 20;
    /// True while the strip follows the finger.
    bool isScrolling = false;
    /// True once Initialize has run.
    bool isInitialized = false;

    /// Once: puts the strip at its left edge, computes its borders and makes a press on it drag it.
    void Initialize();
    /// The strip follows the finger from where it is now.
    void StartScrolling();
    /// The strip stops.
    void StopScrolling();

    /// The lowest local x of the strip (its right edge on the window's).
    float MinScrollCoordX() const { return minScrollCoordX; }
    /// The highest local x of the strip (its left edge on the window's).
    float MaxScrollCoordX() const { return maxScrollCoordX; }

    /// The drag step.
    void OnUpdate() override;

    /// Fields by their code names.
    static void Describe(engine::Fields<SelectionGroupScrollRect>& f);

private:
    void ResetContentPosition();
    void UpdateScrollBorders();
    void AddTriggerOnContent();

    engine::Vec2 touchPivot{0.0f};
    float scrollPivotCoordX = 0;
    /// Screen pixels per unit of the strip's parent when the drag began: the strip follows the finger on screen
    /// whatever the canvas scale.
    float pixelsPerUnit = 1.0f;
    float minScrollCoordX = 0;
    float maxScrollCoordX = 0;
};
