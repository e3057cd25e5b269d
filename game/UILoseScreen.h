#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "game/UIElement.h"

/// The end screen of a lost run; its panel animates in each time it is shown.
class UILoseScreen : public UIElement {
public:
    /// Shows the screen and plays the panel's entrance.
    void Show() override;

    /// Fields by their code names.
    static void Describe(engine::Fields<UILoseScreen>& f);

private:
    engine::Ref<engine::Animator> _animator;
};
