#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Reflect.h"

class UIElement;

/// The states of the game's one state machine; stored as 32-bit integers in scene data.
enum class UIState : int32_t {
    Start = 0,
    ActionPhase = 1,
    Lose = 2,
    Finish = 3,
    RewardCount = 4,
};

/// The name of a state as written in scene data and traces ("Start", "ActionPhase", ...).
const char* ToString(UIState state);

template <>
struct engine::EnumNames<UIState> {
    static constexpr std::pair<UIState, const char*> names[] = {
        {UIState::Start, "Start"},   {UIState::ActionPhase, "ActionPhase"}, {UIState::Lose, "Lose"},
        {UIState::Finish, "Finish"}, {UIState::RewardCount, "RewardCount"},
    };
};

/// What one state shows: the elements to make visible, in the order they are shown.
struct UIStateViewData {
    /// Editor label, kept equal to the state's name.
    std::string title;
    /// The state this entry describes.
    UIState uIState = UIState::Start;
    /// Elements shown in that state, in order.
    std::vector<engine::Ref<UIElement>> activeElements;

    /// Fields by their code names.
    static void Describe(engine::Fields<UIStateViewData>& f);
};
