#pragma once

#include "engine/physics/Collider.h"

namespace engine {

/// A box collider.
class BoxCollider : public Collider {
public:
    /// Editor-set fields: those of Collider, then _size.
    static void Describe(Fields<BoxCollider>& f);
    /// Full edge lengths in the node's frame.
    Vec3 Size() const { return _size; }
    /// Resizes the box.
    void SetSize(Vec3 size);

protected:
    /// The shape for the physics.
    ColliderShape LocalShape() const override;

private:
    Vec3 _size{1.0f};
};

}  // namespace engine
