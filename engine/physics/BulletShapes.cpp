/*
 * Turns a ColliderShape into a Bullet shape with the node's scale applied, plus a scaled centre
 * offset and a volume. BuildShape picks a branch by shape type: the primitives each have a Make
 * function, while the two mesh kinds first pass CheckMesh, which throws before Bullet sees the
 * data. A triangle mesh shape points into other members of the BuiltShape, so they must live as
 * long as the shape does.
 */
#include "engine/physics/BulletShapes.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <glm/gtc/constants.hpp>

namespace engine::physics_detail {
namespace {

// Degenerate sizes come from flattened editor objects; Bullet needs a little thickness to work with them.
constexpr float kMinExtent = 1e-3f;
// Bullet's default convex margin, shrunk for small shapes so it never eats the whole shape.
constexpr float kDefaultMargin = 0.04f;

// Mirrored and flat sizes both become usable: -2 gives 2, and 0 gives 0.001.
float Extent(float v) {
    return std::max(std::abs(v), kMinExtent);
}

std::unique_ptr<btCollisionShape> MakeBox(const ColliderShape& s, float& volume) {
    const glm::vec3 half{Extent(s.size.x * s.scale.x) * 0.5f, Extent(s.size.y * s.scale.y) * 0.5f,
                         Extent(s.size.z * s.scale.z) * 0.5f};
    auto box = std::make_unique<btBoxShape>(ToBt(half));
    // A smallest edge of 0.1 has a half extent of 0.05 and so a margin of 0.0125; an edge of 1
    // would give 0.125 and is capped at 0.04.
    box->setMargin(std::min(kDefaultMargin, 0.25f * std::min({half.x, half.y, half.z})));
    volume = 8.0f * half.x * half.y * half.z;
    return box;
}

std::unique_ptr<btCollisionShape> MakeSphere(const ColliderShape& s, float& volume) {
    // The largest axis scale is used, so the sphere stays round: radius 0.5 under scale (1, 2, -3)
    // becomes 1.5.
    const float scale = std::max({std::abs(s.scale.x), std::abs(s.scale.y), std::abs(s.scale.z)});
    const float r = Extent(s.radius * scale);
    volume = 4.0f / 3.0f * glm::pi<float>() * r * r * r;
    return std::make_unique<btSphereShape>(r);
}

std::unique_ptr<btCollisionShape> MakeCapsule(const ColliderShape& s, float& volume) {
    const float r = Extent(s.radius * std::max(std::abs(s.scale.x), std::abs(s.scale.z)));
    const float h = Extent(s.height * std::abs(s.scale.y));
    // A capsule shorter than its two caps is a sphere, as the editor shows it.
    const float cylinder = std::max(0.0f, h - 2.0f * r);
    // The two caps make one sphere, added to the cylinder: radius 0.5 and height 2 leave a
    // cylinder of 1 and a volume of about 1.31. Bullet's capsule height also leaves out the caps,
    // so it is given cylinder, not h.
    volume = glm::pi<float>() * r * r * (cylinder + 4.0f / 3.0f * r);
    return std::make_unique<btCapsuleShape>(r, cylinder);
}

void CheckMesh(const std::shared_ptr<const PhysicsMesh>& mesh, bool needsTriangles) {
    if (!mesh || mesh->vertices.empty()) throw std::invalid_argument("collider mesh has no vertices");
    if (!needsTriangles) return;
    if (mesh->indices.empty() || mesh->indices.size() % 3 != 0)
        throw std::invalid_argument("collider mesh needs three indices per triangle");
    // Bullet reads the arrays through raw pointers without checking indices, so a bad one must be
    // caught here.
    for (uint32_t i : mesh->indices)
        if (i >= mesh->vertices.size()) throw std::invalid_argument("collider mesh index out of range");
}

// Takes the scaled bounding box as the volume, so a flat 2 by 0 by 3 mesh counts as 0.006. The
// mesh must have a vertex; CheckMesh has to run first.
glm::vec3 BoundsVolumeOf(const PhysicsMesh& mesh, const glm::vec3& scale, float& volume) {
    glm::vec3 lo(mesh.vertices.front()), hi(lo);
    for (const glm::vec3& v : mesh.vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    const glm::vec3 size = glm::max(glm::abs((hi - lo) * scale), glm::vec3(kMinExtent));
    volume = size.x * size.y * size.z;
    return size;
}

}  // namespace

BuiltShape BuildShape(const ColliderShape& s) {
    BuiltShape out;
    // The scale keeps its sign here, so a mirrored node moves the centre to the other side.
    out.offset.setOrigin(ToBt(s.center * s.scale));
    switch (s.type) {
        case ShapeType::Box:
            out.shape = MakeBox(s, out.volume);
            break;
        case ShapeType::Sphere:
            out.shape = MakeSphere(s, out.volume);
            break;
        case ShapeType::Capsule:
            out.shape = MakeCapsule(s, out.volume);
            break;
        case ShapeType::ConvexHull: {
            CheckMesh(s.mesh, false);
            auto hull = std::make_unique<btConvexHullShape>();
            // Passing false puts off the bounds update, which is then done once after the last
            // point.
            for (const glm::vec3& v : s.mesh->vertices)
                hull->addPoint(ToBt(v), false);
            hull->recalcLocalAabb();
            hull->setLocalScaling(ToBt(glm::abs(s.scale)));
            const glm::vec3 size = BoundsVolumeOf(*s.mesh, s.scale, out.volume);
            hull->setMargin(std::min(kDefaultMargin, 0.25f * std::min({size.x, size.y, size.z})));
            out.shape = std::move(hull);
            break;
        }
        case ShapeType::Mesh: {
            CheckMesh(s.mesh, true);
            out.mesh = s.mesh;
            btIndexedMesh part;
            part.m_numTriangles = static_cast<int>(s.mesh->indices.size() / 3);
            part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(s.mesh->indices.data());
            part.m_triangleIndexStride = 3 * sizeof(uint32_t);
            part.m_numVertices = static_cast<int>(s.mesh->vertices.size());
            part.m_vertexBase = reinterpret_cast<const unsigned char*>(s.mesh->vertices.data());
            part.m_vertexStride = sizeof(glm::vec3);
            part.m_indexType = PHY_INTEGER;
            part.m_vertexType = PHY_FLOAT;
            out.meshSource = std::make_unique<btTriangleIndexVertexArray>();
            out.meshSource->addIndexedMesh(part, PHY_INTEGER);
            // Scaling the source before the tree is built keeps the tree tight around the scaled triangles.
            out.meshSource->setScaling(ToBt(s.scale));
            // The shape keeps this raw pointer to the source, and the last flag builds the tree at
            // once, so the mesh part and scaling must be set before.
            out.shape = std::make_unique<btBvhTriangleMeshShape>(out.meshSource.get(), true, true);
            BoundsVolumeOf(*s.mesh, s.scale, out.volume);
            break;
        }
    }
    return out;
}

}  // namespace engine::physics_detail
