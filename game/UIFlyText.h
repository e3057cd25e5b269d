#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/ContextRef.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "game/UIElement.h"

/// A text that flies up when played (scene bindings play it); hidden until then.
class UIFlyText : public UIElement {
public:
    /// The fly text of the game scene, set on creation.
    static engine::ContextRef<UIFlyText> Instance;

    /// Shows the widget with its fly text hidden.
    void Show() override;
    /// Makes the fly text visible and plays its flight from the beginning.
    void Play();

    /// Registers as the Instance.
    void OnCreate() override;

    /// Fields and bindable methods by their code names.
    static void Describe(engine::Fields<UIFlyText>& f);

private:
    engine::Ref<engine::Animator> _animator;
};
