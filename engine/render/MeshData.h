#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

namespace engine {

/// The built-in low-poly shapes, in unit sizes: box 1³, sphere of diameter 1, cylinder and capsule of height
/// 2 and diameter 1 (Y up), cone of height 1 and base diameter 1 (tip up), plane of 10×10 facing +Y, ramp a
/// 1³ wedge rising toward +Z. All are centred on the origin except the plane, which lies in it.
enum class MeshKind { Box, Sphere, Cylinder, Capsule, Cone, Plane, Ramp };

/// Number of built-in shapes.
inline constexpr int kMeshKindCount = 7;
/// Sides around the round built-in shapes at full detail: enough to read as round under flat colours.
inline constexpr int kRoundSegments = 16;
/// Detail levels of the shared built-in shapes (see MeshData::BuiltInDetail).
inline constexpr int kMeshDetailLevels = 5;

/// A triangle mesh on the CPU: positions, normals and triangle indices. Front faces wind counter-clockwise on
/// screen, which in the left-handed world means each triangle's (b − a) × (c − a) points into the surface.
class MeshData {
public:
    /// An empty mesh with a fresh identity.
    MeshData();

    /// A mesh from arrays; triangles are turned to face the way their vertex normals point, and normals are
    /// computed per face when `normals` is empty. Throws std::invalid_argument on mismatched or bad indices.
    static std::shared_ptr<MeshData> FromArrays(std::vector<glm::vec3> positions,
                                                std::vector<glm::vec3> normals,
                                                std::vector<std::uint32_t> indices);
    /// The shared instance of a built-in shape (its full detail level).
    static std::shared_ptr<const MeshData> BuiltIn(MeshKind kind);
    /// The shared instance of a built-in shape at a detail level: 0 is BuiltIn(kind); 1 to 4 have 12, 10, 6
    /// and 4 sides around for round shapes seen small, and are the same mesh for the others.
    static std::shared_ptr<const MeshData> BuiltInDetail(MeshKind kind, int level);
    /// Whether a built-in shape has round parts (and so fewer triangles at lower detail levels).
    static bool IsRound(MeshKind kind);
    /// How far, at most, the outline of a built-in shape's detail level lies inside the true round shape, in
    /// world units, for the shape scaled by `axes` (the lengths of its three world axes): the depth of its
    /// deepest side, which is what shows when the shape is seen edge-on. 0 for shapes without round parts.
    static float DetailError(MeshKind kind, int level, const glm::vec3& axes);
    /// A freshly built copy of a built-in shape with `segments` sides around its round parts (at least 3).
    static std::shared_ptr<MeshData> Build(MeshKind kind, int segments = kRoundSegments);

    /// Vertex positions.
    const std::vector<glm::vec3>& Positions() const { return _positions; }
    /// Vertex normals, one per position.
    const std::vector<glm::vec3>& Normals() const { return _normals; }
    /// Three indices per triangle.
    const std::vector<std::uint32_t>& Indices() const { return _indices; }
    /// Unique number of this mesh, the key of its GPU copy.
    std::uint64_t Id() const { return _id; }
    /// Centre of the bounding sphere.
    glm::vec3 BoundsCenter() const { return _center; }
    /// Radius of the bounding sphere.
    float BoundsRadius() const { return _radius; }
    /// Number of triangles.
    std::size_t TriangleCount() const { return _indices.size() / 3; }
    /// Whether the surface encloses a solid, so that from any side its front faces are the nearest: the
    /// built-in shapes but the plane. Meshes from arrays are taken as open unless marked.
    bool Closed() const { return _closed; }
    /// Marks the surface as enclosing a solid (or not).
    void SetClosed(bool closed) { _closed = closed; }

    /// Appends a vertex and returns its index.
    std::uint32_t AddVertex(const glm::vec3& position, const glm::vec3& normal);
    /// Appends a triangle, turned so that it faces along `facing`.
    void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, const glm::vec3& facing);
    /// Appends a flat-shaded quad (corners in order around it) facing along `normal`.
    void AddQuad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
                 const glm::vec3& normal);
    /// Recomputes the bounding sphere after the vertices changed.
    void UpdateBounds();

private:
    std::vector<glm::vec3> _positions;
    std::vector<glm::vec3> _normals;
    std::vector<std::uint32_t> _indices;
    std::uint64_t _id = 0;
    glm::vec3 _center{0.0f};
    float _radius = 0.0f;
    bool _closed = false;
};

}  // namespace engine
