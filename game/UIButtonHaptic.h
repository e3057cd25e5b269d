#pragma once

#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/core/SceneObject.h"
#include "game/UIElement.h"

/// The haptics switch: shows its "on" image while haptics are on, and gives a taste of them when they are.
class UIButtonHaptic : public UIElement {
public:
    /// Shows the saved switch.
    void OnStart() override;
    /// Shows the saved switch; plays a medium haptic when it is on.
    void UpdateHaptic();
    /// The button: flips the saved switch.
    void OnClickBtn();

    /// Fields and bindable methods by their code names.
    static void Describe(engine::Fields<UIButtonHaptic>& f);

private:
    engine::Ref<engine::SceneObject> _hapticOnImage;
};
