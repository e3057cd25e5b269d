#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"

namespace Custom::Scripts::Animations {

/// Trails a target in height and along the track, keeping its own sideways position, so steering the
/// target never moves it.
class FollowOnZAxis : public engine::Component {
public:
    /// Takes the offset from the target as placed in the level.
    void OnCreate() override;
    /// Moves most of the way toward the target's height and forward position plus the offset.
    void OnLateUpdate() override;

    /// Fields by their code names.
    static void Describe(engine::Fields<FollowOnZAxis>& f);

private:
    engine::Ref<engine::Node> _target;
    engine::Vec3 _offset{0};
};

}  // namespace Custom::Scripts::Animations
