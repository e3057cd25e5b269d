#pragma once

#include "engine/core/Component.h"

/// The base of every screen and widget the state machine shows and hides.
class UIElement : public engine::Component {
public:
    /// Makes the element visible (its object active); overrides call this first.
    virtual void Show();
    /// Hides the element (its object inactive).
    virtual void Hide();
};
