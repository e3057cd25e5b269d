/*
 * Turns a camera's pose and lens into matrices and converts points between the world and screen
 * pixels. The projection and the inverse conversion both take their angle from ShownFieldOfView
 * and their ratio from Aspect, so what is drawn and what is picked agree. Nothing is cached, so a
 * changed field counts from the next call.
 */
#include "engine/render/CameraMath.h"

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <cmath>

namespace engine {

float CameraMath::Aspect() const {
    // A zero or negative height gives a square ratio instead of a division by zero.
    return screenSize.y > 0.0f ? screenSize.x / screenSize.y : 1.0f;
}

float CameraMath::ShownFieldOfView() const {
    const float aspect = Aspect();
    // Written as negations so that a NaN on either side also returns the plain angle.
    if (!(fitAspect > 0.0f) || !(aspect < fitAspect)) return fieldOfView;
    // Keep the horizontal half-angle of the fitted aspect: a taller phone sees more above and below, never
    // less of the road's width.
    const float halfTan = std::tan(glm::radians(fieldOfView) * 0.5f) * fitAspect / aspect;
    // With 60 degrees, fitAspect 0.5625 and a screen aspect of 0.45, the half-tangent grows from
    // 0.577 to 0.722, giving about 71.6 degrees.
    return glm::degrees(2.0f * std::atan(halfTan));
}

glm::vec3 CameraMath::Forward() const {
    return rotation * glm::vec3(0.0f, 0.0f, 1.0f);
}

glm::mat4 CameraMath::View() const {
    // Taking up from the rotation keeps the camera's roll in the view.
    const glm::vec3 up = rotation * glm::vec3(0.0f, 1.0f, 0.0f);
    return glm::lookAtLH(position, position + Forward(), up);
}

glm::mat4 CameraMath::Projection() const {
    return glm::perspectiveLH_NO(glm::radians(ShownFieldOfView()), Aspect(), nearPlane, farPlane);
}

glm::mat4 CameraMath::ViewProjection() const {
    return Projection() * View();
}

glm::vec3 CameraMath::WorldToScreen(const glm::vec3& world) const {
    const glm::vec4 clip = ViewProjection() * glm::vec4(world, 1.0f);
    // Clip w is the view-space depth for this projection, which is the depth callers want back.
    const float depth = clip.w;
    // A point in the camera's own plane has no projection, so it maps to the screen centre at
    // depth 0.
    if (std::abs(depth) < 1e-7f) return {screenSize.x * 0.5f, screenSize.y * 0.5f, 0.0f};
    const float ndcX = clip.x / depth;
    const float ndcY = clip.y / depth;
    // Y is flipped because clip space points up while pixels count down: ndcY 1 gives row 0.
    return {(ndcX * 0.5f + 0.5f) * screenSize.x, (0.5f - ndcY * 0.5f) * screenSize.y, depth};
}

// Undoes WorldToScreen without inverting a matrix, by scaling the view's half extents at depth z.
glm::vec3 CameraMath::ScreenToWorld(const glm::vec3& screen) const {
    const float ndcX = screen.x / screenSize.x * 2.0f - 1.0f;
    const float ndcY = 1.0f - screen.y / screenSize.y * 2.0f;
    const float halfHeight = std::tan(glm::radians(ShownFieldOfView()) * 0.5f);
    const glm::vec3 local(ndcX * halfHeight * Aspect() * screen.z, ndcY * halfHeight * screen.z, screen.z);
    return position + rotation * local;
}

void CameraMath::ScreenRay(const glm::vec2& screen, glm::vec3& origin, glm::vec3& direction) const {
    origin = ScreenToWorld({screen.x, screen.y, nearPlane});
    direction = glm::normalize(ScreenToWorld({screen.x, screen.y, farPlane}) - origin);
}

}  // namespace engine
