#pragma once

#include <vector>

#include "engine/anim/ClipPlayer.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/core/SceneObject.h"
#include "game/UIElement.h"

/// The player's place on a short road of levels: ordinary stops, each completed, current or still to
/// come, then the unique level. The road repeats after the unique level.
class UITrophyRoad : public UIElement {
public:
    /// The three looks of one ordinary stop.
    struct RoadLevelState {
        /// Shown when the stop is behind the player.
        engine::Ref<engine::SceneObject> _complete;
        /// Shown when the stop is the level to play now.
        engine::Ref<engine::SceneObject> _current;
        /// Shown when the stop lies ahead.
        engine::Ref<engine::SceneObject> _next;

        /// Fields by their code names.
        static void Describe(engine::Fields<RoadLevelState>& f);
    };

    /// Sets the looks for the saved level number, then shows the road.
    void Show() override;

    /// Fields by their code names.
    static void Describe(engine::Fields<UITrophyRoad>& f);

private:
    void Init();

    engine::Ref<engine::ClipPlayer> _uniqueLevel;
    std::vector<RoadLevelState> _listLevels;
};
