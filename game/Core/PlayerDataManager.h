#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/ContextRef.h"
#include "engine/core/Object.h"

namespace Game::Scripts::Core {

/// The only way to the player's saved progress. Holds no copy: every read asks the store and every
/// write goes to it at once, so all readers see a write immediately.
class PlayerDataManager : public engine::Component {
public:
    /// The progress of the game scene, set on creation.
    static engine::ContextRef<PlayerDataManager> Instance;

    /// Store keys.
    static constexpr const char* kLevelKey = "Level";
    static constexpr const char* kCoinsKey = "Coins";
    static constexpr const char* kHapticEnabledKey = "HapticEnabled";
    static constexpr const char* kUpgradeElementKey = "UpgradeElement";
    static constexpr const char* kSoundEnabledKey = "SoundEnabled";
    static constexpr const char* kSkinsOwnedKey = "SkinsOwned";
    static constexpr const char* kSkinSelectedKey = "SkinSelected";

    /// Levels completed so far, which is also the 0-based number of the level to play next. A negative
    /// stored number (a damaged save) reads as 0.
    int32_t LevelNum() const;
    void SetLevelNum(int32_t value);
    /// Coin balance.
    int32_t Coins() const;
    void SetCoins(int32_t value);
    /// Haptics switch: on exactly when the stored value is 1; on when nothing is stored.
    bool HapticEnabled() const;
    void SetHapticEnabled(bool value);
    /// Sound switch (music and effects): on exactly when the stored value is 1; on when nothing is stored.
    bool SoundEnabled() const;
    void SetSoundEnabled(bool value);
    /// Upgrades bought.
    int32_t UpgradeElement() const;
    void SetUpgradeElement(int32_t value);
    /// Skins bought, one bit per place in the skin catalogue; 1 (the first skin only) when nothing is
    /// stored. Returned as stored: the catalogue decides what a damaged value means.
    int32_t SkinsOwned() const;
    void SetSkinsOwned(int32_t value);
    /// The skin in use, by its place in the skin catalogue; 0 when nothing is stored. Returned as stored.
    int32_t SkinSelected() const;
    void SetSkinSelected(int32_t value);

    /// Registers as the Instance.
    void OnCreate() override;
};

}  // namespace Game::Scripts::Core
