#pragma once

#include "engine/core/Math.h"
#include "engine/core/Reflect.h"
#include "game/Joystick.h"

/// A joystick that rests half transparent at its home position, jumps under the finger and turns opaque
/// while pressed, and goes home again on release.
class FloatingJoystick : public Joystick {
public:
    /// Remembers the background's home (world position).
    void OnCreate() override;
    /// The joystick's start, then the resting look.
    void OnStart() override;
    /// Moves the ring under the finger, opaque, then follows it.
    void OnPointerDown(const engine::PointerEventData& event) override;
    /// Resting look, ring home, then back to rest.
    void OnPointerUp(const engine::PointerEventData& event) override;
    /// Ring home, then direction zero and handle centred.
    void Reset() override;

    /// Fields by their code names (those of the joystick).
    static void Describe(engine::Fields<FloatingJoystick>& f);

private:
    void SetAlpha(float val);

    engine::Vec3 _defPos{0.0f};
};
