/*
 * Supplies a capsule shape from a radius and a total height; each setter stores its value and then
 * calls ShapeChanged, so changing both on a live collider asks for two refreshes.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/core/Reflect.h"

namespace engine {

void CapsuleCollider::Describe(Fields<CapsuleCollider>& f) {
    f.Base<Collider>();
    f.Field("_radius", &CapsuleCollider::_radius);
    f.Field("_height", &CapsuleCollider::_height);
}

void CapsuleCollider::SetRadius(float radius) {
    _radius = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    _height = height;
    ShapeChanged();
}

ColliderShape CapsuleCollider::LocalShape() const {
    ColliderShape s;
    s.type = ShapeType::Capsule;
    s.radius = _radius;
    s.height = _height;
    return s;
}

}  // namespace engine
