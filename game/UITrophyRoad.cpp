/*
 * Works out the player's place on the repeating road from the saved level number and switches the
 * looks of the stops to match, before the screen is shown.
 */
#include "game/UITrophyRoad.h"

#include <cstdint>

#include "game/Core/PlayerDataManager.h"

void UITrophyRoad::RoadLevelState::Describe(engine::Fields<RoadLevelState>& f) {
    f.Field("_complete", &RoadLevelState::_complete);
    f.Field("_current", &RoadLevelState::_current);
    f.Field("_next", &RoadLevelState::_next);
}

void UITrophyRoad::Describe(engine::Fields<UITrophyRoad>& f) {
    f.Field("_uniqueLevel", &UITrophyRoad::_uniqueLevel);
    f.Field("_listLevels", &UITrophyRoad::_listLevels);
}

void UITrophyRoad::Show() {
    Init();
    UIElement::Show();
}

void UITrophyRoad::Init() {
    const int64_t n = static_cast<int64_t>(_listLevels.size());
    const int64_t levelNum = Game::Scripts::Core::PlayerDataManager::Instance->LevelNum();
    // The saved number is never negative, but the position must stay on the road whatever it holds.
    const int64_t p = ((levelNum % (n + 1)) + (n + 1)) % (n + 1);
    // The cycle is one longer than the list, for the unique level. With four stops, saved number 7
    // gives p = 2: stops 0 and 1 are complete, 2 is current, 3 is next.
    for (int64_t i = 0; i < n; ++i) {
        const RoadLevelState& stop = _listLevels[static_cast<size_t>(i)];
        stop._complete->SetActive(false);
        stop._current->SetActive(false);
        stop._next->SetActive(false);
        if (i < p) stop._complete->SetActive(true);
        if (i == p) stop._current->SetActive(true);
        if (i > p) stop._next->SetActive(true);
    }
    // With four stops, saved number 9 gives p = 4, past the last stop, so the unique level is
    // current.
    _uniqueLevel->SetEnabled(p == n);
}
