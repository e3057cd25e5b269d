#include "game/UIProgress.h"

#include "engine/core/SceneObject.h"

namespace {
const engine::RefOrigin kInstanceOrigin{"UIProgress", "Instance"};
// The fraction of the gap closed per frame when the target lies far ahead.
constexpr float kCatchUp = 0.15f;
// Gaps up to this much are closed at once: a steadily growing bar tracks the scooter exactly.
constexpr float kSnapGap = 0.5f;
}  // namespace

engine::ContextRef<UIProgress> UIProgress::Instance{kInstanceOrigin};

void UIProgress::Describe(engine::Fields<UIProgress>& f) {
    f.Field("_slider", &UIProgress::_slider);
}

void UIProgress::OnCreate() {
    Instance = this;
}

void UIProgress::Show() {
    UIElement::Show();
    _slider->Owner().SetActive(true);
    _slider->SetValue(0);
}

void UIProgress::UpdateProg(float val) {
    _needVal = val;
}

void UIProgress::OnLateUpdate() {
    // A fixed fraction per frame, not scaled by the frame time: the bar's catch-up is a look, not a speed.
    const float current = _slider->Value();
    const float gap = _needVal - current;
    if (gap > kSnapGap)
        _slider->SetValue(current + (_needVal - current) * kCatchUp);
    else
        _slider->SetValue(_needVal);
}
