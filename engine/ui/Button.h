#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/ui/PointerHandlers.h"

namespace engine {

class Graphic;

/// A tappable UI control. A press that begins on it and ends over it clicks it, if it is interactable
/// (its own flag and every canvas group above it). A click calls the methods bound in the scene data by
/// name, then the callbacks added by code. Its target graphic (by default the image or text on its own
/// object) is tinted by its state: normal, pressed or disabled.
class Button : public Component, public PointerDownHandler, public PointerUpHandler {
public:
    /// Editor-set fields: _interactable, _targetGraphic, _normalColor, _pressedColor, _disabledColor,
    /// _onClick, _clickSound.
    static void Describe(Fields<Button>& f);

    /// The button's own interactable flag.
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable);
    /// True when it can be clicked now: its flag, its object live, and no canvas group above forbids it.
    bool IsInteractable() const;
    /// True while a press that began on it is held.
    bool IsPressed() const { return _pressed; }

    /// Adds a click callback.
    void AddOnClickListener(std::function<void()> listener) { _listeners.push_back(std::move(listener)); }
    /// Clicks it: the bound methods, then the callbacks (whatever its state; the UI system checks that).
    void Click();

    /// Marks it pressed, if interactable.
    void OnPointerDown(const PointerEventData& event) override;
    /// Ends the pressed look.
    void OnPointerUp(const PointerEventData& event) override;
    /// A button switched off mid-press never hears the release: it forgets the press.
    void OnDisable() override { _pressed = false; }

    /// The graphic it tints: the editor-set one, else the first image or text on its object.
    Graphic* TargetGraphic() const;
    /// Whether the canvas groups above allow interaction (the UI system's layout pass).
    void SetGroupsAllowInteraction(bool allowed) { _groupsAllow = allowed; }
    /// Puts the tint of its current state on its target graphic.
    void ApplyTint();

private:
    bool _interactable = true;
    Ref<Graphic> _targetGraphic;
    Color _normalColor{1, 1, 1, 1};
    Color _pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color _disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    std::vector<MethodBinding> _onClick;
    std::string _clickSound;  // the bank's sound a click plays; empty: none
    std::vector<std::function<void()>> _listeners;
    bool _pressed = false;
    bool _groupsAllow = true;
};

}  // namespace engine
