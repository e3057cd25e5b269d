#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "game/Mechanics/TurnTrigger.h"

namespace Custom::Scripts::Mechanics {

/// Chains every turn marker of the scene, once at level load, nearest to the player's start first.
class TurnTriggerContainer : public engine::Component {
public:
    /// The markers found at load, nearest first.
    const std::vector<engine::Ref<TurnTrigger>>& TurnTriggers() const { return _turnTriggers; }

    /// Collects, orders and links the markers.
    void OnCreate() override;

    /// Fields by their code names.
    static void Describe(engine::Fields<TurnTriggerContainer>& f);

private:
    engine::Ref<engine::Node> _player;
    std::vector<engine::Ref<TurnTrigger>> _turnTriggers;
};

}  // namespace Custom::Scripts::Mechanics
