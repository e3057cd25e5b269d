#pragma once

#include "engine/core/Component.h"

namespace engine {

template <class T>
class Fields;

/// Fades and disables a whole UI subtree: its alpha multiplies the colours of everything below it (nested
/// groups multiply), and it can make the buttons below not interactable or let the pointer pass through.
class CanvasGroup : public Component {
public:
    /// Editor-set fields: _alpha, _interactable, _blocksRaycasts.
    static void Describe(Fields<CanvasGroup>& f);

    /// Opacity of the subtree, 0..1.
    float Alpha() const { return _alpha; }
    void SetAlpha(float alpha) { _alpha = alpha; }
    /// False makes every button below not interactable.
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable) { _interactable = interactable; }
    /// False lets the pointer pass through the subtree to what lies under it.
    bool BlocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool blocks) { _blocksRaycasts = blocks; }

private:
    float _alpha = 1.0f;
    bool _interactable = true;
    bool _blocksRaycasts = true;
};

}  // namespace engine
