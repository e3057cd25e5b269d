#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/ContextRef.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Haptics.h"
#include "game/Core/AllAtOnceDisposer.h"
#include "game/Level.h"
#include "game/LevelsContainer.h"
#include "game/UIState.h"

/// Runs the sequence of levels: spawns the level for the saved level number, reports each run to
/// analytics, books a finished level's result, and passes the game's haptics through the saved switch.
class GameManager : public engine::Component {
public:
    /// The game flow of the game scene, set on creation.
    static engine::ContextRef<GameManager> Instance;

    /// Names the level reference for the message if it is used empty.
    GameManager();

    /// Coins awarded per rider counted at the finish.
    int32_t CoinsAddByLevel() const { return _coinsAddByLvl; }
    /// The coins the level in play pays for its finish: riders counted × coins per rider × the level's
    /// award factor, saturated at the ends of 64 bits.
    int64_t LevelAward() const;
    /// The level in play (empty before the first one or when there was none to spawn).
    const engine::Ref<Level>& CurrentLevel() const { return _curLevel; }

    /// Replaces the level in play with the one for the saved level number and enters Start.
    void Init();
    /// Plays an impact haptic when the saved switch is on; nothing otherwise, and never a plain vibration.
    void PlayHaptic(engine::HapticKind type);

    /// Registers as the Instance; no level yet.
    void OnCreate() override;
    /// Spawns the first level, then listens to the state changes.
    void OnStart() override;
    /// Releases its subscriptions.
    void OnDestroy() override;

    /// Fields by their code names.
    static void Describe(engine::Fields<GameManager>& f);

private:
    void OnUiStateChanged(UIState newState, UIState oldState);
    void ActionPhaseStarted();
    void LeaveActionPhase(bool success);
    void AnalyticsSendEvent(engine::ProgressionStatus status);

    engine::Ref<LevelsContainer> _levelsContainer;
    int32_t _coinsAddByLvl = 0;
    engine::Ref<Level> _curLevel;
    Custom::Scripts::Core::AllAtOnceDisposer _trash;
};
