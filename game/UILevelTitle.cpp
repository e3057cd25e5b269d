#include "game/UILevelTitle.h"

#include <cstdint>

#include "game/Core/PlayerDataManager.h"
#include "game/GameManager.h"
#include "game/Level.h"

void UILevelTitle::Describe(engine::Fields<UILevelTitle>& f) {
    f.Field("titleText", &UILevelTitle::titleText);
    f.Field("prefix", &UILevelTitle::prefix);
}

void UILevelTitle::Show() {
    // A level with a name of its own (the bonus) is called by it: its number says nothing of what it is.
    const GameManager* game = GameManager::Instance.Get();
    const Level* level = game ? game->CurrentLevel().Get() : nullptr;
    if (level && !level->Title().empty()) {
        titleText->SetText(level->Title());
        UIElement::Show();
        return;
    }
    // Widened first: the saved count is a 32-bit integer and the shown number is one more.
    const int64_t shown =
        static_cast<int64_t>(Game::Scripts::Core::PlayerDataManager::Instance->LevelNum()) + 1;
    titleText->SetText(prefix + " " + std::to_string(shown));
    UIElement::Show();
}
