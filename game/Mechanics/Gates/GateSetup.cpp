/*
 * Turns the operation and amount set for each side into a GateData and pushes it into that side's
 * entrance. Starting and editing share one path, Setup, so the sign seen in the editor matches
 * play.
 */
#include "game/Mechanics/Gates/GateSetup.h"

#include "game/Mechanics/Gates/GateData.h"

namespace Custom::Scripts::Mechanics::Gates {

void GateSetup::Describe(engine::Fields<GateSetup>& f) {
    f.RequiredField("_leftGateEntrance", &GateSetup::_leftGateEntrance);
    f.RequiredField("_rightGateEntrance", &GateSetup::_rightGateEntrance);
    f.Field("_leftOperation", &GateSetup::_leftOperation);
    f.Field("_leftAmount", &GateSetup::_leftAmount);
    f.Field("_rightOperation", &GateSetup::_rightOperation);
    f.Field("_rightAmount", &GateSetup::_rightAmount);
}

void GateSetup::OnStart() {
    Setup();
}

void GateSetup::OnEdit() {
    Setup();
}

// Both entrances must be set, as neither is checked for null.
void GateSetup::Setup() {
    _leftGateEntrance->UpdateData(GateData(_leftOperation, _leftAmount));
    _rightGateEntrance->UpdateData(GateData(_rightOperation, _rightAmount));
}

}  // namespace Custom::Scripts::Mechanics::Gates
