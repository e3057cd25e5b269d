/*
 * Plays a platform's effects on request until the UI state leaves the reward count. OnStart
 * subscribes to the state changes, and the handler clears a flag that OnActivate checks first.
 * OnEdit separately passes the number to the label.
 */
#include "game/Mechanics/FinishMultiplier/Multiplier.h"

#include "game/UIManager.h"

namespace Custom::Scripts::Mechanics::FinishMultiplier {

void Multiplier::Describe(engine::Fields<Multiplier>& f) {
    f.Field("_value", &Multiplier::_value);
    f.Field("_widget", &Multiplier::_widget);
    f.Field("_personPosition", &Multiplier::_personPosition);
    f.Field("_onActivateAnimation", &Multiplier::_onActivateAnimation);
    f.Field("_onActivateVfx", &Multiplier::_onActivateVfx);
}

void Multiplier::OnStart() {
    _trash.Retain(UIManager::Instance->SubscribeOnStateChanged(
        [this](UIState newState, UIState oldState) { OnUiStateChanged(newState, oldState); }));
}

void Multiplier::OnDestroy() {
    _trash.Dispose();
}

void Multiplier::OnEdit() {
    _widget->UpdateWidget(_value);
}

// Nothing sets the flag back to true, so the platform stays off for the rest of its life.
void Multiplier::OnUiStateChanged(UIState, UIState oldState) {
    // Leaving the reward count means the last rider has gone: no platform plays after that.
    if (oldState == UIState::RewardCount) _canBeActivated = false;
}

void Multiplier::OnActivate() {
    if (!_canBeActivated) return;
    _onActivateAnimation->Play();
    _onActivateVfx->Play();
}

}  // namespace Custom::Scripts::Mechanics::FinishMultiplier
