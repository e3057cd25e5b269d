#pragma once

#include <glm/vec2.hpp>

#include "engine/ui/Rect2D.h"

namespace engine {

/// Width and height the UI is authored for; screen-space canvases scale it to the real screen.
inline constexpr glm::vec2 kReferenceResolution{1080.0f, 1920.0f};

/// Editor-set placement of a UI rect inside its parent rect. As in the world, y points up: anchor (0, 0) is
/// the parent's bottom-left corner and a positive anchored y moves the rect up.
struct RectSettings {
    glm::vec2 anchorMin{0.5f};  ///< Anchor of the lower-left corner, as a fraction of the parent.
    glm::vec2 anchorMax{0.5f};  ///< Anchor of the upper-right corner, as a fraction of the parent.
    glm::vec2 pivot{0.5f};      ///< Point of the rect that sits at the anchored position (0..1).
    glm::vec2 anchoredPosition{
        0.0f};                    ///< Pivot offset from the point the anchors and pivot pick in the parent.
    glm::vec2 sizeDelta{100.0f};  ///< Size minus the distance between the anchors.
    glm::vec2 localScale{1.0f};   ///< Scale of the rect and everything under it, about its pivot.

    /// Lower-left corner relative to the lower-left anchor: (left inset, bottom inset).
    glm::vec2 OffsetMin() const;
    /// Upper-right corner relative to the upper-right anchor: (-right inset, -top inset).
    glm::vec2 OffsetMax() const;
    /// Moves the lower-left corner, keeping the upper-right one.
    void SetOffsetMin(glm::vec2 offsetMin);
    /// Moves the upper-right corner, keeping the lower-left one.
    void SetOffsetMax(glm::vec2 offsetMax);
    /// Sets the distances of the four edges inside the anchors (a stretched panel with margins).
    void SetInsets(float left, float right, float top, float bottom);
};

/// A UI rect placed on its canvas. Canvas space has y up; on a screen-space canvas it is screen pixels with
/// the origin at the bottom left, on a world-space canvas it is the canvas node's own units.
struct PlacedRect {
    glm::vec2 position{0.0f};  ///< The pivot, in canvas space.
    glm::vec2 scale{1.0f};     ///< Canvas units per local unit (all scales above this rect, and its own).
    glm::vec2 size{0.0f};      ///< Width and height in local units.
    glm::vec2 pivot{0.5f};     ///< The pivot as a fraction of the size.
    glm::vec2 parentPosition{0.0f};  ///< The parent's pivot, in canvas space.
    glm::vec2 parentScale{1.0f};     ///< Canvas units per parent-local unit.
    glm::vec2 anchorReference{
        0.0f};  ///< Where anchored position (0, 0) puts the pivot, parent-local from its pivot.
    float screenHeight = 0.0f;  ///< Screen height for screen-space canvases (0 on world-space ones).
    bool screenSpace = false;   ///< True on a screen-space canvas, where screen points can hit it.

    /// Lower-left corner in local units, relative to the pivot.
    glm::vec2 LocalMin() const { return -pivot * size; }
    /// Upper-right corner in local units, relative to the pivot.
    glm::vec2 LocalMax() const { return (glm::vec2(1.0f) - pivot) * size; }
    /// The rect's corners in canvas space.
    Rect2D CanvasBounds() const;
    /// The rect's corners in screen pixels, origin top left (screen-space canvases).
    Rect2D ScreenBounds() const;
    /// The pivot in the parent's local units relative to the parent's pivot (the node's local position).
    glm::vec2 LocalPosition() const;
};

/// Canvas scale factor for a screen: match 0 fits the reference width, 1 the reference height, values in
/// between blend the two in log space, so a blend of 0.5 between a 2x and a 0.5x fit gives 1x.
float CanvasScaleFactor(glm::vec2 screenSize, glm::vec2 referenceResolution, float matchWidthOrHeight);

/// The root rect of a screen-space canvas: it covers the screen and spans screen / scale factor units.
PlacedRect PlaceScreenCanvas(glm::vec2 screenSize, glm::vec2 referenceResolution, float matchWidthOrHeight);

/// The root rect of a world-space canvas, sized by its size delta, pivot at the canvas node's origin.
PlacedRect PlaceWorldCanvas(const RectSettings& settings);

/// Places a rect inside its already placed parent.
PlacedRect PlaceRect(const PlacedRect& parent, const RectSettings& settings);

/// Converts a screen point (pixels, origin top left) to canvas space.
glm::vec2 ScreenToCanvas(const PlacedRect& rect, glm::vec2 screenPoint);

/// A screen point in the rect's local units, relative to its pivot (y up); (0, 0) when the rect has no size
/// on screen because a scale is zero.
glm::vec2 ScreenToLocal(const PlacedRect& rect, glm::vec2 screenPoint);

/// The anchored position that puts the rect's pivot under the screen point.
glm::vec2 ScreenToAnchoredPosition(const PlacedRect& rect, glm::vec2 screenPoint);

/// True when the screen point lies on the rect (a screen-space rect with a non-zero scale).
bool ContainsScreenPoint(const PlacedRect& rect, glm::vec2 screenPoint);

}  // namespace engine
