/*
 * Sells upgrades one at a time from a price list in which the number already owned is the index of
 * the next price. Show and each purchase go through UpdateVisual, which rereads the saved count
 * and coins, so the offer follows the saved data. OnCreate must run first, since the maximum it
 * counts decides when everything is bought.
 */
#include "game/UIUpgrade.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/platform/Services.h"
#include "game/Core/PlayerDataManager.h"
#include "game/GameTrace.h"
#include "game/UICoins.h"

using Game::Scripts::Core::PlayerDataManager;

void UIUpgrade::Describe(engine::Fields<UIUpgrade>& f) {
    f.Field("_listPrices", &UIUpgrade::_listPrices);
    f.Field("_button", &UIUpgrade::_button);
    f.Field("_textCurUpgrade", &UIUpgrade::_textCurUpgrade);
    f.Field("_objCanUpgrade", &UIUpgrade::_objCanUpgrade);
    f.Field("_btnGray", &UIUpgrade::_btnGray);
    f.Field("_textPrice", &UIUpgrade::_textPrice);
    f.Field("_objMax", &UIUpgrade::_objMax);
    f.RequiredField("_speedUpgrade", &UIUpgrade::_speedUpgrade);
    f.RequiredField("_textPaceStep", &UIUpgrade::_textPaceStep);
    f.Method("Upgrade", &UIUpgrade::Upgrade);
}

void UIUpgrade::OnCreate() {
    _maxUpgrade = static_cast<int32_t>(_listPrices.size());
}

void UIUpgrade::Show() {
    UpdateVisual();
    UIElement::Show();
}

int32_t UIUpgrade::CalculateUpgradePrice() const {
    // Once everything is bought the last price stands; a damaged negative count asks the first price.
    const int32_t owned = PlayerDataManager::Instance->UpgradeElement();
    // With three prices, 0 owned gives index 0, 2 gives 2, 3 or more stays at 2, and -1 gives 0.
    // The list must hold at least one price.
    const int32_t index = owned >= _maxUpgrade ? _maxUpgrade - 1 : std::max(owned, 0);
    return _listPrices[static_cast<size_t>(index)];
}

std::string UIUpgrade::PaceStepText(float step) {
    // Rounds to a tenth of a percent first, so float noise cannot spoil the whole-number test:
    // 0.0504 becomes 5.0 and prints "+5 %", while 0.025 prints "+2.5 %".
    const float percent = std::round(step * 1000.0f) / 10.0f;
    char buf[32];
    if (percent == std::round(percent))
        std::snprintf(buf, sizeof buf, "+%d %%", static_cast<int>(percent));
    else
        std::snprintf(buf, sizeof buf, "+%.1f %%", static_cast<double>(percent));
    return buf;
}

void UIUpgrade::UpdateVisual() {
    const int32_t owned = PlayerDataManager::Instance->UpgradeElement();
    _textPaceStep->SetText(PaceStepText(_speedUpgrade->PaceStep()));
    _textCurUpgrade->SetText(std::to_string(owned) + "/" + std::to_string(_maxUpgrade));
    // A saved count above the list (prices taken out after they were bought) is everything bought too.
    if (owned >= _maxUpgrade) {
        _objMax->SetActive(true);
        _objCanUpgrade->SetActive(false);
        _button->SetInteractable(false);
        return;
    }
    const int32_t price = CalculateUpgradePrice();
    _textPrice->SetText(std::to_string(price));
    // A balance equal to the price is enough, matching the check in Upgrade.
    const bool affordable = PlayerDataManager::Instance->Coins() >= price;
    _btnGray->SetActive(!affordable);
    _objCanUpgrade->SetActive(affordable);
    _button->SetInteractable(affordable);
}

void UIUpgrade::Upgrade() {
    PlayerDataManager& data = *PlayerDataManager::Instance;
    if (data.UpgradeElement() >= _maxUpgrade) return;
    // Taken before the count goes up, because the price depends on it; the same amount is then
    // charged and traced.
    const int32_t price = CalculateUpgradePrice();
    if (data.Coins() < price) return;
    data.SetCoins(data.Coins() - price);
    UICoins::Instance->UpdateText();
    data.SetUpgradeElement(data.UpgradeElement() + 1);
    GameTrace::Upgrade(data.UpgradeElement(), price, data.Coins());
    engine::Services::Audio().Play("upgrade");
    // Comes after both saved values have changed, so the offer shows the next price against the
    // reduced balance.
    UpdateVisual();
}
