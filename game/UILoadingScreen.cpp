/*
 * Starts the logo animation as soon as the screen starts, using a state hash computed once at
 * load.
 */
#include "game/UILoadingScreen.h"

namespace {
const int kShowLogoState = engine::Animator::StringToHash("ShowLogo");
}  // namespace

void UILoadingScreen::Describe(engine::Fields<UILoadingScreen>& f) {
    f.Field("_logoAnimator", &UILoadingScreen::_logoAnimator);
}

void UILoadingScreen::OnStart() {
    _logoAnimator->Play(kShowLogoState, 0, 0);
}
