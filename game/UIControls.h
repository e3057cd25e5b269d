#pragma once

#include "engine/core/ContextRef.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "game/Joystick.h"
#include "game/UIElement.h"

/// The holder of the on-screen joystick.
class UIControls : public UIElement {
public:
    /// The controls of the game scene, set on creation.
    static engine::ContextRef<UIControls> Instance;

    /// The joystick's direction as (x, y, 0).
    engine::Vec3 GetDir() const;

    /// Registers as the Instance.
    void OnCreate() override;

    /// Fields by their code names.
    static void Describe(engine::Fields<UIControls>& f);

private:
    engine::Ref<Joystick> _joystick;
};
