#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/render/MeshRenderer.h"
#include "game/Core/AllAtOnceDisposer.h"

struct SkinData;

/// Paints its object's renderers in the colours of the skin in use, from its first frame and again whenever
/// the player picks another skin. A scene without a skin catalogue (a level viewed on its own, a test rig)
/// keeps the colours its templates were made with.
class SkinPainter : public engine::Component {
public:
    /// Paints the skin in use and listens for the next choice.
    void OnStart() override;
    /// Releases the subscription.
    void OnDestroy() override;
    /// Puts `skin`'s colours on the renderers of each part.
    void Paint(const SkinData& skin);

    /// Fields by their code names.
    static void Describe(engine::Fields<SkinPainter>& f);

private:
    std::vector<engine::Ref<engine::MeshRenderer>> _deckRenderers;
    std::vector<engine::Ref<engine::MeshRenderer>> _trimRenderers;
    std::vector<engine::Ref<engine::MeshRenderer>> _suitRenderers;
    Custom::Scripts::Core::AllAtOnceDisposer _trash;
};
