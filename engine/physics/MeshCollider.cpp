/*
 * Checks the editable vertices and signed indices and turns them into a PhysicsMesh when
 * LocalShape first needs one, then shares that mesh with every shape until SetMesh drops it.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/core/Errors.h"
#include "engine/core/Reflect.h"
#include "engine/core/SceneObject.h"

namespace engine {

void MeshCollider::Describe(Fields<MeshCollider>& f) {
    f.Base<Collider>();
    f.Field("_convex", &MeshCollider::_convex);
    f.Field("_vertices", &MeshCollider::_vertices);
    f.Field("_triangles", &MeshCollider::_triangles);
}

void MeshCollider::SetConvex(bool convex) {
    _convex = convex;
    ShapeChanged();
}

void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<int> triangles) {
    _vertices = std::move(vertices);
    _triangles = std::move(triangles);
    // Dropped before ShapeChanged, so a shape asked for from then on is built from the new
    // geometry.
    _mesh.reset();
    ShapeChanged();
}

ColliderShape MeshCollider::LocalShape() const {
    if (!_mesh) {
        if (!_convex && _triangles.size() % 3 != 0)
            throw FatalError("MeshCollider on " + Owner().DebugName() + ": _triangles holds " +
                             std::to_string(_triangles.size()) + " indices, not three per triangle");
        auto mesh = std::make_shared<PhysicsMesh>();
        mesh->vertices = _vertices;
        for (int i : _triangles) {
            // Tested before the cast, which would turn -1 into 4294967295. With 8 vertices, 0 to 7
            // pass.
            if (i < 0 || static_cast<size_t>(i) >= _vertices.size())
                throw FatalError("MeshCollider on " + Owner().DebugName() + ": triangle index " +
                                 std::to_string(i) + " is outside its " + std::to_string(_vertices.size()) +
                                 " vertices");
            mesh->indices.push_back(static_cast<uint32_t>(i));
        }
        // Stored only after every index has passed, so a throw leaves no half-built mesh behind.
        _mesh = std::move(mesh);
    }
    ColliderShape s;
    s.type = _convex ? ShapeType::ConvexHull : ShapeType::Mesh;
    s.mesh = _mesh;
    return s;
}

}  // namespace engine
