#include "game/Mechanics/Gates/GateEntrance.h"

#include "engine/core/Node.h"

namespace Custom::Scripts::Mechanics::Gates {

void GateEntrance::Describe(engine::Fields<GateEntrance>& f) {
    f.Field("_gateWidget", &GateEntrance::_gateWidget);
    f.Field("_collider", &GateEntrance::_collider);
}

void GateEntrance::UpdateData(GateData data) {
    _currentData = data;
    _gateWidget->UpdateWidget(data);
}

void GateEntrance::Flash() {
    GateWidget& widget = *_gateWidget;
    engine::Node& sign = widget.GetNode();
    // The entrance is hidden the moment it is driven through, its trigger and sign with it. A sign on an
    // object of its own steps out to the gate pair first, so its flash is seen, and hides itself after.
    if (&sign != &GetNode() && GetNode().Parent()) {
        sign.SetParent(GetNode().Parent(), true);
        widget.Flash(true);
        return;
    }
    widget.Flash(false);
}

}  // namespace Custom::Scripts::Mechanics::Gates
