#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// An RGBA colour, components in [0, 1].
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

/// Unit axes of the world: X right, Y up, Z forward (left-handed).
inline constexpr Vec3 kRight{1, 0, 0};
inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kForward{0, 0, 1};

/// Rotation from Euler degrees (pitch x, yaw y, roll z): roll applies first, then pitch, then yaw.
Quat EulerToQuat(Vec3 eulerDegrees);
/// Euler degrees of a rotation, each in [0, 360); the inverse of EulerToQuat.
Vec3 QuatToEuler(Quat rotation);
/// Rotation whose forward (+Z) points along `forward` and whose up is as close to `up` as possible.
Quat LookRotation(Vec3 forward, Vec3 up = kUp);
/// Shortest-arc rotation taking direction `from` onto direction `to`.
Quat FromToRotation(Vec3 from, Vec3 to);
/// Normalised blend from a to b the shorter way round; t is not clamped.
Quat BlendRotation(Quat a, Quat b, float t);
/// Spherical interpolation the shorter way round, t clamped to [0, 1].
Quat Slerp(Quat a, Quat b, float t);
/// An angle in degrees brought into [0, 360).
float NormalizeAngle(float degrees);
/// Signed shortest difference b - a in degrees, in (-180, 180].
float DeltaAngle(float a, float b);
/// Angle in degrees between two rotations.
float AngleBetween(Quat a, Quat b);
/// Linear interpolation with t clamped to [0, 1].
float Lerp(float a, float b, float t);
/// Linear interpolation with t clamped to [0, 1].
Vec3 Lerp(Vec3 a, Vec3 b, float t);
/// Value clamped into [0, 1].
float Clamp01(float v);

}  // namespace engine
