#pragma once

#include "engine/core/Math.h"

namespace engine {

/// The outline and drop shadow that images and texts draw around themselves, in the rect's units. Each
/// component lists these members among its own editor-set fields.
class EdgeStyle {
public:
    /// Outline width (0: none).
    float OutlineWidth() const { return _outlineWidth; }
    /// Outline colour.
    const Color& OutlineColor() const { return _outlineColor; }
    void SetOutline(float width, const Color& color) {
        _outlineWidth = width;
        _outlineColor = color;
    }
    /// Drop shadow displacement, y up like the rect.
    Vec2 ShadowOffset() const { return _shadowOffset; }
    /// Drop shadow colour.
    const Color& ShadowColor() const { return _shadowColor; }
    void SetShadow(Vec2 offset, const Color& color) {
        _shadowOffset = offset;
        _shadowColor = color;
    }

protected:
    /// `shadowColor` is the shadow's colour until the data sets one.
    explicit EdgeStyle(const Color& shadowColor) : _shadowColor(shadowColor) {}

    float _outlineWidth = 0.0f;
    Color _outlineColor{0, 0, 0, 1};
    Vec2 _shadowOffset{0.0f};
    Color _shadowColor;
};

}  // namespace engine
