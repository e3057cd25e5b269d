/*
 * Tallies riders as level->Multipliers() less those still aboard. Show writes the first value
 * without a pop; OnUpdate then recounts on each call, and rewrites and pops the number only when
 * it differs from _shown.
 */
#include "game/UICountOff.h"

#include <algorithm>
#include <string>

#include "engine/core/Node.h"
#include "game/GameManager.h"
#include "game/Gameplay/Scooter.h"
#include "game/Level.h"
#include "game/Mechanics/PeopleHolder.h"

void UICountOff::Describe(engine::Fields<UICountOff>& f) {
    f.RequiredField("_countText", &UICountOff::_countText);
    f.Field("_popScale", &UICountOff::_popScale);
    f.Field("_popTime", &UICountOff::_popTime);
}

int UICountOff::Counted() const {
    const Level* level = GameManager::Instance->CurrentLevel().Get();
    const Game::Scripts::Gameplay::Scooter* scooter = Game::Scripts::Gameplay::Scooter::Instance.Get();
    if (!level || !scooter) return 0;
    const auto& holder = *scooter->PeopleHolder();
    const int aboard = holder.CountAllStandingPeople() + holder.CountHangingPeople();
    // With Multipliers() at 12 and 9 riders standing or hanging, the tally is 3; with 15 aboard it
    // stays at 0 instead of going negative.
    return std::max(0, level->Multipliers() - aboard);
}

void UICountOff::Show() {
    UIElement::Show();
    _shown = -1;
    Write(Counted());
}

void UICountOff::OnUpdate() {
    const int counted = Counted();
    if (counted == _shown) return;
    Write(counted);
    // The count's own node pops: a tween on the text would fight the layout over its size.
    engine::Node& node = GetNode();
    // A pop still running is stopped and the scale put back to 1, so quick steps don't leave two
    // tweens on one scale or start from a half-grown size.
    if (_pop) _pop->Kill();
    node.SetLocalScale(engine::Vec3(1));
    auto sequence = engine::tween::MakeSequence(GetScene());
    // With the default fields this grows to 1.3 in 0.08 s and shrinks back in 0.12 s.
    sequence->Append(engine::tween::Scale(node, _popScale, _popTime * 0.4f));
    sequence->Append(engine::tween::Scale(node, 1.0f, _popTime * 0.6f));
    sequence->SetTarget(&node);
    _pop = sequence;
}

void UICountOff::Write(int counted) {
    _shown = counted;
    _countText->SetText(std::to_string(counted));
}
