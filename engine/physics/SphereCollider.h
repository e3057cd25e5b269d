#pragma once

#include "engine/physics/Collider.h"

namespace engine {

/// A sphere collider; a non-uniform scale takes its largest axis.
class SphereCollider : public Collider {
public:
    /// Editor-set fields: those of Collider, then _radius.
    static void Describe(Fields<SphereCollider>& f);
    /// Radius in the node's frame.
    float Radius() const { return _radius; }
    /// Resizes the sphere.
    void SetRadius(float radius);

protected:
    /// The shape for the physics.
    ColliderShape LocalShape() const override;

private:
    float _radius = 0.5f;
};

}  // namespace engine
