/*
 * Checks the skin catalogue, skin shop and speed upgrade data of a loaded file and reports values
 * the game's own code does not guard against. RegisterShopDataRules hands CheckShopData to the
 * engine's data rules. That function first looks for the catalogue, then visits every object and
 * passes its components to the matching check. The checks only read the data and write to one
 * shared DataReport, so one fault does not stop the others from being reported.
 */
#include "game/ShopDataRules.h"

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/data/DataRules.h"
#include "game/DataReport.h"
#include "game/SkinCatalog.h"
#include "game/SpeedUpgrade.h"
#include "game/UISkinCard.h"
#include "game/UISkinShop.h"
#include "game/UIUpgrade.h"

namespace {

// Everybody owns the first skin, and a damaged save falls back to it, so it must be there and be free; each
// further skin is one bit of the saved ownership.
void CheckCatalog(const engine::FileObject& at, const SkinCatalog& catalog, DataReport& r) {
    // The value is looked up by its described name, so renaming it in SkinCatalog::Describe means
    // changing the string here too.
    const auto& skins = DescribedValue<std::vector<SkinData>>(catalog, "_skins");
    if (skins.empty()) {
        r.Field(at, catalog, "_skins", "no skin, and the game always rides one");
        return;
    }
    // SkinCatalog::IsOwned is false for any index from kMaxSkins on, so a skin past the limit
    // could never be selected.
    if (skins.size() > static_cast<size_t>(SkinCatalog::kMaxSkins))
        r.Field(at, catalog, "_skins",
                std::to_string(skins.size()) + " skins, more than the " +
                    std::to_string(SkinCatalog::kMaxSkins) + " the saved progress can hold");
    if (skins.front()._price != 0)
        r.Field(at, catalog, "_skins",
                "the first skin is everybody's and must cost 0, not " + std::to_string(skins.front()._price));
    // Buy subtracts the price from the coins, so a price of -5 would pay the player 5. A negative
    // first price is reported twice, here and by the test above.
    for (size_t i = 0; i < skins.size(); ++i)
        if (skins[i]._price < 0)
            r.Field(at, catalog, "_skins",
                    "skin " + std::to_string(i) + " costs " + std::to_string(skins[i]._price) +
                        ", and a price is never negative");
}

// The shop shows skin i on card i.
void CheckShop(const engine::FileObject& at, const UISkinShop& shop, const SkinCatalog* catalog,
               DataReport& r) {
    if (!catalog) {
        r.Field(at, shop, "_cards", "no skin catalogue in the same scene");
        return;
    }
    const auto& cards = DescribedValue<std::vector<engine::Ref<UISkinCard>>>(shop, "_cards");
    const auto& skins = DescribedValue<std::vector<SkinData>>(*catalog, "_skins");
    // A difference either way is a fault: 5 cards for 6 skins leave one skin without a card, and 7
    // cards leave one card without a skin.
    if (cards.size() != skins.size())
        r.Field(at, shop, "_cards",
                std::to_string(cards.size()) + " cards for " + std::to_string(skins.size()) + " skins");
}

// Zero passes both tests; only negative values are reported.
void CheckSpeedUpgrade(const engine::FileObject& at, const SpeedUpgrade& upgrade, DataReport& r) {
    if (upgrade.PaceStep() < 0)
        r.Field(at, upgrade, "_paceStep",
                "a negative step would slow the scooter down for every level bought");
    if (upgrade.MaxLevels() < 0) r.Field(at, upgrade, "_maxLevels", "negative");
}

// A level on sale beyond the limit would take the coins and change nothing.
void CheckUpgradeOffer(const engine::FileObject& at, const UIUpgrade& offer, DataReport& r) {
    const SpeedUpgrade* upgrade = DescribedValue<engine::Ref<SpeedUpgrade>>(offer, "_speedUpgrade").Get();
    if (!upgrade) return;  // reported as a required reference
    const auto& prices = DescribedValue<std::vector<int>>(offer, "_listPrices");
    // The signed cast keeps a negative limit negative in the comparison. With a limit of 3, a list
    // of 5 prices is reported, while 3 or fewer pass.
    if (static_cast<int64_t>(prices.size()) > upgrade->MaxLevels())
        r.Field(at, offer, "_listPrices",
                std::to_string(prices.size()) + " levels on sale, but only " +
                    std::to_string(upgrade->MaxLevels()) + " raise the pace");
}

}  // namespace

void CheckShopData(const engine::LoadedFile& file, engine::ErrorSink& errors) {
    const std::vector<engine::FileObject> objects = engine::FileObjects(file);
    const SkinCatalog* catalog = nullptr;
    // This needs a pass of its own because a shop may come before the catalogue in the file. If
    // several objects have a catalogue, the last one is compared with the shops.
    for (const engine::FileObject& at : objects)
        if (const auto* c = at.object->GetComponent<SkinCatalog>()) catalog = c;
    DataReport r(file, errors);
    for (const engine::FileObject& at : objects) {
        for (const auto* c : at.object->GetComponents<SkinCatalog>())
            CheckCatalog(at, *c, r);
        for (const auto* c : at.object->GetComponents<UISkinShop>())
            CheckShop(at, *c, catalog, r);
        for (const auto* c : at.object->GetComponents<SpeedUpgrade>())
            CheckSpeedUpgrade(at, *c, r);
        for (const auto* c : at.object->GetComponents<UIUpgrade>())
            CheckUpgradeOffer(at, *c, r);
    }
}

void RegisterShopDataRules() {
    // A static local is initialised only on the first call, so the rule is added once however
    // often this runs.
    static const bool registered = [] {
        engine::DataRules::Add(CheckShopData);
        return true;
    }();
    (void)registered;
}
