#pragma once

#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/core/Tween.h"
#include "engine/ui/Text.h"
#include "game/UIElement.h"

/// The reward count's tally: how many riders have hopped off onto the platforms so far, counting up from
/// 0 with a pop at each step, so the player sees the crowd being paid out.
class UICountOff : public UIElement {
public:
    /// Starts the tally at 0, then shows it.
    void Show() override;
    /// Follows the riders who have left the scooter since the finish line.
    void OnUpdate() override;

    /// Fields by their code names.
    static void Describe(engine::Fields<UICountOff>& f);

private:
    int Counted() const;
    void Write(int counted);

    engine::Ref<engine::Text> _countText;
    // Scale of the tally at the top of its pop, and the pop's length in seconds.
    float _popScale = 1.3f;
    float _popTime = 0.2f;
    int _shown = -1;
    engine::TweenPtr _pop;
};
