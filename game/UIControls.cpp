/*
 * Hands the joystick's 2D direction to callers as a 3D vector, with x and y passed through
 * unscaled and z at 0.
 */
#include "game/UIControls.h"

namespace {
const engine::RefOrigin kInstanceOrigin{"UIControls", "Instance"};
}  // namespace

engine::ContextRef<UIControls> UIControls::Instance{kInstanceOrigin};

void UIControls::Describe(engine::Fields<UIControls>& f) {
    f.Field("_joystick", &UIControls::_joystick);
}

void UIControls::OnCreate() {
    Instance = this;
}

engine::Vec3 UIControls::GetDir() const {
    const engine::Vec2 direction = _joystick->Direction();
    return {direction.x, direction.y, 0.0f};
}
