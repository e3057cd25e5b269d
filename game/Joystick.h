#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectTransform.h"

/// An on-screen joystick: a background rect with a handle rect inside it. A press on the joystick's own
/// object (usually a wide, invisible touch area) and the drag that follows set the direction from the
/// background's centre to the finger, one background radius being full tilt; the handle follows the
/// finger inside the background. Releasing returns both to rest.
class Joystick : public engine::Component,
                 public engine::PointerDownHandler,
                 public engine::PointerUpHandler,
                 public engine::PointerDragHandler {
public:
    /// The current direction: each axis in -1..1 (y up), length at most 1; zero at rest.
    engine::Vec2 Direction() const { return _input; }
    /// The x of the direction.
    float Horizontal() const { return _input.x; }
    /// The y of the direction.
    float Vertical() const { return _input.y; }

    /// Centres the handle in the background and starts at rest.
    void OnStart() override;
    /// Takes the press as the first drag.
    void OnPointerDown(const engine::PointerEventData& event) override;
    /// Follows the finger: the direction from the background's centre, the handle under the finger.
    void OnDrag(const engine::PointerEventData& event) override;
    /// Back to rest.
    void OnPointerUp(const engine::PointerEventData& event) override;
    /// Direction zero, handle centred.
    virtual void Reset();

    /// Fields by their code names.
    static void Describe(engine::Fields<Joystick>& f);

protected:
    /// The anchored position of the background that puts its centre under a screen point (pixels, origin
    /// top left).
    engine::Vec2 ScreenPointToAnchoredPosition(engine::Vec2 screenPosition) const;

    /// The joystick's ring.
    engine::Ref<engine::RectTransform> background;
    /// The knob, a child of the background.
    engine::Ref<engine::RectTransform> handle;
    /// How far the handle may leave the centre, in background radii.
    float handleRange = 1;
    /// Tilts shorter than this (in radii) read as zero.
    float deadZone = 0;

private:
    engine::Vec2 _input{0.0f};
};
