/*
 * Turns two events of a run into pop-up texts at a world point, each through its own UIPopText.
 */
#include "game/UICallouts.h"

namespace {
const engine::RefOrigin kInstanceOrigin{"UICallouts", "Instance"};
}  // namespace

using Custom::Scripts::Mechanics::Gates::GateData;

engine::ContextRef<UICallouts> UICallouts::Instance{kInstanceOrigin};

void UICallouts::Describe(engine::Fields<UICallouts>& f) {
    // OnGate and OnFull use these two without a null check, while the colours and the text below
    // have defaults in the header.
    f.RequiredField("_gatePop", &UICallouts::_gatePop);
    f.RequiredField("_fullMarker", &UICallouts::_fullMarker);
    f.Field("_kindColor", &UICallouts::_kindColor);
    f.Field("_unkindColor", &UICallouts::_unkindColor);
    f.Field("_fullColor", &UICallouts::_fullColor);
    f.Field("_fullText", &UICallouts::_fullText);
}

void UICallouts::OnCreate() {
    Instance = this;
}

void UICallouts::OnGate(const GateData& gate, engine::Vec3 worldPoint) {
    // The gate supplies its own label and kindness; only the colour is chosen here.
    _gatePop->Pop(gate.Label(), gate.IsKind() ? _kindColor : _unkindColor, worldPoint);
}

void UICallouts::OnFull(engine::Vec3 worldPoint) {
    _fullMarker->Pop(_fullText, _fullColor, worldPoint);
}
