/*
 * Builds the label text by joining the prefix and the decimal number, so a value of -2 with prefix
 * "x" shows "x-2".
 */
#include "game/Mechanics/FinishMultiplier/MultiplierWidget.h"

namespace Custom::Scripts::Mechanics::FinishMultiplier {

void MultiplierWidget::Describe(engine::Fields<MultiplierWidget>& f) {
    f.Field("_text", &MultiplierWidget::_text);
    f.Field("_prefix", &MultiplierWidget::_prefix);
}

void MultiplierWidget::UpdateWidget(int value) {
    _text->SetText(_prefix + std::to_string(value));
}

}  // namespace Custom::Scripts::Mechanics::FinishMultiplier
