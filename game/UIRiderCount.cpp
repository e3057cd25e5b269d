#include "game/UIRiderCount.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "game/Gameplay/Scooter.h"
#include "game/Mechanics/PeopleHolder.h"
#include "game/Utils/CountText.h"

void UIRiderCount::Describe(engine::Fields<UIRiderCount>& f) {
    f.RequiredField("_bubble", &UIRiderCount::_bubble);
    f.RequiredField("_text", &UIRiderCount::_text);
    f.Field("_worldOffset", &UIRiderCount::_worldOffset);
    f.Field("_popScale", &UIRiderCount::_popScale);
    f.Field("_popTime", &UIRiderCount::_popTime);
    f.Field("_screenInset", &UIRiderCount::_screenInset);
}

void UIRiderCount::Show() {
    UIElement::Show();
    // A new run starts from its own count without a pop for the number it starts with.
    _shown = -1;
    OnLateUpdate();
}

void UIRiderCount::ShowCount(int count) {
    if (count == _shown) return;
    // The first number shown is where the bubble starts, not a change.
    if (_shown >= 0) _sinceChange = 0;
    _shown = count;
    _text->SetText(Custom::Scripts::Utils::CountText(count));
}

float UIRiderCount::PopScaleNow() const {
    if (!(_sinceChange < _popTime) || _popTime <= 0) return 1;
    // One swell up and back down, fast in and soft out.
    const float t = _sinceChange / _popTime;
    return 1 + (_popScale - 1) * std::sin(3.14159265f * std::sqrt(t));
}

void UIRiderCount::OnLateUpdate() {
    if (Game::Scripts::Gameplay::Scooter* scooter = Game::Scripts::Gameplay::Scooter::Instance.Get()) {
        const auto& holder = *scooter->PeopleHolder();
        ShowCount(holder.CountAllStandingPeople() + holder.CountHangingPeople());
        Follow();
    }
    const float scale = PopScaleNow();
    _bubble->GetNode().SetLocalScale(engine::Vec3(scale, scale, 1));
    _sinceChange += engine::Time::DeltaTime();
}

void UIRiderCount::Follow() {
    const engine::Camera* camera = engine::Camera::Main(GetScene());
    if (!camera) return;
    const engine::Vec3 anchor =
        Game::Scripts::Gameplay::Scooter::Instance->GetNode().Position() + _worldOffset;
    const engine::Vec3 p = camera->WorldToScreenPoint(anchor);
    const engine::Vec2 size = engine::Camera::ScreenSize();
    // Behind the camera the projection mirrors: the bubble then keeps its last place.
    if (!(p.z > 0)) return;
    const engine::Vec2 screen{std::clamp(p.x, size.x * _screenInset, size.x * (1 - _screenInset)),
                              std::clamp(p.y, size.y * _screenInset, size.y * (1 - _screenInset))};
    _bubble->SetAnchoredPosition(_bubble->ScreenToAnchoredPosition(screen));
}
