/*
 * Keeps a button's press state, runs its click actions and picks its tint. Pointer down and up
 * only change _pressed; neither calls Click, so deciding that a release is a click is left to the
 * caller. ApplyTint reads that state when called, so a state change shows only after the next
 * ApplyTint.
 */
#include "engine/ui/Button.h"

#include "engine/core/SceneObject.h"
#include "engine/platform/Services.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Button::Describe(Fields<Button>& f) {
    f.Field("_interactable", &Button::_interactable);
    f.Field("_targetGraphic", &Button::_targetGraphic);
    f.Field("_normalColor", &Button::_normalColor);
    f.Field("_pressedColor", &Button::_pressedColor);
    f.Field("_disabledColor", &Button::_disabledColor);
    f.Field("_onClick", &Button::_onClick);
    f.Field("_clickSound", &Button::_clickSound);
}

void Button::SetInteractable(bool interactable) {
    _interactable = interactable;
    // Otherwise a button switched back on before the release would still count as pressed.
    if (!interactable) _pressed = false;
}

bool Button::IsInteractable() const {
    return _interactable && _groupsAllow && IsLive();
}

void Button::Click() {
    // Copies: a handler may rebind this button or add listeners while it runs.
    const std::vector<MethodBinding> bound = _onClick;
    const std::vector<std::function<void()>> listeners = _listeners;
    const std::string sound = _clickSound;
    for (const MethodBinding& binding : bound)
        binding.Invoke();
    for (const auto& listener : listeners)
        listener();
    // After the handlers: a press that turns sound on is heard, one that turns it off is not.
    if (!sound.empty()) Services::Audio().Play(sound);
}

void Button::OnPointerDown(const PointerEventData&) {
    if (IsInteractable()) _pressed = true;
}

void Button::OnPointerUp(const PointerEventData&) {
    // Unconditional, so a press ends even if the button stopped being interactable while it was
    // held.
    _pressed = false;
}

Graphic* Button::TargetGraphic() const {
    if (Graphic* target = _targetGraphic.Get()) return target;
    return Owner().GetComponent<Graphic>();
}

void Button::ApplyTint() {
    Graphic* target = TargetGraphic();
    if (!target) return;
    // Tested before _pressed: a group that blocks interaction mid-press leaves _pressed set, yet
    // the disabled colour must win.
    if (!IsInteractable()) {
        target->SetTint(_disabledColor);
    } else {
        target->SetTint(_pressed ? _pressedColor : _normalColor);
    }
}

}  // namespace engine
