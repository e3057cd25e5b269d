#pragma once

#include "engine/physics/Collider.h"

namespace engine {

/// A capsule collider along the node's Y axis; its radius scales with the larger of X and Z.
class CapsuleCollider : public Collider {
public:
    /// Editor-set fields: those of Collider, then _radius and _height.
    static void Describe(Fields<CapsuleCollider>& f);
    /// Radius in the node's frame.
    float Radius() const { return _radius; }
    /// Sets the radius.
    void SetRadius(float radius);
    /// Total length along Y, caps included.
    float Height() const { return _height; }
    /// Sets the length.
    void SetHeight(float height);

protected:
    /// The shape for the physics.
    ColliderShape LocalShape() const override;

private:
    float _radius = 0.5f;
    float _height = 2.0f;
};

}  // namespace engine
