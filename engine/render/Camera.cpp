/*
 * Gathers a node's position and rotation, the camera's own lens settings and the shared screen
 * size into a CameraMath, which does the projection. Each conversion builds a new one, so a moved
 * node or a changed screen size counts at the next call with nothing to refresh.
 */
#include "engine/render/Camera.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Input.h"

namespace engine {

void Camera::Describe(Fields<Camera>& f) {
    f.Field("_fieldOfView", &Camera::_fieldOfView);
    f.Field("_fitAspect", &Camera::_fitAspect);
    f.Field("_nearClip", &Camera::_nearClip);
    f.Field("_farClip", &Camera::_farClip);
}

Camera* Camera::Main(const Scene& scene) {
    SceneObject* object = scene.FindWithTag("MainCamera");
    // Callers must expect null, since a scene may have no object with the tag.
    return object != nullptr ? object->GetComponent<Camera>() : nullptr;
}

// One screen size for the whole engine: the pointer, the UI and the camera all read the same one.
Vec2 Camera::ScreenSize() {
    return Input::ScreenSize();
}

void Camera::SetScreenSize(Vec2 size) {
    Input::SetScreenSize(size);
}

void Camera::SetClip(float nearClip, float farClip) {
    _nearClip = nearClip;
    _farClip = farClip;
}

// The result is a snapshot: one kept by a caller does not follow later changes to the clip planes.
CameraMath Camera::Math() const {
    CameraMath m;
    const Node& node = GetNode();
    m.position = node.Position();
    m.rotation = node.Rotation();
    m.fieldOfView = _fieldOfView;
    m.fitAspect = _fitAspect;
    m.nearPlane = _nearClip;
    m.farPlane = _farClip;
    m.screenSize = ScreenSize();
    return m;
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    return Math().ScreenToWorld(screen);
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    return Math().WorldToScreen(world);
}

}  // namespace engine
