#include "game/Mechanics/Gates/GateWidget.h"

#include <algorithm>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace Custom::Scripts::Mechanics::Gates {

void GateWidget::Describe(engine::Fields<GateWidget>& f) {
    f.Field("_text", &GateWidget::_text);
    f.Field("_bg", &GateWidget::_bg);
    f.Field("_colorPicker", &GateWidget::_colorPicker);
    f.Field("_flashColor", &GateWidget::_flashColor);
    f.Field("_flashTime", &GateWidget::_flashTime);
    f.Field("_flashScale", &GateWidget::_flashScale);
}

void GateWidget::Flash(bool hideWhenDone) {
    _hideAfterFlash = hideWhenDone;
    // A second flash before the first ended starts over from the resting look, not from the lit one.
    if (_flashElapsed < 0) {
        _restColor = _bg->GetColor();
        _restScale = GetNode().LocalScale();
    }
    _flashElapsed = 0;
    OnUpdate();
}

void GateWidget::OnUpdate() {
    if (_flashElapsed < 0) return;
    const float t = _flashTime > 0 ? std::min(1.0f, _flashElapsed / _flashTime) : 1.0f;
    // Lit at once, fading back quadratically, so the moment of entry reads strongest.
    const float glow = (1 - t) * (1 - t);
    const engine::Color& a = _restColor;
    const engine::Color& b = _flashColor;
    _bg->SetColor({a.r + (b.r - a.r) * glow, a.g + (b.g - a.g) * glow, a.b + (b.b - a.b) * glow,
                   a.a + (b.a - a.a) * glow});
    float size = 1 + (_flashScale - 1) * glow;
    // A sign that goes after its flash shrinks away rather than blinking out in front of the riders.
    if (_hideAfterFlash) size *= 1 - t * t;
    GetNode().SetLocalScale(_restScale * size);
    if (t >= 1) {
        _flashElapsed = -1;
        if (_hideAfterFlash) Owner().SetActive(false);
        return;
    }
    _flashElapsed += engine::Time::DeltaTime();
}

void GateWidget::UpdateWidget(GateData gateData) {
    _text->SetText(gateData.Label());

    const GateColorPicker empty{};
    GateColorPicker chosen = empty;
    for (const GateColorPicker& entry : _colorPicker)
        if (entry.Operation == gateData.Operation) chosen = entry;
    // No entry (or a Plus entry left at all zeros) keeps whatever colour the sign was given.
    if (chosen == empty) return;
    _bg->SetColor(chosen.Color);
}

}  // namespace Custom::Scripts::Mechanics::Gates
