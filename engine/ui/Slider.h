#pragma once

#include <array>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerHandlers.h"

namespace engine {

class RectTransform;
template <class T>
class Fields;
template <class E>
struct EnumNames;

/// Which way a slider fills.
enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

/// Names of the slider directions in scene data.
template <>
struct EnumNames<SliderDirection> {
    static constexpr std::array<std::pair<SliderDirection, const char*>, 4> names{
        {{SliderDirection::LeftToRight, "LeftToRight"},
         {SliderDirection::RightToLeft, "RightToLeft"},
         {SliderDirection::BottomToTop, "BottomToTop"},
         {SliderDirection::TopToBottom, "TopToBottom"}}};
};

/// A value in a range shown as a bar: the fill rect's anchors stretch from the start to the value, the
/// handle rect's anchors sit at the value. The value always stays inside the range (and on whole numbers
/// if asked). A progress bar leaves it not interactable; an interactable slider follows the pointer.
class Slider : public Component, public PointerDownHandler, public PointerDragHandler {
public:
    /// Editor-set fields: _minValue, _maxValue, _wholeNumbers, _value, _direction, _fillRect, _handleRect,
    /// _interactable.
    static void Describe(Fields<Slider>& f);

    /// The value, within [MinValue, MaxValue].
    float Value() const { return Constrain(_value); }
    /// Sets the value, clamped into the range; tells the listeners when it changed.
    void SetValue(float value);
    /// Upper end of the range.
    void SetMaxValue(float v);
    /// The value as a fraction of the range, 0..1.
    float NormalizedValue() const;
    void SetNormalizedValue(float fraction);
    /// True when the pointer can set the value.
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable) { _interactable = interactable; }
    /// Adds a callback told each new value.
    void AddOnValueChangedListener(std::function<void(float)> listener) {
        _listeners.push_back(std::move(listener));
    }

    /// Puts the fill and handle anchors at the value (the UI system's layout pass).
    void UpdateVisuals();
    /// Jumps to the pointer, if interactable.
    void OnPointerDown(const PointerEventData& event) override;
    /// Follows the pointer, if interactable.
    void OnDrag(const PointerEventData& event) override;

private:
    float Constrain(float value) const;
    void SetFromPointer(const PointerEventData& event);

    float _minValue = 0.0f;
    float _maxValue = 1.0f;
    bool _wholeNumbers = false;
    float _value = 0.0f;
    SliderDirection _direction = SliderDirection::LeftToRight;
    Ref<RectTransform> _fillRect;
    Ref<RectTransform> _handleRect;
    bool _interactable = false;
    std::vector<std::function<void(float)>> _listeners;
};

}  // namespace engine
