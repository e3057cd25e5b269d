#pragma once

#include "engine/core/Reflect.h"
#include "game/Joystick.h"

/// A joystick that stays where it was placed.
class FixedJoystick : public Joystick {
public:
    /// Fields by their code names (those of the joystick).
    static void Describe(engine::Fields<FixedJoystick>& f) { f.Base<Joystick>(); }
};
