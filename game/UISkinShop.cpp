/*
 * Runs the skins shop as a cycle of focus, act and redraw. Open sets the cards up once, then
 * focuses and scrolls to the skin in use. Later taps reach OnCardFocused through each card's
 * listener, and Buy acts on the focus they left. A tap or a completed purchase ends in Refresh,
 * which derives the looks afresh from SkinCatalog, so little beyond the focus is remembered here.
 * A position in _cards doubles as the skin's index in the catalog.
 */
#include "game/UISkinShop.h"

#include <algorithm>
#include <string>

#include "engine/core/Node.h"
#include "engine/platform/Services.h"
#include "engine/ui/RectTransform.h"
#include "game/SkinCatalog.h"
#include "game/UICoins.h"

void UISkinShop::Describe(engine::Fields<UISkinShop>& f) {
    f.Field("_cards", &UISkinShop::_cards);
    f.RequiredField("_scroll", &UISkinShop::_scroll);
    f.RequiredField("_previewDeck", &UISkinShop::_previewDeck);
    f.RequiredField("_previewTrim", &UISkinShop::_previewTrim);
    f.RequiredField("_previewSuit", &UISkinShop::_previewSuit);
    f.RequiredField("_textPreviewName", &UISkinShop::_textPreviewName);
    f.RequiredField("_buyButton", &UISkinShop::_buyButton);
    f.RequiredField("_objBuy", &UISkinShop::_objBuy);
    f.RequiredField("_textBuyPrice", &UISkinShop::_textBuyPrice);
    f.RequiredField("_objTooDear", &UISkinShop::_objTooDear);
    f.RequiredField("_textTooDearPrice", &UISkinShop::_textTooDearPrice);
    f.RequiredField("_objInUse", &UISkinShop::_objInUse);
    f.Method("Open", &UISkinShop::Open);
    f.Method("Close", &UISkinShop::Close);
    f.Method("Buy", &UISkinShop::Buy);
}

void UISkinShop::Open() {
    Show();
    // The cards take their rest size when they first turn active, which is now.
    if (!_kitReady) InitializeKit();
    const int inUse = SkinCatalog::Instance->SelectedIndex();
    // While this is set, a selection that comes back through OnCardFocused only records the focus:
    // opening the shop plays no tap sound and leaves the redraw to the single Refresh below.
    _opening = true;
    _cards[static_cast<size_t>(inUse)]->Select();
    _opening = false;
    _focused = inUse;
    ScrollTo(inUse);
    Refresh();
}

void UISkinShop::Close() {
    Hide();
}

void UISkinShop::InitializeKit() {
    _kitReady = true;
    const std::vector<engine::Ref<SelectionButton>> group(_cards.begin(), _cards.end());
    for (size_t i = 0; i < _cards.size(); ++i) {
        UISkinCard& card = *_cards[i];
        // The listener hands this number back as a skin index, so the cards must stand in catalog
        // order.
        card.buttonIndex = static_cast<int>(i);
        card.Initialize(group);
        engine::Ref<UISkinShop> me(this);
        card.SetSelectionListener([me](int index) { me->OnCardFocused(index); });
    }
    _scroll->Initialize();
}

void UISkinShop::OnCardFocused(int index) {
    SkinCatalog& catalog = *SkinCatalog::Instance;
    _focused = index;
    if (_opening) return;
    engine::Services::Audio().Play("button");
    // An owned skin needs no second step: the tap puts it to use.
    if (catalog.IsOwned(index) && catalog.SelectedIndex() != index) catalog.Select(index);
    Refresh();
}

void UISkinShop::Buy() {
    SkinCatalog& catalog = *SkinCatalog::Instance;
    // A refused purchase leaves the coin counter, the sound and the looks untouched.
    if (!catalog.Buy(_focused)) return;
    UICoins::Instance->UpdateText();
    engine::Services::Audio().Play("skin_bought");
    Refresh();
}

void UISkinShop::Refresh() {
    const SkinCatalog& catalog = *SkinCatalog::Instance;
    const int inUse = catalog.SelectedIndex();
    // The data check holds one card per skin.
    for (int i = 0; i < catalog.Count(); ++i) {
        // The order of the tests matters: the skin in use comes first, and ownership comes before
        // the balance, so a skin already bought never reads as on sale however many coins there
        // are.
        const SkinCardLook look = i == inUse             ? SkinCardLook::Selected
                                  : catalog.IsOwned(i)   ? SkinCardLook::Owned
                                  : catalog.CanAfford(i) ? SkinCardLook::Locked
                                                         : SkinCardLook::TooDear;
        _cards[static_cast<size_t>(i)]->Show(catalog.Skin(i), look);
    }
    const SkinData& focused = catalog.Skin(_focused);
    _previewDeck->SetColor(focused._deckColor);
    _previewTrim->SetColor(focused._trimColor);
    _previewSuit->SetColor(focused._suitColor);
    _textPreviewName->SetText(focused._name);
    // Exactly one of the three objects below is on. An owned skin in focus counts as in use,
    // because tapping it has already selected it; an unowned one the balance cannot cover shows as
    // too dear and disables the button.
    const bool owned = catalog.IsOwned(_focused);
    const bool affordable = !owned && catalog.CanAfford(_focused);
    _objInUse->SetActive(owned);
    _objBuy->SetActive(affordable);
    _objTooDear->SetActive(!owned && !affordable);
    _textBuyPrice->SetText(std::to_string(focused._price));
    _textTooDearPrice->SetText(std::to_string(focused._price));
    _buyButton->SetInteractable(affordable);
}

void UISkinShop::ScrollTo(int index) {
    // The strip's left edge meets the window's at the highest x; from there, bring the card's middle to the
    // window's middle as far as the borders allow.
    const SelectionGroupScrollRect& scroll = *_scroll;
    const float cardX = _cards[static_cast<size_t>(index)]
                            ->Owner()
                            .GetComponent<engine::RectTransform>()
                            ->AnchoredPosition()
                            .x;
    // With a window 400 wide and borders at 0 and -600, a card at 500 gives 0 - (500 - 200) =
    // -300, which centres it; a card at 100 gives 100, held back to 0. When the borders cross, the
    // minimum wins.
    const float window = scroll.viewport->Size().x;
    // Not std::clamp: a strip narrower than its window has its borders crossed.
    const float x =
        std::max(std::min(scroll.MaxScrollCoordX() - (cardX - window * 0.5f), scroll.MaxScrollCoordX()),
                 scroll.MinScrollCoordX());
    scroll.content->GetNode().SetLocalPosition({x, 0.0f, 0.0f});
}
