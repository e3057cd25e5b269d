/*
 * Draws one skin of the shop's strip on request and passes its tap on; the card stores neither
 * price nor ownership, so the caller works out the look and calls Show again after a change.
 */
#include "game/UISkinCard.h"

#include <string>

#include "game/SkinCatalog.h"

void UISkinCard::Describe(engine::Fields<UISkinCard>& f) {
    f.Base<SelectionButton>();
    f.RequiredField("_pictureDeck", &UISkinCard::_pictureDeck);
    f.RequiredField("_pictureTrim", &UISkinCard::_pictureTrim);
    f.RequiredField("_pictureSuit", &UISkinCard::_pictureSuit);
    f.RequiredField("_textName", &UISkinCard::_textName);
    f.RequiredField("_objLocked", &UISkinCard::_objLocked);
    f.RequiredField("_textPrice", &UISkinCard::_textPrice);
    f.RequiredField("_objTooDear", &UISkinCard::_objTooDear);
    f.RequiredField("_textPriceTooDear", &UISkinCard::_textPriceTooDear);
    f.RequiredField("_objOwned", &UISkinCard::_objOwned);
    f.RequiredField("_objSelected", &UISkinCard::_objSelected);
}

void UISkinCard::Show(const SkinData& skin, SkinCardLook look) {
    _pictureDeck->SetColor(skin._deckColor);
    _pictureTrim->SetColor(skin._trimColor);
    _pictureSuit->SetColor(skin._suitColor);
    _textName->SetText(skin._name);
    // The two price labels both get the number whatever the look, so neither is left with the
    // price of an earlier skin.
    _textPrice->SetText(std::to_string(skin._price));
    _textPriceTooDear->SetText(std::to_string(skin._price));
    _objLocked->SetActive(look == SkinCardLook::Locked);
    _objTooDear->SetActive(look == SkinCardLook::TooDear);
    _objOwned->SetActive(look == SkinCardLook::Owned);
    _objSelected->SetActive(look == SkinCardLook::Selected);
}

void UISkinCard::OnSelected() {
    SelectionButton::OnSelected();
    // The index is the card's place in the strip, given by the shop's InitializeKit; without a
    // listener the tap ends with the base's own work.
    if (SelectionListener()) SelectionListener()(buttonIndex);
}
