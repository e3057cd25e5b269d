#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "game/Mechanics/Gates/GateEntrance.h"
#include "game/Mechanics/Gates/Operation.h"

namespace Custom::Scripts::Mechanics::Gates {

/// A gate pair: hands each of its two entrances the operation and amount set in the level editor.
class GateSetup : public engine::Component {
public:
    /// Gives both entrances their data before play.
    void OnStart() override;
    /// Gives both entrances their data when the values are edited, so the signs show them in the editor.
    void OnEdit() override;

    /// Fields by their code names.
    static void Describe(engine::Fields<GateSetup>& f);

private:
    void Setup();

    engine::Ref<GateEntrance> _leftGateEntrance;
    engine::Ref<GateEntrance> _rightGateEntrance;
    Operation _leftOperation = Operation::Plus;
    int32_t _leftAmount = 0;
    Operation _rightOperation = Operation::Plus;
    int32_t _rightAmount = 0;
};

}  // namespace Custom::Scripts::Mechanics::Gates
