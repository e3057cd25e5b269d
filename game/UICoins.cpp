#include "game/UICoins.h"

#include <string>

#include "game/Core/PlayerDataManager.h"
#include "game/GameTrace.h"
#include "game/Utils/CountText.h"

namespace {
const engine::RefOrigin kInstanceOrigin{"UICoins", "Instance"};
}  // namespace

engine::ContextRef<UICoins> UICoins::Instance{kInstanceOrigin};

void UICoins::Describe(engine::Fields<UICoins>& f) {
    f.Field("_textCoinsCnt", &UICoins::_textCoinsCnt);
}

void UICoins::OnCreate() {
    Instance = this;
}

void UICoins::Show() {
    UIElement::Show();
    UpdateText();
}

void UICoins::UpdateText() {
    // Long balances are abbreviated so the text stays inside its pill.
    const std::string text =
        Custom::Scripts::Utils::CountText(Game::Scripts::Core::PlayerDataManager::Instance->Coins());
    _textCoinsCnt->SetText(text);
    // Whole-game runs read what the counter shows from the trace.
    GameTrace::Counter(text);
}
