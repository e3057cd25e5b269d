/*
 * Binds the field names of one colour entry to its operation and its colour.
 */
#include "game/Mechanics/Gates/GateColorPicker.h"

namespace Custom::Scripts::Mechanics::Gates {

void GateColorPicker::Describe(engine::Fields<GateColorPicker>& f) {
    f.Field("Operation", &GateColorPicker::Operation);
    f.Field("Color", &GateColorPicker::Color);
}

}  // namespace Custom::Scripts::Mechanics::Gates
