#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

/// A short call-out on the screen-space HUD: pops in over a point of the world, floats up and fades. Its
/// rect's object is hidden between call-outs; a new one restarts it.
class UIPopText : public engine::Component {
public:
    /// Shows `text` in `color` over `worldPoint` (kept inside the screen) and starts the flight.
    void Pop(const std::string& text, const engine::Color& color, engine::Vec3 worldPoint);
    /// True while a call-out is on screen.
    bool IsShowing() const;
    /// The text of the last call-out.
    const engine::Ref<engine::Text>& Label() const { return _text; }

    /// Starts hidden.
    void OnStart() override;
    /// Moves, scales and fades the call-out.
    void OnUpdate() override;

    /// Fields by their code names.
    static void Describe(engine::Fields<UIPopText>& f);

private:
    void Place(float t);

    engine::Ref<engine::RectTransform> _rect;
    engine::Ref<engine::Text> _text;
    engine::Ref<engine::CanvasGroup> _group;
    // Reference units the call-out climbs over its life.
    float _riseDistance = 240;
    float _lifeTime = 0.9f;
    // Peak size of the pop-in, as a factor.
    float _popScale = 1.5f;
    // Share of the screen's width and height kept clear at its edges.
    float _screenInset = 0.15f;
    float _elapsed = 0;
    engine::Vec2 _start{0};
};
