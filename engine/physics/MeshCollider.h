#pragma once

#include <memory>
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

/// A collider from a triangle mesh (ramps and other static set pieces) or, when convex, from the hull of its
/// vertices (which can move with a dynamic body). A triangle mesh on a rigid body moves with it but never
/// pushes it.
class MeshCollider : public Collider {
public:
    /// Editor-set fields: those of Collider, then _convex, _vertices, _triangles (three vertex indices each).
    static void Describe(Fields<MeshCollider>& f);
    /// True when the collider is the convex hull of the vertices.
    bool Convex() const { return _convex; }
    /// Chooses between triangle mesh and convex hull.
    void SetConvex(bool convex);
    /// Replaces the geometry (vertices in the node's frame, three indices per triangle).
    void SetMesh(std::vector<Vec3> vertices, std::vector<int> triangles);
    /// Vertices in the node's frame.
    const std::vector<Vec3>& Vertices() const { return _vertices; }
    /// Three vertex indices per triangle.
    const std::vector<int>& Triangles() const { return _triangles; }

protected:
    /// The shape for the physics.
    ColliderShape LocalShape() const override;

private:
    bool _convex = false;
    std::vector<Vec3> _vertices;
    std::vector<int> _triangles;
    mutable std::shared_ptr<const PhysicsMesh> _mesh;  // built from the fields on first use
};

}  // namespace engine
