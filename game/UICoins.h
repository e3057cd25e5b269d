#pragma once

#include "engine/core/ContextRef.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Text.h"
#include "game/UIElement.h"

/// The coin counter: the saved balance, in plain digits while they fit its pill, abbreviated beyond.
class UICoins : public UIElement {
public:
    /// The coin counter of the game scene, set on creation.
    static engine::ContextRef<UICoins> Instance;

    /// Shows the counter with the balance as saved now.
    void Show() override;
    /// Writes the saved balance into the counter's text.
    void UpdateText();

    /// Registers as the Instance.
    void OnCreate() override;

    /// Fields by their code names.
    static void Describe(engine::Fields<UICoins>& f);

private:
    engine::Ref<engine::Text> _textCoinsCnt;
};
