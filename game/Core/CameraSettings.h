#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "game/Core/UIStateToPosition.h"
#include "game/UIState.h"

namespace Custom::Scripts::Core {

/// The camera framings of a level, one per state the camera frames.
class CameraSettings : public engine::Component {
public:
    /// Every framing, in editor order; the camera rig writes their offsets.
    std::vector<UIStateToPosition>& CameraPositions() { return _cameraPositions; }
    const std::vector<UIStateToPosition>& CameraPositions() const { return _cameraPositions; }

    /// The first framing of `state` in editor order, or nullptr when the state has none.
    UIStateToPosition* GetSettingsFor(UIState state);

    /// Fields by their code names.
    static void Describe(engine::Fields<CameraSettings>& f);

private:
    std::vector<UIStateToPosition> _cameraPositions;
};

}  // namespace Custom::Scripts::Core
