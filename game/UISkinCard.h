#pragma once

#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/SelectionButton.h"

struct SkinData;

/// How a skin's card reads: on sale at a price the balance covers, on sale but too dear, bought, or the one
/// in use.
enum class SkinCardLook { Locked, TooDear, Owned, Selected };

/// One skin of the shop's strip: a small picture in the skin's colours, its name and its look. A tap focuses
/// it (the selection kit's tap) and tells the shop; a drag scrolls the strip.
class UISkinCard : public SelectionButton {
public:
    /// Paints the picture, writes the name and the price, and shows exactly one look.
    void Show(const SkinData& skin, SkinCardLook look);
    /// Deselects the rest of the strip, then tells the shop which card it is.
    void OnSelected() override;

    /// Fields by their code names.
    static void Describe(engine::Fields<UISkinCard>& f);

private:
    engine::Ref<engine::Image> _pictureDeck;
    engine::Ref<engine::Image> _pictureTrim;
    engine::Ref<engine::Image> _pictureSuit;
    engine::Ref<engine::Text> _textName;
    engine::Ref<engine::SceneObject> _objLocked;
    engine::Ref<engine::Text> _textPrice;
    engine::Ref<engine::SceneObject> _objTooDear;
    engine::Ref<engine::Text> _textPriceTooDear;
    engine::Ref<engine::SceneObject> _objOwned;
    engine::Ref<engine::SceneObject> _objSelected;
};
