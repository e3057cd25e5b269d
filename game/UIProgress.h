#pragma once

#include "engine/core/Object.h"
#include "game/UIElement.h"

/// The level progress bar. The level pushes the scooter's progress fraction every frame.
class UIProgress : public UIElement {
public:
    /// The progress bar of the game scene, set on creation.
    static engine::Ref<UIProgress> Instance;

    /// Sets the value the bar moves towards (0 at the start, 1 at the finish line, beyond after it).
    void UpdateProg(float val);
    /// The value the bar moves towards.
    float NeedVal() const { return _needVal; }

    /// Registers as the Instance.
    void OnCreate() override;

private:
    float _needVal = 0;
};
