#pragma once

#include <functional>

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerTrigger.h"

class SelectionButton;

/// Press and release reactions for buttons: scale pulses, a light haptic and callbacks, on a fresh pair
/// of pointer triggers. The haptic goes straight to the haptics service: a button's own feel ignores the
/// saved switch.
class ExtensionMethods {
public:
    /// Gives a plain button a press pulse: down shrinks it by `pulseAmplitude` of its rest scale (the
    /// scale now) over half `pulseDuration`, with an optional light haptic and callback; up grows it back.
    static void ApplyBasicAttributes(engine::Button& button, bool playHaptic, float pulseAmplitude,
                                     float pulseDuration, std::function<void()> onPointerDownCallback = {});
    /// Gives a selection button its reactions: down shrinks it by `pressDownscale`, a light haptic when it
    /// is selectable, then `pushCallback`; up calls `releaseCallback`.
    static void ApplySelectionAttributes(SelectionButton& selectionButton, std::function<void()> pushCallback,
                                         std::function<void()> releaseCallback, bool playHaptic,
                                         float pressDownscale, float pulseDuration);
    /// Maps `from` linearly from [fromMin, fromMax] to [toMin, toMax]; an empty source range gives toMin.
    static float Remap(float from, float fromMin, float fromMax, float toMin, float toMax);

    /// Drops the object's pointer triggers and adds a new pair, pointer up first, then pointer down.
    static void ReplacePressTrigger(engine::SceneObject& target, engine::PointerTrigger::Listener onUp,
                                    engine::PointerTrigger::Listener onDown);
};
