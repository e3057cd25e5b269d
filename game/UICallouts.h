#pragma once

#include <string>

#include "engine/core/ContextRef.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "game/Mechanics/Gates/GateData.h"
#include "game/UIElement.h"
#include "game/UIPopText.h"

/// The run's call-outs: the big sign and value of a gate driven through, and the marker over a person the
/// scooter has no room for.
class UICallouts : public UIElement {
public:
    /// The call-outs of the game scene, set on creation.
    static engine::ContextRef<UICallouts> Instance;

    /// A gate was entered at `worldPoint`: its sign and value pop up, coloured as kind or unkind.
    void OnGate(const Custom::Scripts::Mechanics::Gates::GateData& gate, engine::Vec3 worldPoint);
    /// A person at `worldPoint` found no place on the scooter.
    void OnFull(engine::Vec3 worldPoint);

    /// Registers as the Instance.
    void OnCreate() override;

    /// Fields by their code names.
    static void Describe(engine::Fields<UICallouts>& f);

private:
    engine::Ref<UIPopText> _gatePop;
    engine::Ref<UIPopText> _fullMarker;
    engine::Color _kindColor{0.2f, 0.9f, 0.4f, 1};
    engine::Color _unkindColor{1, 0.25f, 0.2f, 1};
    engine::Color _fullColor{1, 0.8f, 0.2f, 1};
    std::string _fullText = "FULL";
};
