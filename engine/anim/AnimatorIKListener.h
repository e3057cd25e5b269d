#pragma once

namespace engine {

/// Implemented by a component (next to its Component base) that places IK goals: the animator on the same
/// object calls it once per layer with an IK pass, every frame, after sampling the pose. Goals and weights
/// start each frame at zero, so they are set inside this call.
class AnimatorIKListener {
public:
    virtual ~AnimatorIKListener() = default;
    /// Sets goals on the animator (SetIKPosition, SetIKPositionWeight, ...) for this frame.
    virtual void OnAnimatorIK(int layerIndex) = 0;
};

}  // namespace engine
