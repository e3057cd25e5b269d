/*
 * Supplies a box shape from one size field, stored before ShapeChanged is called so that a refresh
 * can read the new value.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/Reflect.h"

namespace engine {

void BoxCollider::Describe(Fields<BoxCollider>& f) {
    f.Base<Collider>();
    f.Field("_size", &BoxCollider::_size);
}

void BoxCollider::SetSize(Vec3 size) {
    _size = size;
    ShapeChanged();
}

ColliderShape BoxCollider::LocalShape() const {
    ColliderShape s;
    s.type = ShapeType::Box;
    s.size = _size;
    return s;
}

}  // namespace engine
