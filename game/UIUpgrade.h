#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/SpeedUpgrade.h"
#include "game/UIElement.h"

/// The upgrade offer: the upgrades owned against the maximum, what each level adds to the pace, the price of
/// the next one, and a buy button that spends the coins. Three looks: affordable, too expensive, and
/// everything bought.
class UIUpgrade : public UIElement {
public:
    /// Counts the upgrades on sale.
    void OnCreate() override;
    /// Refreshes the offer, then shows it.
    void Show() override;
    /// The buy button: spends the price and counts one more upgrade, if there is one left and the saved
    /// balance covers it.
    void Upgrade();

    /// Fields and bindable methods by their code names.
    static void Describe(engine::Fields<UIUpgrade>& f);

private:
    void UpdateVisual();
    /// "+5 %" for a step of 0.05; a step of a fraction of a percent keeps one decimal.
    static std::string PaceStepText(float step);
    int32_t CalculateUpgradePrice() const;

    std::vector<int> _listPrices;
    engine::Ref<engine::Button> _button;
    engine::Ref<engine::Text> _textCurUpgrade;
    engine::Ref<engine::SceneObject> _objCanUpgrade;
    engine::Ref<engine::SceneObject> _btnGray;
    engine::Ref<engine::Text> _textPrice;
    engine::Ref<engine::SceneObject> _objMax;
    engine::Ref<SpeedUpgrade> _speedUpgrade;
    engine::Ref<engine::Text> _textPaceStep;
    int32_t _maxUpgrade = 0;
};
