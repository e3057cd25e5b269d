#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ContextRef.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "game/Core/ActionDisposable.h"
#include "game/Core/Event.h"

/// One look of the scooter and its driver, and what it costs.
struct SkinData {
    /// Shown on its card.
    std::string _name;
    /// Coins it costs; the first skin of the catalogue is everybody's and costs nothing.
    int32_t _price = 0;
    /// The deck and nose of the scooter.
    engine::Color _deckColor;
    /// The fork, handlebar and fender.
    engine::Color _trimColor;
    /// The driver's suit.
    engine::Color _suitColor;

    /// Fields by their code names.
    static void Describe(engine::Fields<SkinData>& f);
};

/// The skins on sale and which of them the player owns and rides. Ownership and the choice live in the saved
/// progress; whatever is stored there, the player always owns the first skin and rides one they own.
class SkinCatalog : public engine::Component {
public:
    /// The catalogue of the game scene, set on creation.
    static engine::ContextRef<SkinCatalog> Instance;
    /// The saved ownership is one bit per skin of a 32-bit integer whose sign bit is never used.
    static constexpr int kMaxSkins = 31;

    /// Number of skins on sale.
    int Count() const { return static_cast<int>(_skins.size()); }
    /// The skin at `index` (0 to Count() - 1).
    const SkinData& Skin(int index) const { return _skins[static_cast<size_t>(index)]; }
    /// True when the player owns the skin at `index`; the first skin always.
    bool IsOwned(int index) const;
    /// The skin in use: the saved one when it is a skin the player owns, else the first.
    int SelectedIndex() const;
    /// True when the saved balance covers the skin at `index`.
    bool CanAfford(int index) const;
    /// Spends the price of a skin not owned yet, keeps it and rides it. False (and nothing changes) when it
    /// is owned already or the balance is short.
    bool Buy(int index);
    /// Rides a skin the player owns. False (and nothing changes) for a skin not owned.
    bool Select(int index);

    /// Calls `handler(skin)` whenever the skin in use changes.
    Custom::Scripts::Core::ActionDisposable SubscribeOnSkinChanged(
        std::function<void(const SkinData&)> handler);

    /// Registers as the Instance.
    void OnCreate() override;

    /// Fields by their code names.
    static void Describe(engine::Fields<SkinCatalog>& f);

private:
    int32_t OwnedBits() const;

    std::vector<SkinData> _skins;
    Custom::Scripts::Core::Event<const SkinData&> OnSkinChanged;
};
