/*
 * Looks up camera framings by state, handing out pointers to the stored elements, so offsets
 * written later show through them.
 */
#include "game/Core/CameraSettings.h"

namespace Custom::Scripts::Core {

void CameraSettings::Describe(engine::Fields<CameraSettings>& f) {
    f.Field("_cameraPositions", &CameraSettings::_cameraPositions);
}

UIStateToPosition* CameraSettings::GetSettingsFor(UIState state) {
    for (UIStateToPosition& framing : _cameraPositions)
        if (framing.UIState == state) return &framing;
    return nullptr;
}

}  // namespace Custom::Scripts::Core
