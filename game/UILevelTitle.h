#pragma once

#include <string>

#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Text.h"
#include "game/UIElement.h"

/// The level title: the prefix and the number of the level to play, counted from 1, or the name of a level
/// that has one of its own.
class UILevelTitle : public UIElement {
public:
    /// The text that shows the title.
    engine::Ref<engine::Text> titleText;
    /// Put before the level number, with one space between.
    std::string prefix;

    /// Writes the title for the level in play or the saved level number, then shows it.
    void Show() override;

    /// Fields by their code names.
    static void Describe(engine::Fields<UILevelTitle>& f);
};
