#pragma once

// Editor-set fields that name animation assets by path: a controller ("controller" assets) or a clip
// ("clip" assets), read and written as every asset path field is (AssetPathTraits).

#include <memory>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Reflect.h"

namespace engine {

/// An animator controller by path: "animation/person.json".
template <>
struct ValueTraits<std::shared_ptr<const AnimatorController>>
    : AssetPathTraits<std::shared_ptr<const AnimatorController>,
                      ValueTraits<std::shared_ptr<const AnimatorController>>> {
    static constexpr const char* kKind = "controller";
};

/// An animation clip by path: "animation/clips/pulse.json".
template <>
struct ValueTraits<std::shared_ptr<const AnimationClip>>
    : AssetPathTraits<std::shared_ptr<const AnimationClip>,
                      ValueTraits<std::shared_ptr<const AnimationClip>>> {
    static constexpr const char* kKind = "clip";
};

}  // namespace engine
