#pragma once

namespace engine {

/// Easing curves of the tweens.
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InBack,
    OutBack,
    InOutBack,
    InExpo,
    OutExpo,
    InOutExpo,
    OutElastic,
    OutBounce,
};

/// The eased value of t in [0, 1] (Back and Elastic overshoot on purpose).
float EaseValue(Ease ease, float t);

/// The default easing of a tween.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

}  // namespace engine
