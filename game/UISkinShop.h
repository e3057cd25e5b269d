#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/SelectionGroupScrollRect.h"
#include "game/UIElement.h"
#include "game/UISkinCard.h"

/// The skins shop over the start screen: a strip of skin cards that scrolls sideways, a big picture of the
/// card in focus, and one button that buys it. A tap on a card focuses it; a skin the player owns is put to
/// use at once, one on sale waits for the buy button, which stays grey while the balance is short.
class UISkinShop : public UIElement {
public:
    /// The skins button: shows the shop with the skin in use in focus.
    void Open();
    /// The close button.
    void Close();
    /// The buy button: buys the skin in focus and puts it to use, if the saved balance covers it.
    void Buy();

    /// Fields and bindable methods by their code names.
    static void Describe(engine::Fields<UISkinShop>& f);

private:
    void InitializeKit();
    void OnCardFocused(int index);
    void Refresh();
    void ScrollTo(int index);

    std::vector<engine::Ref<UISkinCard>> _cards;
    engine::Ref<SelectionGroupScrollRect> _scroll;
    engine::Ref<engine::Image> _previewDeck;
    engine::Ref<engine::Image> _previewTrim;
    engine::Ref<engine::Image> _previewSuit;
    engine::Ref<engine::Text> _textPreviewName;
    engine::Ref<engine::Button> _buyButton;
    engine::Ref<engine::SceneObject> _objBuy;
    engine::Ref<engine::Text> _textBuyPrice;
    engine::Ref<engine::SceneObject> _objTooDear;
    engine::Ref<engine::Text> _textTooDearPrice;
    engine::Ref<engine::SceneObject> _objInUse;
    int _focused = 0;
    bool _kitReady = false;
    bool _opening = false;
};
