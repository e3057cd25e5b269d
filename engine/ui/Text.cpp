/*
 * Registers the text's fields for scene data and turns its settings into layout options.
 */
#include "engine/ui/Text.h"

#include "engine/core/Reflect.h"

namespace engine {

void Text::Describe(Fields<Text>& f) {
    f.Base<Graphic>();
    f.Field("_text", &Text::_text);
    f.Field("_fontSize", &Text::_fontSize);
    f.Field("_alignment", &Text::_alignment);
    f.Field("_wrap", &Text::_wrap);
    f.Field("_bestFit", &Text::_bestFit);
    f.Field("_lineSpacing", &Text::_lineSpacing);
    f.Field("_outlineWidth", &Text::_outlineWidth);
    f.Field("_outlineColor", &Text::_outlineColor);
    f.Field("_shadowOffset", &Text::_shadowOffset);
    f.Field("_shadowColor", &Text::_shadowColor);
}

TextLayoutOptions Text::LayoutOptions(float drawSize) const {
    static constexpr TextAlignH kColumns[] = {TextAlignH::Left, TextAlignH::Center, TextAlignH::Right};
    static constexpr TextAlignV kRows[] = {TextAlignV::Top, TextAlignV::Middle, TextAlignV::Bottom};
    // Relies on TextAnchor being declared row by row, three to a row: MiddleRight is 5, so 5 % 3 =
    // 2 picks Right and 5 / 3 = 1 picks Middle. Reordering the enum breaks this.
    const int index = static_cast<int>(_alignment);
    TextLayoutOptions options;
    // The size comes from the caller; _fontSize is not read here.
    options.size = drawSize;
    options.alignH = kColumns[index % 3];
    options.alignV = kRows[index / 3];
    options.wrap = _wrap;
    options.lineSpacing = _lineSpacing;
    return options;
}

}  // namespace engine
