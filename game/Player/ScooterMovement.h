#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Custom::Scripts::Player {

/// The scooter's forward motion and steering. The level measures its progress from this node.
class ScooterMovement : public engine::Component {
public:
    /// The scooter of the level in play, set on creation.
    static engine::Ref<ScooterMovement> Instance;

    /// Registers as the Instance.
    void OnCreate() override;
};

}  // namespace Custom::Scripts::Player
