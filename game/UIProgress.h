#pragma once

#include "engine/core/ContextRef.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Slider.h"
#include "game/UIElement.h"

/// The level progress bar. The level pushes the scooter's progress fraction every frame; the bar follows
/// it after all per-frame updates, easing in when the target jumps far ahead and snapping otherwise.
class UIProgress : public UIElement {
public:
    /// The progress bar of the game scene, set on creation.
    static engine::ContextRef<UIProgress> Instance;

    /// Shows the bar empty.
    void Show() override;
    /// Sets the value the bar moves towards (0 at the start, 1 at the finish line, beyond after it).
    void UpdateProg(float val);
    /// The value the bar moves towards.
    float NeedVal() const { return _needVal; }

    /// Registers as the Instance.
    void OnCreate() override;
    /// The smoothing step.
    void OnLateUpdate() override;

    /// Fields by their code names.
    static void Describe(engine::Fields<UIProgress>& f);

private:
    engine::Ref<engine::Slider> _slider;
    float _needVal = 0;
};
