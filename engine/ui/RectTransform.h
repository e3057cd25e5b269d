#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/RectLayout.h"

namespace engine {

template <class T>
class Fields;

/// The UI rect of a scene object under a canvas: anchors, pivot, anchored position and size delta, y up
/// like the world. The object's node carries the rest: its local x and y scale scale the rect about the
/// pivot, and the UI system keeps its local position at the pivot, so on a screen-space canvas a node's
/// world position is in screen pixels (origin bottom left, y up). Moving the node (world or local) moves
/// the rect: the anchored position follows at the next layout.
class RectTransform : public Component {
public:
    /// Editor-set fields: _anchorMin, _anchorMax, _pivot, _anchoredPosition, _sizeDelta.
    static void Describe(Fields<RectTransform>& f);

    /// Remembers the node's position from the data, which the anchored position overrides.
    void OnCreate() override;

    /// Anchor of the lower-left corner in the parent (0..1).
    Vec2 AnchorMin() const { return _anchorMin; }
    void SetAnchorMin(Vec2 v) { _anchorMin = v; }
    /// Anchor of the upper-right corner in the parent (0..1).
    Vec2 AnchorMax() const { return _anchorMax; }
    void SetAnchorMax(Vec2 v) { _anchorMax = v; }
    /// The point of the rect that sits at the anchored position (0..1).
    Vec2 Pivot() const { return _pivot; }
    void SetPivot(Vec2 v) { _pivot = v; }
    /// Pivot offset from the point the anchors pick in the parent.
    Vec2 AnchoredPosition() const;
    void SetAnchoredPosition(Vec2 v);
    /// Size minus the distance between the anchors.
    void SetSizeDelta(Vec2 v) { _sizeDelta = v; }
    /// Lower-left corner relative to the lower-left anchor (left inset, bottom inset).
    Vec2 OffsetMin() const { return Settings().OffsetMin(); }
    /// Upper-right corner relative to the upper-right anchor (-right inset, -top inset).
    Vec2 OffsetMax() const { return Settings().OffsetMax(); }
    /// Moves the lower-left corner, keeping the upper-right one.
    void SetOffsetMin(Vec2 v);
    /// Moves the upper-right corner, keeping the lower-left one.
    void SetOffsetMax(Vec2 v);
    /// The placement as the layout maths takes it (scale from the node).
    RectSettings Settings() const;

    /// True once the UI system has placed this rect.
    bool LaidOut() const { return _laidOut; }
    /// Where the last layout put the rect.
    const PlacedRect& Placed() const { return _placed; }
    /// Width and height in the rect's own units, from the last layout.
    Vec2 Size() const { return _placed.size; }
    /// Bounds on screen, pixels with the origin top left, from the last layout.
    Rect2D ScreenRect() const { return _placed.ScreenBounds(); }
    /// Centre on screen, pixels with the origin top left.
    Vec2 ScreenCenter() const { return ScreenRect().Center(); }
    /// True when a screen point (origin top left) is on this rect of a screen-space canvas.
    bool ContainsScreenPoint(Vec2 screenPoint) const;
    /// A screen point in this rect's units relative to its pivot (y up).
    Vec2 ScreenToLocal(Vec2 screenPoint) const;
    /// The anchored position that puts this rect's pivot under a screen point.
    Vec2 ScreenToAnchoredPosition(Vec2 screenPoint) const;

    /// Places the rect inside its parent's placement and moves the node to the pivot (the UI system's
    /// layout pass).
    void ApplyLayout(const PlacedRect& parent);
    /// Takes a placement computed elsewhere (a canvas root).
    void SetPlaced(const PlacedRect& placed);

private:
    Vec2 _anchorMin{0.5f};
    Vec2 _anchorMax{0.5f};
    Vec2 _pivot{0.5f};
    Vec2 _anchoredPosition{0.0f};
    Vec2 _sizeDelta{100.0f};

    PlacedRect _placed;
    bool _laidOut = false;
    // The node position the last layout wrote (or the data's, before the first): any other value means
    // someone moved the node, and the anchored position is taken from it.
    Vec2 _writtenLocal{0.0f};
    bool _tracking = false;
};

}  // namespace engine
