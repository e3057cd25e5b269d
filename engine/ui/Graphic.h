#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

template <class T>
class Fields;

/// What UI images and texts share: a colour with alpha, whether the pointer can hit it, and the tint a
/// button puts on it.
class Graphic : public Component {
public:
    /// Editor-set fields: _color, _raycastTarget.
    static void Describe(Fields<Graphic>& f);

    /// The colour, straight alpha.
    const Color& GetColor() const { return _color; }
    void SetColor(const Color& color) { _color = color; }
    /// Sets only the alpha, keeping red, green and blue.
    void SetAlpha(float alpha) { _color.a = alpha; }
    /// True when a press on it counts as a press on its object.
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool target) { _raycastTarget = target; }

    /// The tint a button currently puts on this graphic (white when none).
    const Color& Tint() const { return _tint; }
    /// Set by the button that targets this graphic.
    void SetTint(const Color& tint) { _tint = tint; }

private:
    Color _color{1, 1, 1, 1};
    bool _raycastTarget = true;
    Color _tint{1, 1, 1, 1};
};

}  // namespace engine
