#include "game/SkinCatalog.h"

#include "game/Core/PlayerDataManager.h"
#include "game/GameTrace.h"

using Game::Scripts::Core::PlayerDataManager;

namespace {
const engine::RefOrigin kInstanceOrigin{"SkinCatalog", "Instance"};
}  // namespace

engine::ContextRef<SkinCatalog> SkinCatalog::Instance{kInstanceOrigin};

void SkinData::Describe(engine::Fields<SkinData>& f) {
    f.Field("_name", &SkinData::_name);
    f.Field("_price", &SkinData::_price);
    f.Field("_deckColor", &SkinData::_deckColor);
    f.Field("_trimColor", &SkinData::_trimColor);
    f.Field("_suitColor", &SkinData::_suitColor);
}

void SkinCatalog::Describe(engine::Fields<SkinCatalog>& f) {
    f.Field("_skins", &SkinCatalog::_skins);
}

void SkinCatalog::OnCreate() {
    Instance = this;
}

Custom::Scripts::Core::ActionDisposable SkinCatalog::SubscribeOnSkinChanged(
    std::function<void(const SkinData&)> handler) {
    return OnSkinChanged.Subscribe(std::move(handler));
}

int32_t SkinCatalog::OwnedBits() const {
    const int32_t stored = PlayerDataManager::Instance->SkinsOwned();
    // The game never stores the sign bit, so a negative value is a damaged save: only the free skin is
    // certain. Bits past the catalogue (skins taken off sale) are simply not read.
    return (stored < 0 ? 0 : stored) | 1;
}

bool SkinCatalog::IsOwned(int index) const {
    if (index < 0 || index >= Count() || index >= kMaxSkins) return false;
    return ((OwnedBits() >> index) & 1) != 0;
}

int SkinCatalog::SelectedIndex() const {
    const int32_t stored = PlayerDataManager::Instance->SkinSelected();
    // A damaged or unknown choice, or one the player does not own, rides the free skin.
    return IsOwned(stored) ? stored : 0;
}

bool SkinCatalog::CanAfford(int index) const {
    return PlayerDataManager::Instance->Coins() >= Skin(index)._price;
}

bool SkinCatalog::Buy(int index) {
    if (index < 0 || index >= Count() || IsOwned(index)) return false;
    // The balance is read again here, so a card drawn before the coins changed cannot overspend.
    if (!CanAfford(index)) return false;
    PlayerDataManager& data = *PlayerDataManager::Instance;
    data.SetCoins(data.Coins() - Skin(index)._price);
    data.SetSkinsOwned(OwnedBits() | (int32_t{1} << index));
    GameTrace::SkinBought(index, Skin(index)._name, Skin(index)._price, data.Coins());
    Select(index);
    return true;
}

bool SkinCatalog::Select(int index) {
    if (!IsOwned(index)) return false;
    PlayerDataManager::Instance->SetSkinSelected(index);
    GameTrace::SkinSelected(index, Skin(index)._name);
    OnSkinChanged.Raise(Skin(index));
    return true;
}
