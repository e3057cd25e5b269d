#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "game/UIElement.h"

/// The boot scene's loading screen: plays the logo's entrance before its first frame.
class UILoadingScreen : public UIElement {
public:
    /// Plays the logo animation.
    void OnStart() override;

    /// Fields by their code names.
    static void Describe(engine::Fields<UILoadingScreen>& f);

private:
    engine::Ref<engine::Animator> _logoAnimator;
};
