/*
 * Flips and shows the saved haptics setting: a click stores the opposite value, then UpdateHaptic
 * reads it back and sets the image from it.
 */
#include "game/UIButtonHaptic.h"

#include "engine/platform/Haptics.h"
#include "game/Core/PlayerDataManager.h"
#include "game/GameManager.h"

using Game::Scripts::Core::PlayerDataManager;

void UIButtonHaptic::Describe(engine::Fields<UIButtonHaptic>& f) {
    f.Field("_hapticOnImage", &UIButtonHaptic::_hapticOnImage);
    f.Method("OnClickBtn", &UIButtonHaptic::OnClickBtn);
}

void UIButtonHaptic::OnStart() {
    UpdateHaptic();
}

void UIButtonHaptic::UpdateHaptic() {
    const bool enabled = PlayerDataManager::Instance->HapticEnabled();
    _hapticOnImage->SetActive(enabled);
    // OnStart comes through here too, so a widget that starts with haptics on plays one without a
    // click.
    if (enabled) GameManager::Instance->PlayHaptic(engine::HapticKind::Medium);
}

void UIButtonHaptic::OnClickBtn() {
    PlayerDataManager& data = *PlayerDataManager::Instance;
    data.SetHapticEnabled(!data.HapticEnabled());
    UpdateHaptic();
}
