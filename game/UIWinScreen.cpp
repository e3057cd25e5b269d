#include "game/UIWinScreen.h"

#include <cstdint>
#include <glm/geometric.hpp>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Input.h"
#include "engine/platform/Services.h"
#include "game/Core/PlayerDataManager.h"
#include "game/GameManager.h"
#include "game/GameTrace.h"
#include "game/UICoins.h"

namespace {
const engine::RefOrigin kInstanceOrigin{"UIWinScreen", "Instance"};
const int kShowPanelState = engine::Animator::StringToHash("ShowPanel");
// The panel has animated in by then.
constexpr float kCoinsDelay = 1.25f;
constexpr int kMinCoins = 10;
constexpr int kMaxCoinsExclusive = 15;
// How far from the screen centre a coin's first leg may end, in pixels.
constexpr int kScatter = 100;
// The first leg is a slow drift; the second a dash to the counter.
constexpr float kDriftSpeedFactor = 0.35f;
}  // namespace

engine::ContextRef<UIWinScreen> UIWinScreen::Instance{kInstanceOrigin};

UIWinScreen::FlyCoin::FlyCoin(engine::SceneObject& coin, float speed, engine::Vec3 customPos)
    : _coin(coin), _speed(speed), _customPos(customPos), _goToCustomPos(true) {}

void UIWinScreen::Describe(engine::Fields<UIWinScreen>& f) {
    f.RequiredField("_animator", &UIWinScreen::_animator);
    f.RequiredField("_btnCollect", &UIWinScreen::_btnCollect);
    f.RequiredField("_canvas", &UIWinScreen::_canvas);
    f.RequiredField("_coinPrefab", &UIWinScreen::_coinPrefab);
    f.RequiredField("_needPos", &UIWinScreen::_needPos);
    f.Field("_coinsSpeeds", &UIWinScreen::_coinsSpeeds);
    f.Field("_coinsPrefix", &UIWinScreen::_coinsPrefix);
    f.RequiredField("_textCoins", &UIWinScreen::_textCoins);
}

void UIWinScreen::OnCreate() {
    Instance = this;
}

void UIWinScreen::Show() {
    UIElement::Show();
    _textCoins->SetText(_coinsPrefix + std::to_string(GameManager::Instance->LevelAward()));
    _animator->Play(kShowPanelState, 0, 0);
    _btnCollect->SetActive(false);
    // Shown again before a burst ended (the test button): the old burst is dropped, not left on screen.
    StopRoutine(_coroutine);
    for (const FlyCoin& coin : _listCoins)
        if (engine::SceneObject* object = coin._coin.Get()) GetScene().Destroy(*object);
    _listCoins.clear();
    _isCoinsFly = false;
    _coroutine = StartRoutine(SpawnCoins(kCoinsDelay));
}

engine::Routine UIWinScreen::SpawnCoins(float time) {
    co_await engine::WaitSeconds{time};
    _listCoins = {};
    const int count = engine::Random::Range(kMinCoins, kMaxCoinsExclusive);
    const engine::Vec2 screen = engine::Input::ScreenSize();
    for (int i = 0; i < count; ++i) {
        engine::SceneObject& copy = GetScene().Spawn(*_coinPrefab, &_canvas->GetNode());
        // Drawn in this order for each coin, so a seed replays the same burst.
        const int rx = engine::Random::Range(-kScatter, kScatter);
        const int ry = engine::Random::Range(-kScatter, kScatter);
        const float speed = engine::Random::Range(_coinsSpeeds.x, _coinsSpeeds.y);
        const engine::Vec3 customPos(static_cast<float>(rx) + screen.x * 0.5f,
                                     static_cast<float>(ry) + screen.y * 0.5f, 0.0f);
        _listCoins.emplace_back(copy, speed, customPos);
    }
    GameTrace::Coins(count);
    _isCoinsFly = true;
}

void UIWinScreen::OnPhysicsStep() {
    if (!_isCoinsFly) return;
    const float dt = engine::Time::FixedDeltaTime();
    for (size_t i = 0; i < _listCoins.size();) {
        FlyCoin& coin = _listCoins[i];
        engine::SceneObject* object = coin._coin.Get();
        if (!object) {
            // Gone some other way (the canvas was destroyed): it can never arrive, so it no longer counts.
            _listCoins.erase(_listCoins.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        float speed = coin._speed;
        engine::Vec3 destination = _needPos->Position();
        if (coin._goToCustomPos) {
            speed *= kDriftSpeedFactor;
            destination = coin._customPos;
        }
        const float step = speed * dt;
        engine::Node& node = object->GetNode();
        const engine::Vec3 position = node.Position();
        const float distance = glm::distance(position, destination);
        if (distance < step) {
            if (coin._goToCustomPos) {
                coin._goToCustomPos = false;
                ++i;
                continue;
            }
            GetScene().Destroy(*object);
            _listCoins.erase(_listCoins.begin() + static_cast<std::ptrdiff_t>(i));
            GameManager::Instance->PlayHaptic(engine::HapticKind::Light);
            engine::Services::Audio().Play("coin");
            continue;
        }
        // Only a speed that is not positive gets here with the coin on its destination; it stays put.
        if (distance > 0.0f) node.SetPosition(position + step * ((destination - position) / distance));
        ++i;
    }
    if (_listCoins.empty()) EndFlight();
}

void UIWinScreen::EndFlight() {
    _isCoinsFly = false;
    _btnCollect->SetActive(true);
    if (engine::Animator* animator = _btnCollect->GetComponent<engine::Animator>())
        animator->Play(kShowPanelState, 0, 0);
    UICoins::Instance->UpdateText();
    GameTrace::Collect(Game::Scripts::Core::PlayerDataManager::Instance->Coins());
}
