#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ContextRef.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "game/Core/ActionDisposable.h"
#include "game/Core/Event.h"
#include "game/UIElement.h"
#include "game/UIState.h"

/// The game's one state machine and the bus every other part listens to: shows the elements of a state,
/// hides the rest, and raises the state change and the completion of a state's camera transition.
class UIManager : public engine::Component {
public:
    /// The state machine of the game scene, set on creation.
    static engine::ContextRef<UIManager> Instance;

    /// The state entered last.
    UIState GetCurrentState() const { return _currentState; }
    /// The state before the last change.
    UIState GetPreviousState() const { return _previousState; }

    /// Calls `handler(newState, oldState)` after every state change.
    Custom::Scripts::Core::ActionDisposable SubscribeOnStateChanged(
        std::function<void(UIState, UIState)> handler);
    /// Calls `handler(state)` when the camera has finished moving to a state's framing.
    Custom::Scripts::Core::ActionDisposable SubscribeOnCompleteTransition(
        std::function<void(UIState)> handler);

    /// Enters `state`: shows its elements in order, hides every other element, then raises the change.
    void ChangeState(UIState state);
    /// Raises the transition-complete event for `state`; changes nothing else.
    void CompleteTransitionTo(UIState state);

    /// Start button: into the run.
    void OnStartGameClick();
    /// Test button: straight to the win or the loss screen, bypassing the level result.
    void OnTestWinLoseClick(bool isWin);
    /// End-screen button (win or loss alike): a medium haptic, then the next level.
    void OnEndScreenBtnClick(bool isWin);
    /// Bound in old scenes; does nothing.
    void RestartGame();

    /// The entry of the latest state change.
    const UIStateViewData& RequestedViewData() const { return _requestedViewData; }
    /// Every element listed in any entry, each once, in order of first appearance.
    const std::vector<engine::Ref<UIElement>>& UiElements() const { return _uiElements; }

    /// Collects the elements of every view and starts in Start, showing and raising nothing.
    void OnCreate() override;
    /// Names every view entry after its state.
    void OnEdit() override;

    /// Fields and bindable methods by their code names.
    static void Describe(engine::Fields<UIManager>& f);

private:
    std::vector<UIStateViewData> _stateViews;
    std::vector<engine::Ref<UIElement>> _uiElements;
    std::vector<engine::Ref<UIElement>> _stateDisabledUiElements;
    UIStateViewData _requestedViewData;
    UIState _previousState = UIState::Start;
    UIState _currentState = UIState::Start;
    Custom::Scripts::Core::Event<UIState, UIState> OnStateChanged;
    Custom::Scripts::Core::Event<UIState> OnCompleteTransition;
};
