/*
 * Describes a sphere to the physics by its radius in the node's frame; a resize stores the radius
 * before calling ShapeChanged, so LocalShape already returns it.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/core/Reflect.h"

namespace engine {

void SphereCollider::Describe(Fields<SphereCollider>& f) {
    f.Base<Collider>();
    f.Field("_radius", &SphereCollider::_radius);
}

void SphereCollider::SetRadius(float radius) {
    _radius = radius;
    ShapeChanged();
}

ColliderShape SphereCollider::LocalShape() const {
    ColliderShape s;
    s.type = ShapeType::Sphere;
    s.radius = _radius;
    return s;
}

}  // namespace engine
