#pragma once

#include <cstdint>

#include "engine/anim/ClipPlayer.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/render/ParticleEmitter.h"
#include "game/Core/AllAtOnceDisposer.h"
#include "game/Mechanics/FinishMultiplier/MultiplierWidget.h"
#include "game/UIState.h"

namespace Custom::Scripts::Mechanics::FinishMultiplier {

/// A platform after the finish line: during the reward count the scooter drives onto it, it plays its
/// effect and one rider hops off onto its stand point. Its number is only shown; the reward does not use it.
class Multiplier : public engine::Component {
public:
    /// The stand point for the rider this platform receives.
    const engine::Ref<engine::Node>& PersonPosition() const { return _personPosition; }
    /// The number on the label (for the trace; play never reads it).
    int32_t Value() const { return _value; }

    /// Plays the clip and the particle burst, unless the reward count is already over.
    void OnActivate();

    /// Listens to the state bus.
    void OnStart() override;
    /// Releases its subscription.
    void OnDestroy() override;
    /// Puts the edited number on the label.
    void OnEdit() override;

    /// Fields by their code names.
    static void Describe(engine::Fields<Multiplier>& f);

private:
    void OnUiStateChanged(UIState newState, UIState oldState);

    int32_t _value = 0;
    engine::Ref<MultiplierWidget> _widget;
    engine::Ref<engine::Node> _personPosition;
    engine::Ref<engine::ClipPlayer> _onActivateAnimation;
    engine::Ref<engine::ParticleEmitter> _onActivateVfx;
    Custom::Scripts::Core::AllAtOnceDisposer _trash;
    bool _canBeActivated = true;
};

}  // namespace Custom::Scripts::Mechanics::FinishMultiplier
