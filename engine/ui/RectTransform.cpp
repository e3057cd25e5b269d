/*
 * Keeps a rect's anchored position and its node's local position in step, whichever of them was
 * changed. The last known node position is stored in _writtenLocal, and a different value on the
 * node counts as a move from outside. ApplyLayout turns such a move into an anchored position,
 * places the rect and writes the pivot back to the node. The parent's placement must be up to date
 * before that call.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/Node.h"
#include "engine/core/Reflect.h"

namespace engine {

void RectTransform::Describe(Fields<RectTransform>& f) {
    f.Field("_anchorMin", &RectTransform::_anchorMin);
    f.Field("_anchorMax", &RectTransform::_anchorMax);
    f.Field("_pivot", &RectTransform::_pivot);
    f.Field("_anchoredPosition", &RectTransform::_anchoredPosition);
    f.Field("_sizeDelta", &RectTransform::_sizeDelta);
}

void RectTransform::OnCreate() {
    // Without this baseline, a position loaded from the data would look like a move at the first
    // layout.
    _writtenLocal = Vec2(GetNode().LocalPosition());
    _tracking = true;
}

Vec2 RectTransform::AnchoredPosition() const {
    // A node moved since the last layout already decides where the rect will be.
    if (_tracking && _laidOut) {
        const Vec2 local(GetNode().LocalPosition());
        // Reverses the sum stored in _writtenLocal: with the reference at 50, a node moved to 80
        // reads as 30.
        if (local != _writtenLocal) return local - _placed.anchorReference;
    }
    return _anchoredPosition;
}

void RectTransform::SetAnchoredPosition(Vec2 v) {
    _anchoredPosition = v;
    // There is no anchor reference before the first layout, so the value is just stored.
    if (!_laidOut) return;
    // Move the node now too, so its world position reads right before the next layout.
    const Vec3 local = GetNode().LocalPosition();
    // Updated together with the node, or the next layout would take this write for an outside
    // move.
    _writtenLocal = _placed.anchorReference + v;
    GetNode().SetLocalPosition({_writtenLocal, local.z});
}

void RectTransform::SetOffsetMin(Vec2 v) {
    RectSettings settings = Settings();
    settings.SetOffsetMin(v);
    _sizeDelta = settings.sizeDelta;
    SetAnchoredPosition(settings.anchoredPosition);
}

void RectTransform::SetOffsetMax(Vec2 v) {
    RectSettings settings = Settings();
    settings.SetOffsetMax(v);
    _sizeDelta = settings.sizeDelta;
    SetAnchoredPosition(settings.anchoredPosition);
}

RectSettings RectTransform::Settings() const {
    RectSettings settings;
    settings.anchorMin = _anchorMin;
    settings.anchorMax = _anchorMax;
    settings.pivot = _pivot;
    // Goes through the getter so that a pending node move is included.
    settings.anchoredPosition = AnchoredPosition();
    settings.sizeDelta = _sizeDelta;
    settings.localScale = Vec2(GetNode().LocalScale());
    return settings;
}

bool RectTransform::ContainsScreenPoint(Vec2 screenPoint) const {
    // The engine:: prefix is needed because the member of the same name hides the free function.
    return _laidOut && engine::ContainsScreenPoint(_placed, screenPoint);
}

Vec2 RectTransform::ScreenToLocal(Vec2 screenPoint) const {
    return engine::ScreenToLocal(_placed, screenPoint);
}

Vec2 RectTransform::ScreenToAnchoredPosition(Vec2 screenPoint) const {
    return engine::ScreenToAnchoredPosition(_placed, screenPoint);
}

void RectTransform::ApplyLayout(const PlacedRect& parent) {
    Node& node = GetNode();
    const Vec3 local = node.LocalPosition();
    if (_tracking && Vec2(local) != _writtenLocal) {
        // Moved from outside: keep where the node was put, relative to the anchors it has now.
        RectSettings probe = Settings();
        probe.anchoredPosition = Vec2(0.0f);
        // Measures from the reference under the current parent and anchors, since the one in
        // _placed may be out of date.
        _anchoredPosition = Vec2(local) - PlaceRect(parent, probe).anchorReference;
    }
    RectSettings settings = Settings();
    // Settings() may still work from the old reference, so its position is replaced with the one
    // settled above.
    settings.anchoredPosition = _anchoredPosition;
    _placed = PlaceRect(parent, settings);
    _laidOut = true;
    _writtenLocal = _placed.anchorReference + _anchoredPosition;
    _tracking = true;
    if (Vec2(local) != _writtenLocal) node.SetLocalPosition({_writtenLocal, local.z});
}

void RectTransform::SetPlaced(const PlacedRect& placed) {
    _placed = placed;
    _laidOut = true;
    // The node is not moved here; its present position becomes the new baseline.
    _writtenLocal = Vec2(GetNode().LocalPosition());
    _tracking = true;
}

}  // namespace engine
