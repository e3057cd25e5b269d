/*
 * Keeps the entrance's gate data and hands each update straight to its sign, so the stored and the
 * shown values change together.
 */
#include "game/Mechanics/Gates/GateEntrance.h"

namespace Custom::Scripts::Mechanics::Gates {

void GateEntrance::Describe(engine::Fields<GateEntrance>& f) {
    f.Field("_gateWidget", &GateEntrance::_gateWidget);
    f.Field("_collider", &GateEntrance::_collider);
}

void GateEntrance::UpdateData(GateData data) {
    _currentData = data;
    _gateWidget->UpdateWidget(data);
}

}  // namespace Custom::Scripts::Mechanics::Gates
