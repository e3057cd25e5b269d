#pragma once

#include <array>
#include <memory>
#include <utility>

#include "engine/ui/EdgeStyle.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Sprite;
template <class E>
struct EnumNames;

/// The outline of a UI image.
enum class ImageShape { Rect, Rounded, Circle };

/// Names of the image shapes in scene data.
template <>
struct EnumNames<ImageShape> {
    static constexpr std::array<std::pair<ImageShape, const char*>, 3> names{
        {{ImageShape::Rect, "Rect"}, {ImageShape::Rounded, "Rounded"}, {ImageShape::Circle, "Circle"}}};
};

/// A filled UI rect: a colour, optionally a sprite tinted by it, cut to a shape (sharp, rounded corners or
/// a circle) with an optional border and soft drop shadow. Lengths are in the rect's own units.
class Image : public Graphic, public EdgeStyle {
public:
    /// No border; a 30 % black shadow once it is given an offset or a blur.
    Image() : EdgeStyle(Color{0, 0, 0, 0.3f}) {}

    /// Editor-set fields: those of Graphic, _sprite, _shape, _cornerRadius, _outlineWidth, _outlineColor,
    /// _shadowOffset, _shadowBlur, _shadowColor, _preserveAspect.
    static void Describe(Fields<Image>& f);

    /// The sprite drawn in the rect, or nullptr for a plain colour.
    const std::shared_ptr<Sprite>& GetSprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<Sprite> sprite) { _sprite = std::move(sprite); }
    /// Sharp, rounded or circle.
    ImageShape Shape() const { return _shape; }
    void SetShape(ImageShape shape) { _shape = shape; }
    /// Corner radius of the rounded shape; half the shorter side or more makes a capsule.
    float CornerRadius() const { return _cornerRadius; }
    void SetCornerRadius(float radius) { _cornerRadius = radius; }
    /// Softness of the shadow edge; with it and the offset at 0 there is no shadow. The outline lies inside
    /// the edge.
    float ShadowBlur() const { return _shadowBlur; }
    void SetShadow(Vec2 offset, float blur, const Color& color) {
        EdgeStyle::SetShadow(offset, color);
        _shadowBlur = blur;
    }
    /// Fits the sprite inside the rect keeping its proportions instead of stretching it.
    bool PreserveAspect() const { return _preserveAspect; }

private:
    std::shared_ptr<Sprite> _sprite;
    ImageShape _shape = ImageShape::Rect;
    float _cornerRadius = 0.0f;
    float _shadowBlur = 0.0f;
    bool _preserveAspect = false;
};

}  // namespace engine
