/*
 * Adds a moving ring and a change of opacity around the base joystick's handling. OnCreate must
 * run first, since release and Reset both return the ring to the position stored there.
 */
#include "game/FloatingJoystick.h"

#include "engine/core/Node.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"

namespace {
constexpr float kRestAlpha = 0.5f;
constexpr float kPressedAlpha = 1.0f;
}  // namespace

void FloatingJoystick::Describe(engine::Fields<FloatingJoystick>& f) {
    f.Base<Joystick>();
}

void FloatingJoystick::OnCreate() {
    // Background must already be set here.
    _defPos = background->GetNode().Position();
}

void FloatingJoystick::OnStart() {
    Joystick::OnStart();
    SetAlpha(kRestAlpha);
}

void FloatingJoystick::OnPointerDown(const engine::PointerEventData& event) {
    // The ring moves before the base handler runs, so that handler works with the ring's new
    // place.
    background->SetAnchoredPosition(ScreenPointToAnchoredPosition(event.position));
    SetAlpha(kPressedAlpha);
    Joystick::OnPointerDown(event);
}

void FloatingJoystick::OnPointerUp(const engine::PointerEventData& event) {
    SetAlpha(kRestAlpha);
    background->GetNode().SetPosition(_defPos);
    Joystick::OnPointerUp(event);
}

void FloatingJoystick::Reset() {
    background->GetNode().SetPosition(_defPos);
    Joystick::Reset();
}

void FloatingJoystick::SetAlpha(float val) {
    // Both references must be set, but a part without an Image is skipped.
    for (const engine::RectTransform* rect : {&*background, &*handle})
        if (engine::Image* image = rect->Owner().GetComponent<engine::Image>()) image->SetAlpha(val);
}
