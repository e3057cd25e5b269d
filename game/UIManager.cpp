/*
 * Drives which UI elements are visible from one current state. OnCreate gathers the elements of
 * all the views; ChangeState shows those of the requested view, hides the rest, and then tells
 * subscribers. Button methods feed into ChangeState or hand over to GameManager, and finished
 * transitions are announced through a separate event.
 */
#include "game/UIManager.h"

#include <algorithm>

#include "engine/platform/Haptics.h"
#include "game/GameManager.h"
#include "game/GameTrace.h"

namespace {
const engine::RefOrigin kInstanceOrigin{"UIManager", "Instance"};
}  // namespace

engine::ContextRef<UIManager> UIManager::Instance{kInstanceOrigin};

void UIManager::Describe(engine::Fields<UIManager>& f) {
    f.Field("_stateViews", &UIManager::_stateViews);
    f.Method("OnStartGameClick", &UIManager::OnStartGameClick);
    f.Method("OnTestWinLoseClick", &UIManager::OnTestWinLoseClick);
    f.Method("OnEndScreenBtnClick", &UIManager::OnEndScreenBtnClick);
    f.Method("RestartGame", &UIManager::RestartGame);
}

void UIManager::OnCreate() {
    Instance = this;
    _uiElements.clear();
    // An element shared by several views is gathered once: views {A, B} and {B, C} give A, B, C.
    // Only elements in this list can be hidden by ChangeState.
    for (const UIStateViewData& view : _stateViews)
        for (const engine::Ref<UIElement>& element : view.activeElements)
            if (std::find(_uiElements.begin(), _uiElements.end(), element) == _uiElements.end())
                _uiElements.push_back(element);
    // Sets the state alone: no view is shown and no event raised until ChangeState is called.
    _currentState = UIState::Start;
}

void UIManager::OnEdit() {
    // Titles are derived from the state on every edit, so one typed by hand is overwritten.
    for (UIStateViewData& view : _stateViews)
        view.title = ToString(view.uIState);
}

Custom::Scripts::Core::ActionDisposable UIManager::SubscribeOnStateChanged(
    std::function<void(UIState, UIState)> handler) {
    return OnStateChanged.Subscribe(std::move(handler));
}

Custom::Scripts::Core::ActionDisposable UIManager::SubscribeOnCompleteTransition(
    std::function<void(UIState)> handler) {
    return OnCompleteTransition.Subscribe(std::move(handler));
}

// A request for the current state isn't filtered out: its elements are shown again and the event
// carries the same state twice.
void UIManager::ChangeState(UIState state) {
    auto view = std::find_if(_stateViews.begin(), _stateViews.end(),
                             [state](const UIStateViewData& v) { return v.uIState == state; });
    // A state the scene gives no view shows nothing; it is still entered, so the game flow goes on.
    if (view != _stateViews.end()) {
        _requestedViewData = *view;
    } else {
        _requestedViewData = UIStateViewData{};
        _requestedViewData.title = ToString(state);
        _requestedViewData.uIState = state;
    }

    // Starts as the full list and loses each element the new view shows; what is left gets hidden.
    // Going from {A, B} to {B, C} shows B and C, then hides A, so B is never switched off in
    // between.
    _stateDisabledUiElements = _uiElements;
    for (const engine::Ref<UIElement>& element : _requestedViewData.activeElements) {
        element->Show();
        auto it = std::find(_stateDisabledUiElements.begin(), _stateDisabledUiElements.end(), element);
        if (it != _stateDisabledUiElements.end()) _stateDisabledUiElements.erase(it);
    }
    for (const engine::Ref<UIElement>& element : _stateDisabledUiElements)
        element->Hide();

    // Both fields are updated before the event, so handlers already find the new state in place.
    _previousState = _currentState;
    _currentState = state;
    GameTrace::State(state, _previousState);
    // Handlers may change the state again; the outer change still reports its own pair.
    const UIState previous = _previousState;
    OnStateChanged.Raise(state, previous);
}

// Only traces and announces; the current state and the visible elements stay as they are.
void UIManager::CompleteTransitionTo(UIState state) {
    GameTrace::Transition(state);
    OnCompleteTransition.Raise(state);
}

void UIManager::OnStartGameClick() {
    ChangeState(UIState::ActionPhase);
}

void UIManager::OnTestWinLoseClick(bool isWin) {
    ChangeState(isWin ? UIState::Finish : UIState::Lose);
}

// The argument is ignored, so either value gives the same haptic and the same Init.
void UIManager::OnEndScreenBtnClick(bool) {
    GameManager::Instance->PlayHaptic(engine::HapticKind::Medium);
    GameManager::Instance->Init();
}

void UIManager::RestartGame() {}
