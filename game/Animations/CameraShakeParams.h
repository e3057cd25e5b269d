#pragma once

#include <memory>

#include "engine/core/Reflect.h"

namespace Custom::Scripts::Animations {

/// One camera shake, stored as its own data file and shared by the components that name it. The four
/// values go to the camera shake unchanged.
struct CameraShakeParams {
    /// Strength of the shake.
    float Magnitude = 0;
    /// How fast it jitters.
    float Roughness = 0;
    /// Seconds to reach full strength.
    float FadeInTime = 0;
    /// Seconds to die out.
    float FadeOutTime = 0;

    /// Fields by their code names.
    static void Describe(engine::Fields<CameraShakeParams>& f);
};

/// The asset kind under which shake files are loaded.
inline constexpr const char* kCameraShakeAssetKind = "shake";

}  // namespace Custom::Scripts::Animations

/// A shake is named in scene data by the path of its file; null for none.
template <>
struct engine::ValueTraits<std::shared_ptr<const Custom::Scripts::Animations::CameraShakeParams>>
    : engine::AssetPathTraits<
          std::shared_ptr<const Custom::Scripts::Animations::CameraShakeParams>,
          engine::ValueTraits<std::shared_ptr<const Custom::Scripts::Animations::CameraShakeParams>>> {
    static constexpr const char* kKind = Custom::Scripts::Animations::kCameraShakeAssetKind;
};
