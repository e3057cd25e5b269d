#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/ContextRef.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"

/// What the SPEED upgrade gives: each level bought raises the scooter's pace by one step, up to a number of
/// levels the tracks are known to be winnable at.
class SpeedUpgrade : public engine::Component {
public:
    /// The upgrade of the game scene, set on creation.
    static engine::ContextRef<SpeedUpgrade> Instance;

    /// The share of the pace one level adds (0.05 is 5 %).
    float PaceStep() const { return _paceStep; }
    /// The most levels that count.
    int32_t MaxLevels() const { return _maxLevels; }
    /// The factor on the scooter's speeds for the levels bought: 1 + step per level, with the saved count
    /// held between none and the most that count.
    float PaceFactor() const;

    /// Registers as the Instance.
    void OnCreate() override;

    /// Fields by their code names.
    static void Describe(engine::Fields<SpeedUpgrade>& f);

private:
    float _paceStep = 0.05f;
    int32_t _maxLevels = 5;
};
