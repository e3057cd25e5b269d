#pragma once

#include "engine/core/Ease.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "game/UIState.h"

namespace Custom::Scripts::Core {

/// One camera framing: where the camera stands in a state, relative to the scooter, and how it glides
/// there. The camera rig fills in Offset before its first frame.
struct UIStateToPosition {
    /// The state this framing belongs to.
    ::UIState UIState = ::UIState::Start;
    /// Reference node: its world position gives the offset, its world rotation the camera's rotation.
    engine::Ref<engine::Node> Transform;
    /// Seconds of the glide into this framing.
    float TransitionTime = 0;
    /// Easing of the offset glide.
    engine::Ease Ease = engine::kDefaultEase;
    /// Reference node position minus the followed node's position, taken once before the first frame.
    engine::Vec3 Offset{0};

    /// Fields by their code names.
    static void Describe(engine::Fields<UIStateToPosition>& f);
};

}  // namespace Custom::Scripts::Core
