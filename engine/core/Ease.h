#pragma once

#include <utility>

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

template <class E>
struct EnumNames;

/// Easing kinds are written in scene data by these names.
template <>
struct EnumNames<Ease> {
    static constexpr std::pair<Ease, const char*> names[] = {
        {Ease::Linear, "Linear"},         {Ease::InQuad, "InQuad"},         {Ease::OutQuad, "OutQuad"},
        {Ease::InOutQuad, "InOutQuad"},   {Ease::InCubic, "InCubic"},       {Ease::OutCubic, "OutCubic"},
        {Ease::InOutCubic, "InOutCubic"}, {Ease::InSine, "InSine"},         {Ease::OutSine, "OutSine"},
        {Ease::InOutSine, "InOutSine"},   {Ease::InBack, "InBack"},         {Ease::OutBack, "OutBack"},
        {Ease::InOutBack, "InOutBack"},   {Ease::InExpo, "InExpo"},         {Ease::OutExpo, "OutExpo"},
        {Ease::InOutExpo, "InOutExpo"},   {Ease::OutElastic, "OutElastic"}, {Ease::OutBounce, "OutBounce"},
    };
};

}  // namespace engine
