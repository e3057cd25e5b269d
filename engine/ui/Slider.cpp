/*
 * Keeps a number inside a range and maps it between pointer positions and bar graphics. Pointer
 * events become a fraction along the owner's rect, then a value that is constrained, stored and
 * told to the listeners if it changed. Layout goes the other way, turning the value into a
 * fraction for the fill and handle anchors.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Reflect.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Slider::Describe(Fields<Slider>& f) {
    f.Field("_minValue", &Slider::_minValue);
    f.Field("_maxValue", &Slider::_maxValue);
    f.Field("_wholeNumbers", &Slider::_wholeNumbers);
    f.Field("_value", &Slider::_value);
    f.Field("_direction", &Slider::_direction);
    f.Field("_fillRect", &Slider::_fillRect);
    f.Field("_handleRect", &Slider::_handleRect);
    f.Field("_interactable", &Slider::_interactable);
}

float Slider::Constrain(float value) const {
    // The ends are ordered first because std::clamp needs low <= high, while _minValue may be the
    // larger of the two.
    const float low = std::min(_minValue, _maxValue);
    const float high = std::max(_minValue, _maxValue);
    value = std::clamp(value, low, high);
    return _wholeNumbers ? std::round(value) : value;
}

void Slider::SetValue(float value) {
    const float before = Value();
    _value = Constrain(value);
    if (_value == before) return;
    // Looping over a copy lets a callback add a listener without invalidating the iteration.
    const auto listeners = _listeners;
    for (const auto& listener : listeners)
        listener(_value);
}

void Slider::SetMaxValue(float v) {
    _maxValue = v;
    _value = Constrain(_value);
}

float Slider::NormalizedValue() const {
    // An empty range would divide by zero. A descending one works: from 10 to 0, a value of 7.5
    // gives -2.5 / -10 = 0.25.
    if (_maxValue == _minValue) return 0.0f;
    return std::clamp((Value() - _minValue) / (_maxValue - _minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float fraction) {
    SetValue(_minValue + (_maxValue - _minValue) * fraction);
}

void Slider::UpdateVisuals() {
    const bool vertical =
        _direction == SliderDirection::BottomToTop || _direction == SliderDirection::TopToBottom;
    const bool reversed =
        _direction == SliderDirection::RightToLeft || _direction == SliderDirection::TopToBottom;
    const int axis = vertical ? 1 : 0;
    const float v = NormalizedValue();
    if (RectTransform* fill = _fillRect.Get()) {
        Vec2 low = fill->AnchorMin();
        Vec2 high = fill->AnchorMax();
        // Only the fill axis changes; at 0.25 a reversed fill spans 0.75 to 1.
        low[axis] = reversed ? 1.0f - v : 0.0f;
        high[axis] = reversed ? 1.0f : v;
        fill->SetAnchorMin(low);
        fill->SetAnchorMax(high);
    }
    if (RectTransform* handle = _handleRect.Get()) {
        Vec2 low = handle->AnchorMin();
        Vec2 high = handle->AnchorMax();
        low[axis] = high[axis] = reversed ? 1.0f - v : v;
        handle->SetAnchorMin(low);
        handle->SetAnchorMax(high);
    }
}

void Slider::OnPointerDown(const PointerEventData& event) {
    SetFromPointer(event);
}

void Slider::OnDrag(const PointerEventData& event) {
    SetFromPointer(event);
}

void Slider::SetFromPointer(const PointerEventData& event) {
    if (!_interactable) return;
    const RectTransform* area = Owner().GetComponent<RectTransform>();
    if (!area || !area->LaidOut()) return;
    const bool vertical =
        _direction == SliderDirection::BottomToTop || _direction == SliderDirection::TopToBottom;
    const bool reversed =
        _direction == SliderDirection::RightToLeft || _direction == SliderDirection::TopToBottom;
    const int axis = vertical ? 1 : 0;
    const PlacedRect& placed = area->Placed();
    const float extent = placed.size[axis];
    if (extent <= 0.0f) return;
    // Local points are relative to the pivot, so subtracting the low corner gives the distance
    // from the low edge: 50 on a 200 wide rect with a centred pivot becomes 150 / 200 = 0.75, or
    // 0.25 reversed. SetValue clamps positions beyond the ends.
    const float along = (area->ScreenToLocal(event.position)[axis] - placed.LocalMin()[axis]) / extent;
    SetNormalizedValue(reversed ? 1.0f - along : along);
}

}  // namespace engine
