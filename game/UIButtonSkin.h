#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Reflect.h"
#include "game/UIElement.h"

/// The skin button: bounces when pressed.
class UIButtonSkin : public UIElement {
public:
    /// Finds the animator on its own object.
    void OnCreate() override;
    /// The button: plays its bounce and a medium haptic.
    void OnBtnClick();

    /// Bindable methods by their code names.
    static void Describe(engine::Fields<UIButtonSkin>& f);

private:
    engine::Ref<engine::Animator> m_animator;
};
