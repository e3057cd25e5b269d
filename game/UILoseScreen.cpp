/*
 * Shows the lose screen, then restarts its panel animation from the beginning on each Show, even a
 * repeated one.
 */
#include "game/UILoseScreen.h"

namespace {
const int kShowPanelState = engine::Animator::StringToHash("ShowPanel");
}  // namespace

void UILoseScreen::Describe(engine::Fields<UILoseScreen>& f) {
    f.Field("_animator", &UILoseScreen::_animator);
}

void UILoseScreen::Show() {
    UIElement::Show();
    _animator->Play(kShowPanelState, 0, 0);
}
