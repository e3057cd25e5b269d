/*
 * Plays a fly-up text on request. Show activates the widget but switches the animator's object
 * off, and Play switches it back on before starting the flight.
 */
#include "game/UIFlyText.h"

#include "engine/core/SceneObject.h"

namespace {
const engine::RefOrigin kInstanceOrigin{"UIFlyText", "Instance"};
const int kFlyTextState = engine::Animator::StringToHash("FlyText");
}  // namespace

engine::ContextRef<UIFlyText> UIFlyText::Instance{kInstanceOrigin};

void UIFlyText::Describe(engine::Fields<UIFlyText>& f) {
    f.Field("_animator", &UIFlyText::_animator);
    f.Method("Play", &UIFlyText::Play);
}

void UIFlyText::OnCreate() {
    Instance = this;
}

void UIFlyText::Show() {
    UIElement::Show();
    _animator->Owner().SetActive(false);
}

void UIFlyText::Play() {
    // Activated before the call to Play below, so the flight is visible from its start.
    if (!_animator->Owner().ActiveInHierarchy()) _animator->Owner().SetActive(true);
    _animator->Play(kFlyTextState, 0, 0);
}
