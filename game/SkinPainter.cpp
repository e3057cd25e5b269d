/*
 * Colours three groups of renderers from the catalogue's skin in use, once on start and again each
 * time the catalogue reports a change. Both ways go through Paint, which also traces the result.
 * OnDestroy ends the subscription.
 */
#include "game/SkinPainter.h"

#include <string>
#include <utility>

#include "engine/core/SceneObject.h"
#include "game/GameTrace.h"
#include "game/SkinCatalog.h"

void SkinPainter::Describe(engine::Fields<SkinPainter>& f) {
    f.Field("_deckRenderers", &SkinPainter::_deckRenderers);
    f.Field("_trimRenderers", &SkinPainter::_trimRenderers);
    f.Field("_suitRenderers", &SkinPainter::_suitRenderers);
}

void SkinPainter::OnStart() {
    SkinCatalog* catalog = SkinCatalog::Instance.Get();
    if (!catalog) return;
    Paint(catalog->Skin(catalog->SelectedIndex()));
    // The handler captures this, so the subscription must not outlive the painter; _trash keeps it
    // for OnDestroy to release.
    _trash.Retain(catalog->SubscribeOnSkinChanged([this](const SkinData& skin) { Paint(skin); }));
}

void SkinPainter::OnDestroy() {
    _trash.Dispose();
}

void SkinPainter::Paint(const SkinData& skin) {
    using Renderers = std::vector<engine::Ref<engine::MeshRenderer>>;
    // The renderer list is held by reference to the member, so no list is copied and a Part is
    // valid only within this call.
    struct Part {
        const char* name;
        const Renderers& renderers;
        engine::Color color;
    };
    const Part parts[] = {{"deck", _deckRenderers, skin._deckColor},
                          {"trim", _trimRenderers, skin._trimColor},
                          {"suit", _suitRenderers, skin._suitColor}};
    // The trace reads the colour back from a renderer, so it shows what is drawn, not what was asked.
    std::vector<std::pair<std::string, engine::Color>> shown;
    for (const Part& part : parts) {
        for (const engine::Ref<engine::MeshRenderer>& r : part.renderers)
            r->SetColor(part.color);
        // A part with no renderers is left out of the trace, since front() needs a non-empty list.
        if (!part.renderers.empty()) shown.emplace_back(part.name, part.renderers.front()->_color);
    }
    GameTrace::Paint(Owner().Name(), skin._name, shown);
}
