#pragma once

#include <array>
#include <string>
#include <utility>

#include "engine/ui/EdgeStyle.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

namespace engine {

template <class E>
struct EnumNames;

/// Where text sits in its rect.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

/// Names of the text anchors in scene data.
template <>
struct EnumNames<TextAnchor> {
    static constexpr std::array<std::pair<TextAnchor, const char*>, 9> names{{
        {TextAnchor::UpperLeft, "UpperLeft"},
        {TextAnchor::UpperCenter, "UpperCenter"},
        {TextAnchor::UpperRight, "UpperRight"},
        {TextAnchor::MiddleLeft, "MiddleLeft"},
        {TextAnchor::MiddleCenter, "MiddleCenter"},
        {TextAnchor::MiddleRight, "MiddleRight"},
        {TextAnchor::LowerLeft, "LowerLeft"},
        {TextAnchor::LowerCenter, "LowerCenter"},
        {TextAnchor::LowerRight, "LowerRight"},
    }};
};

/// A UI text in the game's rounded bold font: UTF-8 content, size in the rect's units, alignment,
/// wrapping, an optional outline and drop shadow, and shrinking to fit its rect.
class Text : public Graphic, public EdgeStyle {
public:
    /// No outline; a 35 % black shadow once it is given an offset.
    Text() : EdgeStyle(Color{0, 0, 0, 0.35f}) {}

    /// Editor-set fields: those of Graphic, _text, _fontSize, _alignment, _wrap, _bestFit, _lineSpacing,
    /// _outlineWidth, _outlineColor, _shadowOffset, _shadowColor.
    static void Describe(Fields<Text>& f);

    /// The text shown (UTF-8).
    const std::string& GetText() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }
    /// Font size in the rect's units.
    float FontSize() const { return _fontSize; }
    void SetFontSize(float size) { _fontSize = size; }
    /// Breaks lines at spaces to fit the rect's width.
    bool Wrap() const { return _wrap; }
    /// Shrinks the size (never grows it) so the text fits its rect.
    bool BestFit() const { return _bestFit; }
    /// The layout options for a size in draw units (alignment, wrapping, spacing).
    TextLayoutOptions LayoutOptions(float drawSize) const;

private:
    std::string _text;
    float _fontSize = 48.0f;
    TextAnchor _alignment = TextAnchor::MiddleCenter;
    bool _wrap = true;
    bool _bestFit = false;
    float _lineSpacing = 1.0f;
};

}  // namespace engine
