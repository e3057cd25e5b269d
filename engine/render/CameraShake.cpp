/*
 * Sums fading noise shakes into one camera offset. ShakeOnce adds a shake, Update ages them and
 * drops the finished ones, and Current combines the rest without changing them. Apply then lays
 * the offset over a pose, overwriting its arguments, so pass a copy if the unshaken pose is still
 * needed.
 */
#include "engine/render/CameraShake.h"

#include <algorithm>

#include <glm/trigonometric.hpp>

namespace engine {

CameraShake::CameraShake(std::uint32_t seed) : _noise(seed) {}

void CameraShake::ShakeOnce(float magnitude, float roughness, float fadeInTime, float fadeOutTime) {
    Shake shake;
    shake.magnitude = magnitude;
    shake.roughness = roughness;
    shake.fadeIn = std::max(fadeInTime, 0.0f);
    shake.fadeOut = std::max(fadeOutTime, 0.0f);
    // Each shake reads its own lane of the noise field so two shakes started together do not cancel out.
    shake.lane = static_cast<float>(_next++ % 64u) * 3.7f + 0.5f;
    _shakes.push_back(shake);
}

void CameraShake::Update(float dt) {
    for (Shake& shake : _shakes) {
        shake.age += dt;
        shake.tick += dt * shake.roughness;
    }
    std::erase_if(_shakes, [](const Shake& s) { return s.age >= s.fadeIn + s.fadeOut; });
}

float CameraShake::Envelope(const Shake& shake) {
    // With no fade-in this test fails at age 0, so there is no division by zero. For fadeIn 0.1,
    // fadeOut 0.5 and age 0.35 the result is 1 - 0.25 / 0.5 = 0.5.
    if (shake.age < shake.fadeIn) return shake.age / shake.fadeIn;
    if (shake.fadeOut <= 0.0f) return 0.0f;
    return std::clamp(1.0f - (shake.age - shake.fadeIn) / shake.fadeOut, 0.0f, 1.0f);
}

CameraShake::Offset CameraShake::Current() const {
    Offset sum;
    for (const Shake& shake : _shakes) {
        const float amplitude = shake.magnitude * Envelope(shake);
        if (amplitude == 0.0f) continue;
        const float t = shake.tick;
        const float l = shake.lane;
        const glm::vec3 n1(_noise.Sample(t, l, 0.25f), _noise.Sample(l, t, 1.25f),
                           _noise.Sample(2.25f, l, t));
        // Other noise coordinates than n1, so rotation does not simply copy the position shake.
        const glm::vec3 n2(_noise.Sample(t, l, 3.75f), _noise.Sample(l, t, 5.75f),
                           _noise.Sample(7.75f, l, t));
        sum.position += n1 * amplitude * positionInfluence;
        sum.rotation += n2 * amplitude * rotationInfluence;
    }
    return sum;
}

void CameraShake::Apply(const Offset& offset, glm::vec3& position, glm::quat& rotation) {
    // The offset is in camera axes, so position must be moved before rotation is changed.
    position += rotation * offset.position;
    rotation = rotation * glm::quat(glm::radians(offset.rotation));
}

}  // namespace engine
