#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/physics/Collider.h"
#include "game/Mechanics/Gates/GateData.h"
#include "game/Mechanics/Gates/GateWidget.h"

namespace Custom::Scripts::Mechanics::Gates {

/// One side of a gate pair: the operation the scooter takes when it drives through, and its sign.
class GateEntrance : public engine::Component {
public:
    /// The entrance's operation and value (a copy).
    GateData CurrentData() const { return _currentData; }
    /// The entrance's trigger volume.
    const engine::Ref<engine::Collider>& Collider() const { return _collider; }

    /// Takes `data` and redraws the sign with it.
    void UpdateData(GateData data);
    /// The scooter drove through: the sign flashes, then is gone with the entrance.
    void Flash();

    /// Fields by their code names.
    static void Describe(engine::Fields<GateEntrance>& f);

private:
    engine::Ref<GateWidget> _gateWidget;
    engine::Ref<engine::Collider> _collider;
    GateData _currentData;
};

}  // namespace Custom::Scripts::Mechanics::Gates
