#include "game/Joystick.h"

#include <glm/geometric.hpp>

#include "engine/core/Node.h"
#include "engine/platform/Input.h"
#include "engine/ui/PointerEventData.h"

void Joystick::Describe(engine::Fields<Joystick>& f) {
    f.Field("background", &Joystick::background);
    f.Field("handle", &Joystick::handle);
    f.Field("handleRange", &Joystick::handleRange);
    f.Field("deadZone", &Joystick::deadZone);
}

void Joystick::OnStart() {
    // The maths below measures from the centre of the ring and moves the knob about the ring's centre.
    const engine::Vec2 centre(0.5f);
    background->SetPivot(centre);
    handle->SetAnchorMin(centre);
    handle->SetAnchorMax(centre);
    handle->SetPivot(centre);
    handle->SetAnchoredPosition(engine::Vec2(0.0f));
    _input = engine::Vec2(0.0f);
}

void Joystick::OnPointerDown(const engine::PointerEventData& event) {
    OnDrag(event);
}

void Joystick::OnDrag(const engine::PointerEventData& event) {
    // The background's node sits at its pivot in screen pixels (origin bottom left) as soon as its anchored
    // position is set, so a ring moved under the finger in this same press is measured where it now is.
    const engine::Vec2 centre(background->GetNode().Position());
    const engine::Vec2 finger(event.position.x, engine::Input::ScreenSize().y - event.position.y);
    const engine::Vec2 radiusPixels = background->Size() * background->Placed().scale * 0.5f;
    if (radiusPixels.x <= 0.0f || radiusPixels.y <= 0.0f) {
        _input = engine::Vec2(0.0f);
        return;
    }
    engine::Vec2 input = (finger - centre) / radiusPixels;
    const float length = glm::length(input);
    if (length < deadZone)
        input = engine::Vec2(0.0f);
    else if (length > 1.0f)
        input /= length;
    _input = input;
    handle->SetAnchoredPosition(_input * background->Size() * 0.5f * handleRange);
}

void Joystick::OnPointerUp(const engine::PointerEventData&) {
    _input = engine::Vec2(0.0f);
    handle->SetAnchoredPosition(engine::Vec2(0.0f));
}

void Joystick::Reset() {
    _input = engine::Vec2(0.0f);
    handle->SetAnchoredPosition(engine::Vec2(0.0f));
}

engine::Vec2 Joystick::ScreenPointToAnchoredPosition(engine::Vec2 screenPosition) const {
    return background->ScreenToAnchoredPosition(screenPosition);
}
