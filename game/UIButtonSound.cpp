/*
 * Keeps the button's image and the audio service in step with the saved sound switch. A click
 * saves the flipped value first, because UpdateSound reads the switch back from the saved data
 * rather than taking it as an argument.
 */
#include "game/UIButtonSound.h"

#include "engine/platform/Services.h"
#include "game/Core/PlayerDataManager.h"

using Game::Scripts::Core::PlayerDataManager;

void UIButtonSound::Describe(engine::Fields<UIButtonSound>& f) {
    f.Field("_soundOnImage", &UIButtonSound::_soundOnImage);
    f.Method("OnClickBtn", &UIButtonSound::OnClickBtn);
}

void UIButtonSound::OnStart() {
    UpdateSound();
}

void UIButtonSound::UpdateSound() {
    const bool enabled = PlayerDataManager::Instance->SoundEnabled();
    _soundOnImage->SetActive(enabled);
    engine::Services::Audio().SetEnabled(enabled);
}

void UIButtonSound::OnClickBtn() {
    PlayerDataManager& data = *PlayerDataManager::Instance;
    data.SetSoundEnabled(!data.SoundEnabled());
    UpdateSound();
}
