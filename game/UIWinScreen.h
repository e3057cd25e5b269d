#pragma once

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/ContextRef.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "game/UIElement.h"

/// The end screen of a won level: shows the award, animates its panel in and, after a pause, sends a burst
/// of coins to the coin counter, each drifting to a point near the middle of the screen first. When the
/// last coin has arrived the collect button appears and the counter shows the new balance. It shows the
/// award; the game flow books it.
class UIWinScreen : public UIElement {
public:
    /// One coin in flight.
    struct FlyCoin {
        /// A coin heading first for `customPos`.
        FlyCoin(engine::SceneObject& coin, float speed, engine::Vec3 customPos);

        /// The spawned coin.
        engine::Ref<engine::SceneObject> _coin;
        /// Screen pixels per second.
        float _speed = 0;
        /// The first destination, near the middle of the screen (screen pixels, origin bottom left).
        engine::Vec3 _customPos{0.0f};
        /// True while heading for `_customPos`, false once heading for the counter.
        bool _goToCustomPos = true;
    };

    /// The win screen of the game scene, set on creation.
    static engine::ContextRef<UIWinScreen> Instance;

    /// Shows the award, plays the panel, hides the collect button and starts the coin burst.
    void Show() override;

    /// Registers as the Instance.
    void OnCreate() override;
    /// The flight step of the coins.
    void OnPhysicsStep() override;

    /// The coins in flight.
    const std::vector<FlyCoin>& Coins() const { return _listCoins; }
    /// True while coins are flying.
    bool IsCoinsFly() const { return _isCoinsFly; }

    /// Fields by their code names.
    static void Describe(engine::Fields<UIWinScreen>& f);

private:
    engine::Routine SpawnCoins(float time);
    void EndFlight();

    engine::Ref<engine::Animator> _animator;
    engine::Ref<engine::SceneObject> _btnCollect;
    engine::Ref<engine::SceneObject> _canvas;
    engine::Ref<engine::SceneObject> _coinPrefab;
    engine::Ref<engine::Node> _needPos;
    engine::Vec2 _coinsSpeeds{1000.0f, 1400.0f};
    std::string _coinsPrefix = "x";
    engine::Ref<engine::Text> _textCoins;
    std::vector<FlyCoin> _listCoins;
    bool _isCoinsFly = false;
    engine::RoutineHandle _coroutine;
};
