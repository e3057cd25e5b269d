#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

/// A perspective camera's pose and lens, and the conversions between the world and the game's screen.
/// Left-handed: the camera looks along its local +Z with +Y up. Screen pixels have their origin at the top
/// left of the game image; a screen point's z is the distance in front of the camera along its forward axis.
struct CameraMath {
    /// World position of the camera.
    glm::vec3 position{0.0f};
    /// World rotation of the camera.
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    /// Vertical field of view, degrees.
    float fieldOfView = 60.0f;
    /// Near clip distance.
    float nearPlane = 0.3f;
    /// Far clip distance.
    float farPlane = 1000.0f;
    /// Size of the game image in pixels; its ratio is the aspect ratio.
    glm::vec2 screenSize{540.0f, 960.0f};
    /// The narrowest aspect ratio (width over height) the lens is framed for; a narrower screen widens the
    /// vertical view so it still shows what this aspect shows across. 0: the vertical view never changes.
    float fitAspect = 0.0f;

    /// Width over height of the screen.
    float Aspect() const;
    /// The vertical field of view the lens draws with on this screen, degrees: fieldOfView, widened on a
    /// screen narrower than fitAspect.
    float ShownFieldOfView() const;
    /// World-to-view matrix.
    glm::mat4 View() const;
    /// View-to-clip matrix (GL depth range -1..1).
    glm::mat4 Projection() const;
    /// World-to-clip matrix.
    glm::mat4 ViewProjection() const;
    /// The camera's forward direction in the world.
    glm::vec3 Forward() const;
    /// World point to screen pixels (x, y from the top left) and z = depth along the camera's forward axis.
    glm::vec3 WorldToScreen(const glm::vec3& world) const;
    /// Screen pixels (x, y from the top left) at depth z in front of the camera to a world point.
    glm::vec3 ScreenToWorld(const glm::vec3& screen) const;
    /// The world-space ray through a screen pixel: its origin on the near plane and its unit direction.
    void ScreenRay(const glm::vec2& screen, glm::vec3& origin, glm::vec3& direction) const;
};

}  // namespace engine
