#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/UIElement.h"

/// The bubble over the crowd with the number of riders: it follows the scooter on the screen, stays
/// inside it, and pops (a quick swell and settle) whenever the number changes.
class UIRiderCount : public UIElement {
public:
    /// Shows `count`; a number different from the one shown pops the bubble.
    void ShowCount(int count);
    /// The number the bubble shows, -1 before the first.
    int ShownCount() const { return _shown; }
    /// Size of the bubble now, as a factor of its resting size.
    float PopScaleNow() const;

    /// Shows the bubble with the riders of the level in play.
    void Show() override;
    /// Counts the riders of the scooter in play, follows it and runs the pop.
    void OnLateUpdate() override;

    /// Fields by their code names.
    static void Describe(engine::Fields<UIRiderCount>& f);

private:
    void Follow();

    engine::Ref<engine::RectTransform> _bubble;
    engine::Ref<engine::Text> _text;
    // Where over the scooter's root the bubble hangs, world units: above the riders' heads.
    engine::Vec3 _worldOffset{0, 3.2f, 0};
    // Peak size of a pop, as a factor, and its length, seconds.
    float _popScale = 1.45f;
    float _popTime = 0.3f;
    // Share of the screen's width and height kept clear at its edges.
    float _screenInset = 0.1f;
    int _shown = -1;
    // Seconds since the last change; past _popTime the bubble rests.
    float _sinceChange = 1e9f;
};
