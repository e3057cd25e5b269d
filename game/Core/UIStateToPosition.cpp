/*
 * Names the framing's fields for reflection; Transform alone is registered as required, and the
 * other four have defaults in the struct.
 */
#include "game/Core/UIStateToPosition.h"

namespace Custom::Scripts::Core {

void UIStateToPosition::Describe(engine::Fields<UIStateToPosition>& f) {
    f.Field("UIState", &UIStateToPosition::UIState);
    f.RequiredField("Transform", &UIStateToPosition::Transform);
    f.Field("TransitionTime", &UIStateToPosition::TransitionTime);
    f.Field("Ease", &UIStateToPosition::Ease);
    f.Field("Offset", &UIStateToPosition::Offset);
}

}  // namespace Custom::Scripts::Core
