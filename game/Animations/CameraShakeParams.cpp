/*
 * Registers the four shake values with the engine's reflection under text names, which stay as
 * they are when a C++ member is renamed.
 */
#include "game/Animations/CameraShakeParams.h"

namespace Custom::Scripts::Animations {

void CameraShakeParams::Describe(engine::Fields<CameraShakeParams>& f) {
    f.Field("Magnitude", &CameraShakeParams::Magnitude);
    f.Field("Roughness", &CameraShakeParams::Roughness);
    f.Field("FadeInTime", &CameraShakeParams::FadeInTime);
    f.Field("FadeOutTime", &CameraShakeParams::FadeOutTime);
}

}  // namespace Custom::Scripts::Animations
