/*
 * Wires press and release behaviour onto buttons and offers a linear range mapping. Both Apply
 * methods read the node's current scale, pack it with their settings into two listeners and hand
 * these to ReplacePressTrigger, which swaps out the old triggers. The listeners run long after the
 * call has returned, so they hold copies and Refs, not references to the parameters.
 */
#include "game/ExtensionMethods.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Tween.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Services.h"
#include "engine/ui/PointerDownTrigger.h"
#include "engine/ui/PointerUpTrigger.h"
#include "game/SelectionButton.h"

void ExtensionMethods::ReplacePressTrigger(engine::SceneObject& target, engine::PointerTrigger::Listener onUp,
                                           engine::PointerTrigger::Listener onDown) {
    engine::Scene& scene = target.GetScene();
    // The old triggers go before the new pair is added; the other way round, this loop would find
    // and destroy the new ones too.
    for (engine::PointerTrigger* old : target.GetComponents<engine::PointerTrigger>())
        scene.Destroy(*old);
    target.AddComponent<engine::PointerUpTrigger>().AddListener(std::move(onUp));
    target.AddComponent<engine::PointerDownTrigger>().AddListener(std::move(onDown));
}

void ExtensionMethods::ApplyBasicAttributes(engine::Button& button, bool playHaptic, float pulseAmplitude,
                                            float pulseDuration,
                                            std::function<void()> onPointerDownCallback) {
    engine::Ref<engine::Node> node(button.GetNode());
    // Call this while the button is at rest: a scale read in mid-pulse, say 0.9, would become the
    // size it returns to. Only x is read, so the scale is taken as uniform.
    const float rest = node->LocalScale().x;
    ReplacePressTrigger(
        button.Owner(),
        [node, rest, pulseDuration](const engine::PointerEventData&) {
            engine::tween::Scale(*node, rest, pulseDuration * 0.5f);
        },
        [node, rest, playHaptic, pulseAmplitude, pulseDuration,
         callback = std::move(onPointerDownCallback)](const engine::PointerEventData&) {
            // With rest 1, amplitude 0.1 and duration 0.2, the button shrinks to 0.9 in 0.1
            // seconds, and release takes another 0.1 to return to 1.
            engine::tween::Scale(*node, rest * (1.0f - pulseAmplitude), pulseDuration * 0.5f);
            if (playHaptic) engine::Services::Haptics().Play(engine::HapticKind::Light);
            if (callback) callback();
        });
}

void ExtensionMethods::ApplySelectionAttributes(SelectionButton& selectionButton,
                                                std::function<void()> pushCallback,
                                                std::function<void()> releaseCallback, bool playHaptic,
                                                float pressDownscale, float pulseDuration) {
    engine::Ref<SelectionButton> owner(selectionButton);
    engine::Ref<engine::Node> node(selectionButton.GetNode());
    const float rest = node->LocalScale().x;
    ReplacePressTrigger(
        selectionButton.Owner(),
        [release = std::move(releaseCallback)](const engine::PointerEventData&) {
            // Unlike the basic version, release starts no tween here.
            if (release) release();
        },
        [owner, node, rest, playHaptic, pressDownscale, pulseDuration,
         push = std::move(pushCallback)](const engine::PointerEventData&) {
            engine::tween::Scale(*node, rest * (1.0f - pressDownscale), pulseDuration * 0.5f);
            // Selectability is read at each press, so later changes count, while playHaptic stays
            // as it was passed. The push callback runs in either case.
            if (playHaptic && owner->isSelectable)
                engine::Services::Haptics().Play(engine::HapticKind::Light);
            if (push) push();
        });
}

float ExtensionMethods::Remap(float from, float fromMin, float fromMax, float toMin, float toMax) {
    // Guards the division below. Results are not clamped: from 0..10 to 0..100, 5 gives 50 and 15
    // gives 150.
    if (fromMax == fromMin) return toMin;
    return toMin + (from - fromMin) / (fromMax - fromMin) * (toMax - toMin);
}
