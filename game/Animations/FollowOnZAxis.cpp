#include "game/Animations/FollowOnZAxis.h"

namespace Custom::Scripts::Animations {
namespace {
// Applied once per frame, not scaled by the frame time: the follower settles a quarter step behind a
// target moving at a steady pace.
constexpr float kFollowFraction = 0.8f;
}  // namespace

void FollowOnZAxis::Describe(engine::Fields<FollowOnZAxis>& f) {
    f.Field("_target", &FollowOnZAxis::_target);
}

void FollowOnZAxis::OnCreate() {
    _offset = GetNode().Position() - _target->Position();
}

void FollowOnZAxis::OnLateUpdate() {
    const engine::Vec3 target = _target->Position();
    const engine::Vec3 p = GetNode().Position();
    GetNode().SetPosition({p.x, p.y + (target.y + _offset.y - p.y) * kFollowFraction,
                           p.z + (target.z + _offset.z - p.z) * kFollowFraction});
}

}  // namespace Custom::Scripts::Animations
