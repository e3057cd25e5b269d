/*
 * Keeps the player's progress as integers in the engine's preferences store, one key per value,
 * and publishes the component through a static reference that is set on creation. Getters supply
 * the value for a key that was never written, so a first run needs no setup step. Setters do no
 * range checks, and the level number alone is clamped, on reading.
 */
#include "game/Core/PlayerDataManager.h"

#include <algorithm>

#include "engine/platform/Services.h"

namespace Game::Scripts::Core {
namespace {
// Stands ahead of Instance because objects in one source file are initialised in order of
// definition, and Instance is constructed from this.
const engine::RefOrigin kInstanceOrigin{"PlayerDataManager", "Instance"};
}  // namespace

engine::ContextRef<PlayerDataManager> PlayerDataManager::Instance{kInstanceOrigin};

void PlayerDataManager::OnCreate() {
    Instance = this;
}

int32_t PlayerDataManager::LevelNum() const {
    // The level number indexes the level lists; a negative one would reach before their start.
    return std::max<int32_t>(0, engine::Services::Prefs().GetInt(kLevelKey, 0));
}

void PlayerDataManager::SetLevelNum(int32_t value) {
    engine::Services::Prefs().SetInt(kLevelKey, value);
}

int32_t PlayerDataManager::Coins() const {
    return engine::Services::Prefs().GetInt(kCoinsKey, 0);
}

void PlayerDataManager::SetCoins(int32_t value) {
    engine::Services::Prefs().SetInt(kCoinsKey, value);
}

bool PlayerDataManager::HapticEnabled() const {
    return engine::Services::Prefs().GetInt(kHapticEnabledKey, 1) == 1;
}

void PlayerDataManager::SetHapticEnabled(bool value) {
    engine::Services::Prefs().SetInt(kHapticEnabledKey, value ? 1 : 0);
}

bool PlayerDataManager::SoundEnabled() const {
    return engine::Services::Prefs().GetInt(kSoundEnabledKey, 1) == 1;
}

void PlayerDataManager::SetSoundEnabled(bool value) {
    engine::Services::Prefs().SetInt(kSoundEnabledKey, value ? 1 : 0);
}

int32_t PlayerDataManager::UpgradeElement() const {
    return engine::Services::Prefs().GetInt(kUpgradeElementKey, 0);
}

void PlayerDataManager::SetUpgradeElement(int32_t value) {
    engine::Services::Prefs().SetInt(kUpgradeElementKey, value);
}

int32_t PlayerDataManager::SkinsOwned() const {
    // The default 1 sets bit 0, the same place SkinSelected falls back to, so with an empty store
    // the selected skin is also an owned one.
    return engine::Services::Prefs().GetInt(kSkinsOwnedKey, 1);
}

void PlayerDataManager::SetSkinsOwned(int32_t value) {
    engine::Services::Prefs().SetInt(kSkinsOwnedKey, value);
}

int32_t PlayerDataManager::SkinSelected() const {
    return engine::Services::Prefs().GetInt(kSkinSelectedKey, 0);
}

void PlayerDataManager::SetSkinSelected(int32_t value) {
    engine::Services::Prefs().SetInt(kSkinSelectedKey, value);
}

}  // namespace Game::Scripts::Core
