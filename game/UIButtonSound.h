#pragma once

#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/core/SceneObject.h"
#include "game/UIElement.h"

/// The sound switch beside the haptics one: shows its "on" image while sound is on, and turns the music and
/// effects on or off at once.
class UIButtonSound : public UIElement {
public:
    /// Shows the saved switch.
    void OnStart() override;
    /// Shows the saved switch and hands it to the sound service.
    void UpdateSound();
    /// The button: flips the saved switch.
    void OnClickBtn();

    /// Fields and bindable methods by their code names.
    static void Describe(engine::Fields<UIButtonSound>& f);

private:
    engine::Ref<engine::SceneObject> _soundOnImage;
};
