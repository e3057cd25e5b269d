#include "game/UILevelTitle.h"

#include <cstdint>

#include "game/Core/PlayerDataManager.h"

void UILevelTitle::Describe(engine::Fields<UILevelTitle>& f) {
    f.Field("titleText", &UILevelTitle::titleText);
    f.Field("prefix", &UILevelTitle::prefix);
}

void UILevelTitle::Show() {
    // Widened first: the saved count is a 32-bit integer and the shown number is one more.
    const int64_t shown =
        static_cast<int64_t>(Game::Scripts::Core::PlayerDataManager::Instance->LevelNum()) + 1;
    titleText->SetText(prefix + " " + std::to_string(shown));
    UIElement::Show();
}
