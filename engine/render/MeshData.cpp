/*
 * Builds triangle meshes, either from caller arrays or as built-in shapes. The shape builders
 * append vertices and then triangles through AddVertex, AddTriangle and AddQuad, with AddRings and
 * AddCap doing the round parts; bounds are worked out last, once the positions are final. All
 * triangles made through AddTriangle share one winding, chosen from a facing direction, so
 * builders need not care about corner order. Built-in shapes are made once, at several side
 * counts, and shared; DetailError tells how far each reduced version strays from the true round
 * shape.
 */
#include "engine/render/MeshData.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <stdexcept>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

namespace engine {

namespace {

std::atomic<std::uint64_t> g_nextMeshId{1};

// Sides of the shared shapes at each detail level: full, then fewer for shapes seen small, where the sides
// lie about a pixel deep at most (see MeshData::DetailError).
constexpr std::array<int, kMeshDetailLevels> kDetailSegments = {kRoundSegments, 12, 10, 6, 4};

glm::vec3 Ring(float angle, float radius, float y) {
    return {std::cos(angle) * radius, y, std::sin(angle) * radius};
}

// Latitude bands of a sphere and quarter-circle steps of each capsule end with `segments` sides around. A
// sphere always has an even number, so that a ring runs round its equator and it is as wide as it is tall.
int SphereStacks(int segments) {
    // Integer division sets the bands: 12 sides give 128 / 16 = 8, 10 give 6, 6 give 4, and 4 give
    // 3, which is raised to the minimum of 4.
    return std::max(4, (segments * 10 + 8) / 16);
}

int CapsuleCapSteps(int segments) {
    // For one end only: 12 and 10 sides both give 3 steps, 6 gives 2, and 4 gives 1, raised to 2
    // so that the end keeps a ring between pole and rim.
    return std::max(2, (segments + 2) / 4);
}

// How deep inside its circle a side spanning `angle` of arc lies, for a radius of 1.
float Sagitta(float angle) {
    // The chord's middle is cos(angle / 2) from the centre. Six sides span 60 degrees each, so the
    // depth is 1 - cos(30) = 0.134; four sides give 0.293.
    return 1.0f - std::cos(0.5f * angle);
}

float SegmentAngle(int i, int segments) {
    return glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
}

// A flat disc cap at height y facing straight up or down.
void AddCap(MeshData& mesh, float y, float radius, float up, int segments) {
    const glm::vec3 normal(0.0f, up, 0.0f);
    const std::uint32_t centre = mesh.AddVertex({0.0f, y, 0.0f}, normal);
    // The rim vertices follow the centre directly, so their indices can be counted from here;
    // adding another vertex in between would shift the whole fan.
    const std::uint32_t first = centre + 1;
    for (int i = 0; i < segments; ++i)
        mesh.AddVertex(Ring(SegmentAngle(i, segments), radius, y), normal);
    for (int i = 0; i < segments; ++i) {
        const auto a = first + static_cast<std::uint32_t>(i);
        // The modulo joins the last side back to the first rim vertex. No seam copy is needed, as
        // the whole cap has one normal.
        const auto b = first + static_cast<std::uint32_t>((i + 1) % segments);
        mesh.AddTriangle(centre, a, b, normal);
    }
}

// A band of smooth-shaded latitude rings; each ring is (y, radius, normal y, normal radial scale).
void AddRings(MeshData& mesh, const std::vector<std::array<float, 4>>& rings, int segments) {
    // Indices are offset by the vertices already there, so a band can be added to a mesh that has
    // other parts.
    const auto start = static_cast<std::uint32_t>(mesh.Positions().size());
    for (const auto& r : rings) {
        // One vertex more than there are sides: the first is repeated at the full turn, so the
        // last side can use a + 1 without wrapping. A sphere with 12 sides and 8 bands gets 9
        // rings of 13, or 117 vertices.
        for (int i = 0; i <= segments; ++i) {
            const float angle = SegmentAngle(i, segments);
            // The two normal parts need not have unit length, but they must not both be zero, or
            // normalizing would divide by zero.
            const glm::vec3 n =
                glm::normalize(glm::vec3(std::cos(angle) * r[3], r[2], std::sin(angle) * r[3]));
            mesh.AddVertex(Ring(angle, r[1], r[0]), n);
        }
    }
    const auto stride = static_cast<std::uint32_t>(segments + 1);
    for (std::size_t ring = 0; ring + 1 < rings.size(); ++ring) {
        for (int i = 0; i < segments; ++i) {
            // The corners of one cell: a and b on this ring, c and d straight across from them on
            // the next ring.
            const std::uint32_t a =
                start + static_cast<std::uint32_t>(ring) * stride + static_cast<std::uint32_t>(i);
            const std::uint32_t b = a + 1;
            const std::uint32_t c = a + stride;
            const std::uint32_t d = c + 1;
            const auto& pos = mesh.Positions();
            const auto& nrm = mesh.Normals();
            // The triangles that would close onto a pole have two corners at the pole and are skipped.
            auto same = [&pos](std::uint32_t i, std::uint32_t j) {
                // Compared with a tolerance because the sine of pi is not exactly zero in floating
                // point, so the corners at a pole may differ slightly.
                return glm::distance(pos[i], pos[j]) < 1e-5f;
            };
            // Both triangles share the diagonal a-d. At the first pole a and b coincide and only
            // the second is kept; at the last pole c and d coincide and only the first is. The
            // summed corner normals point outward, and only their direction matters for the
            // winding.
            if (!same(a, b)) mesh.AddTriangle(a, b, d, nrm[a] + nrm[b] + nrm[d]);
            if (!same(c, d)) mesh.AddTriangle(a, d, c, nrm[a] + nrm[d] + nrm[c]);
        }
    }
}

// A cube of edge 1 around the origin. Each face has its own four corners, 24 in all, because a
// shared corner could hold only one normal and the edges would look rounded.
void BuildBox(MeshData& m) {
    const float h = 0.5f;
    m.AddQuad({-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, {0, 0, 1});
    m.AddQuad({-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h}, {0, 0, -1});
    m.AddQuad({h, -h, -h}, {h, -h, h}, {h, h, h}, {h, h, -h}, {1, 0, 0});
    m.AddQuad({-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-1, 0, 0});
    m.AddQuad({-h, h, -h}, {h, h, -h}, {h, h, h}, {-h, h, h}, {0, 1, 0});
    m.AddQuad({-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});
}

void BuildSphere(MeshData& m, int segments) {
    const int stacks = SphereStacks(segments);
    std::vector<std::array<float, 4>> rings;
    for (int s = 0; s <= stacks; ++s) {
        // Runs from the bottom pole (phi 0, y -1) to the top pole (phi pi, y 1). On a unit sphere
        // position and normal are equal, so the same pair serves as both, halved for the position
        // to give a radius of 0.5.
        const float phi = glm::pi<float>() * static_cast<float>(s) / static_cast<float>(stacks);
        const float y = -std::cos(phi);
        const float r = std::sin(phi);
        rings.push_back({y * 0.5f, r * 0.5f, y, r});
    }
    AddRings(m, rings, segments);
}

// Radius 0.5 and height 2, from y -1 to 1. The caps add their own rim vertices, so the wall's
// level normals and the caps' vertical ones meet in a hard edge.
void BuildCylinder(MeshData& m, int segments) {
    AddRings(m, {{-1.0f, 0.5f, 0.0f, 1.0f}, {1.0f, 0.5f, 0.0f, 1.0f}}, segments);
    AddCap(m, 1.0f, 0.5f, 1.0f, segments);
    AddCap(m, -1.0f, 0.5f, -1.0f, segments);
}

void BuildCapsule(MeshData& m, int segments) {
    const int cap = CapsuleCapSteps(segments);
    std::vector<std::array<float, 4>> rings;
    // The lower end, from the pole at y -1 up to the rim at y -0.5.
    for (int s = 0; s <= cap; ++s) {
        const float phi = glm::half_pi<float>() * static_cast<float>(s) / static_cast<float>(cap);
        rings.push_back({-0.5f - std::cos(phi) * 0.5f, std::sin(phi) * 0.5f, -std::cos(phi), std::sin(phi)});
    }
    // The upper end, from the rim at y 0.5 to the pole at y 1. Both rims have radius 0.5, so the
    // band AddRings puts between them is the straight wall; the rings must stay in this rising
    // order.
    for (int s = 0; s <= cap; ++s) {
        const float phi = glm::half_pi<float>() * static_cast<float>(s) / static_cast<float>(cap);
        rings.push_back({0.5f + std::sin(phi) * 0.5f, std::cos(phi) * 0.5f, std::sin(phi), std::cos(phi)});
    }
    AddRings(m, rings, segments);
}

void BuildCone(MeshData& m, int segments) {
    // The side normal leans up by the slope: rise 1 over run 0.5.
    const float ny = 0.5f;
    const float nr = 1.0f;
    for (int i = 0; i < segments; ++i) {
        const float a0 = SegmentAngle(i, segments);
        const float a1 = SegmentAngle(i + 1, segments);
        const float am = 0.5f * (a0 + a1);
        auto normal = [&](float a) {
            return glm::normalize(glm::vec3(std::cos(a) * nr, ny, std::sin(a) * nr));
        };
        // The tip is repeated for each side because the slope has no single normal there; each
        // copy takes the direction of its side's middle. Neighbouring sides repeat the base
        // corners with equal normals, so the shading stays smooth around the cone.
        const std::uint32_t tip = m.AddVertex({0.0f, 0.5f, 0.0f}, normal(am));
        const std::uint32_t b0 = m.AddVertex(Ring(a0, 0.5f, -0.5f), normal(a0));
        const std::uint32_t b1 = m.AddVertex(Ring(a1, 0.5f, -0.5f), normal(a1));
        m.AddTriangle(tip, b0, b1, normal(am));
    }
    AddCap(m, -0.5f, 0.5f, -1.0f, segments);
}

// One quad of 10 by 10 units at y 0, facing up.
void BuildPlane(MeshData& m) {
    const float h = 5.0f;
    m.AddQuad({-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}, {0, 1, 0});
}

// A wedge in the unit cube, rising from the bottom edge at -Z to full height at +Z: bottom, back
// wall and slope are quads, and the loop closes the two ends with triangles.
void BuildRamp(MeshData& m) {
    const float h = 0.5f;
    m.AddQuad({-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});
    m.AddQuad({-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, {0, 0, 1});
    m.AddQuad({-h, -h, -h}, {h, -h, -h}, {h, h, h}, {-h, h, h}, glm::normalize(glm::vec3(0, 1, -1)));
    for (float x : {-h, h}) {
        const glm::vec3 n(x > 0 ? 1.0f : -1.0f, 0.0f, 0.0f);
        const std::uint32_t a = m.AddVertex({x, -h, -h}, n);
        const std::uint32_t b = m.AddVertex({x, -h, h}, n);
        const std::uint32_t c = m.AddVertex({x, h, h}, n);
        m.AddTriangle(a, b, c, n);
    }
}

}  // namespace

// The counter is atomic, so meshes made on different threads at the same time still get different
// ids.
MeshData::MeshData() : _id(g_nextMeshId.fetch_add(1)) {}

std::uint32_t MeshData::AddVertex(const glm::vec3& position, const glm::vec3& normal) {
    _positions.push_back(position);
    _normals.push_back(normal);
    return static_cast<std::uint32_t>(_positions.size() - 1);
}

// The three vertices must be added first, since their positions are read here. The order is stored
// so that the cross product of the edges points away from `facing`. With corners (0,0,0), (1,0,0),
// (0,0,1) facing up, the cross product is (0,-1,0) and the order stays; with the last two
// exchanged it is (0,1,0) and they are swapped back. A zero-area triangle is stored as given.
void MeshData::AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, const glm::vec3& facing) {
    const glm::vec3 cross = glm::cross(_positions[b] - _positions[a], _positions[c] - _positions[a]);
    if (glm::dot(cross, facing) > 0.0f) std::swap(b, c);
    _indices.insert(_indices.end(), {a, b, c});
}

// The corners must run around the outline, in either direction, because the quad is split along
// a-c; a crossed order would give overlapping triangles.
void MeshData::AddQuad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
                       const glm::vec3& normal) {
    const std::uint32_t ia = AddVertex(a, normal);
    const std::uint32_t ib = AddVertex(b, normal);
    const std::uint32_t ic = AddVertex(c, normal);
    const std::uint32_t id = AddVertex(d, normal);
    AddTriangle(ia, ib, ic, normal);
    AddTriangle(ia, ic, id, normal);
}

// Has to run again after vertices are added, as AddVertex does not touch the bounds. The sphere is
// centred on the bounding box, so it encloses all vertices but may not be the smallest that does;
// the box shape gets a radius of about 0.866.
void MeshData::UpdateBounds() {
    if (_positions.empty()) {
        _center = glm::vec3(0.0f);
        _radius = 0.0f;
        return;
    }
    glm::vec3 lo = _positions.front();
    glm::vec3 hi = lo;
    for (const glm::vec3& p : _positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    _center = 0.5f * (lo + hi);
    float r2 = 0.0f;
    for (const glm::vec3& p : _positions)
        r2 = std::max(r2, glm::dot(p - _center, p - _center));
    _radius = std::sqrt(r2);
}

std::shared_ptr<MeshData> MeshData::FromArrays(std::vector<glm::vec3> positions,
                                               std::vector<glm::vec3> normals,
                                               std::vector<std::uint32_t> indices) {
    if (indices.size() % 3 != 0)
        throw std::invalid_argument("mesh index count " + std::to_string(indices.size()) +
                                    " is not a multiple of 3");
    if (!normals.empty() && normals.size() != positions.size())
        throw std::invalid_argument("mesh has " + std::to_string(positions.size()) + " positions but " +
                                    std::to_string(normals.size()) + " normals");
    // The loops below use these indices without checking them, so a bad one must be refused before
    // anything is built.
    for (std::uint32_t i : indices) {
        if (i >= positions.size())
            throw std::invalid_argument("mesh index " + std::to_string(i) + " is out of range (" +
                                        std::to_string(positions.size()) + " positions)");
    }
    auto mesh = std::make_shared<MeshData>();
    if (normals.empty()) {
        // Without normals every triangle gets its own flat-shaded corners, facing the way its winding says.
        for (std::size_t t = 0; t < indices.size(); t += 3) {
            const glm::vec3& a = positions[indices[t]];
            const glm::vec3& b = positions[indices[t + 1]];
            const glm::vec3& c = positions[indices[t + 2]];
            const glm::vec3 cross = glm::cross(b - a, c - a);
            const float len = glm::length(cross);
            // The minus sign matches the winding AddTriangle stores, whose cross product points
            // inward. A triangle without area has no direction, so it faces up instead of dividing
            // by zero.
            const glm::vec3 n = len > 0.0f ? -cross / len : glm::vec3(0.0f, 1.0f, 0.0f);
            mesh->_positions.insert(mesh->_positions.end(), {a, b, c});
            mesh->_normals.insert(mesh->_normals.end(), {n, n, n});
            // Three vertices are written per three indices, so the running index is also the new
            // vertex number. Shared corners are split up, and positions no index uses are left
            // out.
            const auto base = static_cast<std::uint32_t>(t);
            mesh->_indices.insert(mesh->_indices.end(), {base, base + 1, base + 2});
        }
    } else {
        // Lengths are brought to 1, with zero-length normals turned to face up.
        for (glm::vec3& n : normals) {
            const float len = glm::length(n);
            n = len > 0.0f ? n / len : glm::vec3(0.0f, 1.0f, 0.0f);
        }
        // Moved in before the triangles, because AddTriangle reads the mesh's own positions. From
        // here on the parameters must not be read.
        mesh->_positions = std::move(positions);
        mesh->_normals = std::move(normals);
        for (std::size_t t = 0; t < indices.size(); t += 3) {
            const auto& n = mesh->_normals;
            // Here the given normals decide the winding, not the index order, so triangles that
            // disagree with their normals are turned round.
            mesh->AddTriangle(indices[t], indices[t + 1], indices[t + 2],
                              n[indices[t]] + n[indices[t + 1]] + n[indices[t + 2]]);
        }
    }
    mesh->UpdateBounds();
    return mesh;
}

std::shared_ptr<MeshData> MeshData::Build(MeshKind kind, int segments) {
    // Three sides are the fewest that enclose an area. Box, plane and ramp ignore the count.
    segments = std::max(segments, 3);
    auto mesh = std::make_shared<MeshData>();
    switch (kind) {
        case MeshKind::Box:
            BuildBox(*mesh);
            break;
        case MeshKind::Sphere:
            BuildSphere(*mesh, segments);
            break;
        case MeshKind::Cylinder:
            BuildCylinder(*mesh, segments);
            break;
        case MeshKind::Capsule:
            BuildCapsule(*mesh, segments);
            break;
        case MeshKind::Cone:
            BuildCone(*mesh, segments);
            break;
        case MeshKind::Plane:
            BuildPlane(*mesh);
            break;
        case MeshKind::Ramp:
            BuildRamp(*mesh);
            break;
    }
    mesh->UpdateBounds();
    // The plane is a single sheet with open edges; the other shapes enclose a volume.
    mesh->SetClosed(kind != MeshKind::Plane);
    return mesh;
}

std::shared_ptr<const MeshData> MeshData::BuiltIn(MeshKind kind) {
    return BuiltInDetail(kind, 0);
}

// Decides which shapes get reduced versions. A kind left out here has the same mesh at each level
// and a reported error of 0.
bool MeshData::IsRound(MeshKind kind) {
    return kind == MeshKind::Sphere || kind == MeshKind::Cylinder || kind == MeshKind::Capsule ||
           kind == MeshKind::Cone;
}

float MeshData::DetailError(MeshKind kind, int level, const glm::vec3& axes) {
    if (!IsRound(kind)) return 0.0f;
    // How deep the deepest side lies for a radius of 1, per shape and level; worked out once, since every
    // round shape drawn asks each frame.
    using Depths = std::array<std::array<float, kMeshDetailLevels>, kMeshKindCount>;
    static const Depths depths = [] {
        Depths all{};
        for (int k = 0; k < kMeshKindCount; ++k) {
            const auto shape = static_cast<MeshKind>(k);
            for (int l = 0; l < kMeshDetailLevels; ++l) {
                const int segments = kDetailSegments[static_cast<std::size_t>(l)];
                const float step = glm::two_pi<float>() / static_cast<float>(segments);
                float deepest = Sagitta(step);
                // On a sphere or a capsule end the deepest side is the diagonal of a band between two
                // latitude rings.
                if (shape == MeshKind::Sphere || shape == MeshKind::Capsule) {
                    const int bands =
                        shape == MeshKind::Sphere ? SphereStacks(segments) : CapsuleCapSteps(segments);
                    // Latitude covered by one band: a sphere shares half a turn among its bands, a
                    // capsule end a quarter turn.
                    const float bandAngle =
                        (shape == MeshKind::Sphere ? glm::pi<float>() : glm::half_pi<float>()) /
                        static_cast<float>(bands);
                    for (int b = 0; b < bands; ++b) {
                        const float a0 = bandAngle * static_cast<float>(b);
                        const float a1 = a0 + bandAngle;
                        // Spherical law of cosines: gives the arc between opposite corners of a
                        // cell, at angles a0 and a1 from the pole and one side apart. A sphere
                        // with 6 sides and 4 bands has its longest next to the equator: sin 45 *
                        // sin 90 * cos 60 = 0.354, an arc of about 69 degrees and a depth of
                        // 0.177, against 0.134 for the side alone.
                        const float cosine =
                            std::sin(a0) * std::sin(a1) * std::cos(step) + std::cos(a0) * std::cos(a1);
                        // Rounding can push the cosine just past 1, where acos would return NaN,
                        // so it is clamped first.
                        deepest = std::max(deepest, Sagitta(std::acos(std::clamp(cosine, -1.0f, 1.0f))));
                    }
                }
                all[static_cast<std::size_t>(k)][static_cast<std::size_t>(l)] = deepest;
            }
        }
        return all;
    }();
    // Clamps the level the same way as BuiltInDetail, so an out-of-range level gets the error of
    // the mesh that would really be returned.
    const float deepest = depths[static_cast<std::size_t>(kind)]
                                [static_cast<std::size_t>(std::clamp(level, 0, kMeshDetailLevels - 1))];
    // The round parts have a radius of 0.5 before scaling. A cylinder's or a cone's sides run straight from
    // end to end and lie level around it, so only the level axes stretch how deep they are; a side of a
    // sphere or a capsule end can lean any way.
    if (kind == MeshKind::Cylinder || kind == MeshKind::Cone)
        return 0.5f * std::max(axes.x, axes.z) * deepest;
    // The result is in the units of `axes`. A sphere at level 3 (6 sides) with a longest axis of 2
    // gives 0.5 * 2 * 0.177 = 0.177.
    return 0.5f * std::max({axes.x, axes.y, axes.z}) * deepest;
}

std::shared_ptr<const MeshData> MeshData::BuiltInDetail(MeshKind kind, int level) {
    using Levels = std::array<std::shared_ptr<const MeshData>, kMeshDetailLevels>;
    // The first call builds all shapes at all levels, and the static keeps them until the program
    // ends. Later calls only hand out shared pointers, so users of one shape and level get the
    // very same mesh.
    static const std::array<Levels, kMeshKindCount> shapes = [] {
        std::array<Levels, kMeshKindCount> all;
        for (int i = 0; i < kMeshKindCount; ++i) {
            const auto kind = static_cast<MeshKind>(i);
            Levels& levels = all[static_cast<std::size_t>(i)];
            // Level 0 has to come first, because the flat-sided shapes point their other levels at
            // it instead of building copies.
            for (std::size_t l = 0; l < levels.size(); ++l)
                levels[l] = (l == 0 || IsRound(kind)) ? Build(kind, kDetailSegments[l]) : levels[0];
        }
        return all;
    }();
    level = std::clamp(level, 0, kMeshDetailLevels - 1);
    return shapes[static_cast<std::size_t>(kind)][static_cast<std::size_t>(level)];
}

}  // namespace engine
