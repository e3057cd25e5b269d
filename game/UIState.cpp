/*
 * Finds a state's name by searching the enum's name table, with a fallback for values outside it,
 * and registers the view entry's fields.
 */
#include "game/UIState.h"

#include "game/UIElement.h"

const char* ToString(UIState state) {
    for (const auto& [value, name] : engine::EnumNames<UIState>::names)
        if (value == state) return name;
    return "Unknown";
}

void UIStateViewData::Describe(engine::Fields<UIStateViewData>& f) {
    f.Field("title", &UIStateViewData::title);
    f.Field("uIState", &UIStateViewData::uIState);
    f.RequiredField("activeElements", &UIStateViewData::activeElements);
}
