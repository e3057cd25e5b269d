/*
 * Converts between Euler degrees and quaternions and builds, blends and measures rotations and
 * angles for a left-handed, Y-up world. The functions hold no state. Directions too short to
 * normalise give the identity rotation, and quaternion results are renormalised where arithmetic
 * could let their length drift.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace engine {

Quat EulerToQuat(Vec3 e) {
    const Vec3 r = glm::radians(e);
    const Quat pitch = glm::angleAxis(r.x, kRight);
    const Quat yaw = glm::angleAxis(r.y, kUp);
    const Quat roll = glm::angleAxis(r.z, kForward);
    // The rightmost factor acts first. QuatToEuler picks its matrix elements for exactly this
    // order, so the two must change together.
    return glm::normalize(yaw * pitch * roll);
}

Vec3 QuatToEuler(Quat q) {
    // m is yaw * pitch * roll; element (row r, column c) is m[c][r].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // This element equals -sin(pitch): a pitch of 30 degrees gives -0.5, and asin(0.5) returns the
    // 30.
    const float m12 = m[2][1];
    float pitch, yaw, roll;
    if (std::abs(m12) < 0.999999f) {
        pitch = std::asin(-std::clamp(m12, -1.0f, 1.0f));
        yaw = std::atan2(m[2][0], m[2][2]);
        roll = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: roll and yaw turn about the same axis, so all of it goes to yaw.
        pitch = m12 < 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        yaw = std::atan2(-m[0][2], m[0][0]);
        roll = 0;
    }
    return {NormalizeAngle(glm::degrees(pitch)), NormalizeAngle(glm::degrees(yaw)),
            NormalizeAngle(glm::degrees(roll))};
}

Quat LookRotation(Vec3 forward, Vec3 up) {
    if (glm::dot(forward, forward) < 1e-12f) return Quat(1, 0, 0, 0);
    const Vec3 z = glm::normalize(forward);
    Vec3 x = glm::cross(up, z);
    if (glm::dot(x, x) < 1e-12f) {
        // Forward is parallel to up: any perpendicular will do, pick one that is stable.
        x = glm::cross(std::abs(z.y) < 0.9f ? kUp : kForward, z);
    }
    x = glm::normalize(x);
    // Recomputing up from z and x keeps the three columns perpendicular even when the given up was
    // slanted.
    const Vec3 y = glm::cross(z, x);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

Quat FromToRotation(Vec3 from, Vec3 to) {
    const float lf = glm::length(from), lt = glm::length(to);
    if (lf < 1e-9f || lt < 1e-9f) return Quat(1, 0, 0, 0);
    const Vec3 a = from / lf, b = to / lt;
    const float d = glm::dot(a, b);
    if (d > 0.999999f) return Quat(1, 0, 0, 0);
    if (d < -0.999999f) {
        // Opposite directions have no unique arc, so any perpendicular axis serves; the second
        // cross product covers a direction lying along X.
        Vec3 axis = glm::cross(kRight, a);
        if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(kUp, a);
        return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
    }
    const Vec3 c = glm::cross(a, b);
    // Normalising halves the angle: at 90 degrees d is 0, and w becomes 0.707, the cosine of 45.
    return glm::normalize(Quat(1 + d, c.x, c.y, c.z));
}

Quat BlendRotation(Quat a, Quat b, float t) {
    // q and -q are the same rotation; flipping one takes the shorter way.
    if (glm::dot(a, b) < 0) b = -b;
    return glm::normalize(
        Quat(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t));
}

Quat Slerp(Quat a, Quat b, float t) {
    t = Clamp01(t);
    if (glm::dot(a, b) < 0) b = -b;
    return glm::normalize(glm::slerp(a, b, t));
}

float NormalizeAngle(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    if (a < 0) a += 360.0f;
    // Adding 360 to a tiny negative such as -1e-6 rounds to exactly 360 in float, which must wrap
    // to 0.
    if (a >= 360.0f) a -= 360.0f;
    return a;
}

float DeltaAngle(float a, float b) {
    float d = std::fmod(b - a, 360.0f);
    // From 350 to 10, fmod leaves -340 and the next step makes it 20.
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

float AngleBetween(Quat a, Quat b) {
    const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return glm::degrees(2.0f * std::acos(d));
}

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
Vec3 Lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * Clamp01(t);
}

}  // namespace engine
