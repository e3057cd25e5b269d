#include "game/Mechanics/Gates/GateWidget.h"

#include <string>

namespace Custom::Scripts::Mechanics::Gates {

void GateWidget::Describe(engine::Fields<GateWidget>& f) {
    f.Field("_text", &GateWidget::_text);
    f.Field("_bg", &GateWidget::_bg);
    f.Field("_colorPicker", &GateWidget::_colorPicker);
}

void GateWidget::UpdateWidget(GateData gateData) {
    // "{0}{1}": the symbol, then the value as a plain decimal, so Plus -3 reads "+-3".
    _text->SetText(gateData.OperationToString() + std::to_string(gateData.Value));

    const GateColorPicker empty{};
    GateColorPicker chosen = empty;
    for (const GateColorPicker& entry : _colorPicker)
        if (entry.Operation == gateData.Operation) chosen = entry;
    // No entry (or a Plus entry left at all zeros) keeps whatever colour the sign was given.
    if (chosen == empty) return;
    _bg->SetColor(chosen.Color);
}

}  // namespace Custom::Scripts::Mechanics::Gates
