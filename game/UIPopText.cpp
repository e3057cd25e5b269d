#include "game/UIPopText.h"

#include <algorithm>

#include "engine/core/Ease.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"

namespace {
// The pop-in peaks at this share of the life and has settled at twice it.
constexpr float kPopPeak = 0.12f;
// The fade starts at this share of the life.
constexpr float kFadeFrom = 0.6f;
}  // namespace

void UIPopText::Describe(engine::Fields<UIPopText>& f) {
    f.RequiredField("_rect", &UIPopText::_rect);
    f.RequiredField("_text", &UIPopText::_text);
    f.RequiredField("_group", &UIPopText::_group);
    f.Field("_riseDistance", &UIPopText::_riseDistance);
    f.Field("_lifeTime", &UIPopText::_lifeTime);
    f.Field("_popScale", &UIPopText::_popScale);
    f.Field("_screenInset", &UIPopText::_screenInset);
}

void UIPopText::OnStart() {
    _rect->Owner().SetActive(false);
}

bool UIPopText::IsShowing() const {
    return _rect->Owner().ActiveSelf();
}

void UIPopText::Pop(const std::string& text, const engine::Color& color, engine::Vec3 worldPoint) {
    _text->SetText(text);
    _text->SetColor(color);
    engine::Vec2 screen = engine::Camera::ScreenSize() * 0.5f;
    if (const engine::Camera* camera = engine::Camera::Main(GetScene())) {
        const engine::Vec3 p = camera->WorldToScreenPoint(worldPoint);
        // A point behind the camera projects mirrored; the middle of the screen is the honest fallback.
        if (p.z > 0) screen = {p.x, p.y};
    }
    const engine::Vec2 size = engine::Camera::ScreenSize();
    screen.x = std::clamp(screen.x, size.x * _screenInset, size.x * (1 - _screenInset));
    screen.y = std::clamp(screen.y, size.y * _screenInset, size.y * (1 - _screenInset));
    _start = _rect->ScreenToAnchoredPosition(screen);
    _elapsed = 0;
    _rect->Owner().SetActive(true);
    Place(0);
}

void UIPopText::OnUpdate() {
    if (!IsShowing()) return;
    _elapsed += engine::Time::DeltaTime();
    const float t = _lifeTime > 0 ? _elapsed / _lifeTime : 1;
    if (t >= 1) {
        _rect->Owner().SetActive(false);
        return;
    }
    Place(t);
}

void UIPopText::Place(float t) {
    // In from small to past full size, back to full size, then a steady climb that slows as it fades.
    float scale = 1;
    if (t < kPopPeak)
        scale = 0.4f + (_popScale - 0.4f) * (t / kPopPeak);
    else if (t < 2 * kPopPeak)
        scale = _popScale + (1 - _popScale) * ((t - kPopPeak) / kPopPeak);
    _rect->GetNode().SetLocalScale(engine::Vec3(scale, scale, 1));
    _rect->SetAnchoredPosition(_start +
                               engine::Vec2(0, _riseDistance * engine::EaseValue(engine::Ease::OutCubic, t)));
    _group->SetAlpha(t < kFadeFrom ? 1 : 1 - (t - kFadeFrom) / (1 - kFadeFrom));
}
