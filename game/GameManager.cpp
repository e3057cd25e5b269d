#include "game/GameManager.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Services.h"
#include "game/Core/PlayerDataManager.h"
#include "game/GameTrace.h"
#include "game/UIManager.h"

using Game::Scripts::Core::PlayerDataManager;

namespace {
// Must stay above the definition of Instance, which uses it during static initialisation; within
// one file that runs from top to bottom.
const engine::RefOrigin kInstanceOrigin{"GameManager", "Instance"};
const engine::RefOrigin kCurLevelOrigin{"GameManager", "_curLevel"};

// Saved values are 32-bit; a sum past either end stops there instead of wrapping round.
int32_t SaturatedInt32(int64_t value) {
    // Callers must widen before adding: 2147483647 + 1 arrives as 2147483648 and is stored as
    // 2147483647.
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}
}  // namespace

engine::ContextRef<GameManager> GameManager::Instance{kInstanceOrigin};

GameManager::GameManager() {
    _curLevel.SetOrigin(&kCurLevelOrigin);
}

void GameManager::Describe(engine::Fields<GameManager>& f) {
    f.RequiredField("_levelsContainer", &GameManager::_levelsContainer);
    f.Field("_coinsAddByLvl", &GameManager::_coinsAddByLvl);
}

void GameManager::OnCreate() {
    Instance = this;
    _curLevel.Reset();
}

void GameManager::OnStart() {
    // The saved switch holds from the first frame of the game scene, music included.
    engine::Audio& audio = engine::Services::Audio();
    audio.SetEnabled(PlayerDataManager::Instance->SoundEnabled());
    audio.PlayMusic();
    Init();
    // Subscribed after Init, so the first Start is not taken for a reaction.
    _trash.Retain(UIManager::Instance->SubscribeOnStateChanged(
        [this](UIState newState, UIState oldState) { OnUiStateChanged(newState, oldState); }));
}

void GameManager::OnDestroy() {
    // The subscribed lambda captures this, so it must not outlive the manager.
    _trash.Dispose();
}

void GameManager::Init() {
    if (Level* old = _curLevel.Get()) {
        // Destruction lands at the end of the frame; inactive until then, the old level's components
        // still hear the Start below but do no more work.
        old->Owner().SetActive(false);
        GetScene().Destroy(old->Owner());
        // A level is the largest tree the game ever frees; its memory is handed back once it is gone.
        GetScene().ReturnFreedMemoryAfterFrame();
    }
    const int32_t levelNum = PlayerDataManager::Instance->LevelNum();
    if (const engine::Ref<Level> prefab = _levelsContainer->GetLevelPrefab(levelNum)) {
        engine::SceneObject& copy = GetScene().Spawn(prefab->Owner());
        _curLevel = copy.GetComponent<Level>();
        GameTrace::Level(static_cast<int64_t>(levelNum) + 1, copy.Name());
    }
    UIManager::Instance->ChangeState(UIState::Start);
}

int64_t GameManager::LevelAward() const {
    const Level& level = *_curLevel;
    const int64_t perFactor = static_cast<int64_t>(_coinsAddByLvl) * level.Multipliers();
    int64_t award = 0;
    // Both 32-bit products fit; a third factor may not, and the balance saturates anyway.
    if (__builtin_mul_overflow(perFactor, static_cast<int64_t>(level.AwardFactor()), &award))
        return (perFactor < 0) != (level.AwardFactor() < 0) ? std::numeric_limits<int64_t>::min()
                                                            : std::numeric_limits<int64_t>::max();
    return award;
}

void GameManager::PlayHaptic(engine::HapticKind type) {
    if (!PlayerDataManager::Instance->HapticEnabled()) return;
    engine::Services::Haptics().Play(type);
}

void GameManager::OnUiStateChanged(UIState newState, UIState) {
    switch (newState) {
        case UIState::ActionPhase:
            ActionPhaseStarted();
            break;
        case UIState::Lose:
            LeaveActionPhase(false);
            break;
        case UIState::Finish:
            LeaveActionPhase(true);
            break;
        case UIState::Start:
        case UIState::RewardCount:
            break;
    }
}

void GameManager::ActionPhaseStarted() {
    AnalyticsSendEvent(engine::ProgressionStatus::Start);
    PlayHaptic(engine::HapticKind::Medium);
}

void GameManager::LeaveActionPhase(bool success) {
    if (!success) {
        engine::Services::Audio().Play("lose");
        AnalyticsSendEvent(engine::ProgressionStatus::Fail);
        engine::Services::NoteLevelEnded();
        return;
    }
    engine::Services::Audio().Play("win");
    // Complete goes out before the level advances, so one attempt's events all carry the same text.
    AnalyticsSendEvent(engine::ProgressionStatus::Complete);
    PlayerDataManager& data = *PlayerDataManager::Instance;
    data.SetLevelNum(SaturatedInt32(static_cast<int64_t>(data.LevelNum()) + 1));
    data.SetCoins(SaturatedInt32(static_cast<int64_t>(data.Coins()) + LevelAward()));
    engine::Services::NoteLevelEnded();
}

void GameManager::AnalyticsSendEvent(engine::ProgressionStatus status) {
    // Saved numbers count from zero, so level 0 is reported as "level_1".
    const int64_t shown = static_cast<int64_t>(PlayerDataManager::Instance->LevelNum()) + 1;
    engine::Services::Analytics().ProgressionEvent(status, "level_" + std::to_string(shown));
}
