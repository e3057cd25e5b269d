#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflect.h"
#include "engine/render/CameraMath.h"

namespace engine {

class Scene;

/// A perspective camera at its node's pose (looking along the node's +Z). The scene's main camera is the one
/// on the object tagged "MainCamera". Screen points are in game-image pixels from the top left; their z is
/// the distance in front of the camera. Conversions use the camera's own pose, not the shake laid over it.
class Camera : public Component {
public:
    /// Registers the editor-set fields.
    static void Describe(Fields<Camera>& f);

    /// The camera on the first active object tagged "MainCamera", or nullptr.
    static Camera* Main(const Scene& scene);
    /// Size of the game image the screen conversions use (the window's game size, also when headless).
    static Vec2 ScreenSize();
    /// Sets the game image size (the app does, from its window size option).
    static void SetScreenSize(Vec2 size);

    /// Vertical field of view, degrees.
    float FieldOfView() const { return _fieldOfView; }
    /// Sets the vertical field of view, degrees.
    void SetFieldOfView(float degrees) { _fieldOfView = degrees; }
    /// The narrowest aspect ratio the lens is framed for (0: none); see CameraMath::fitAspect.
    float FitAspect() const { return _fitAspect; }
    /// Near clip distance.
    float NearClip() const { return _nearClip; }
    /// Far clip distance.
    float FarClip() const { return _farClip; }
    /// Sets the clip distances.
    void SetClip(float nearClip, float farClip);

    /// The world point at screen (x, y) and depth z.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    /// The screen point (x, y in pixels, z depth) of a world point.
    Vec3 WorldToScreenPoint(Vec3 world) const;
    /// The lens and pose as plain math, for the renderer and headless code.
    CameraMath Math() const;

private:
    float _fieldOfView = 60.0f;
    float _fitAspect = 0.0f;
    float _nearClip = 0.3f;
    float _farClip = 1000.0f;
};

}  // namespace engine
