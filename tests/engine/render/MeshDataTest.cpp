#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <tuple>

#include <glm/geometric.hpp>

#include "engine/render/MeshData.h"

namespace {

using engine::MeshKind;

struct Extent {
    MeshKind kind;
    const char* name;
    glm::vec3 lo;
    glm::vec3 hi;
    glm::vec3 inside;  // a point every face of the convex shape looks away from
    bool closed;
};

const Extent kShapes[] = {
    {MeshKind::Box, "box", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, {0, 0, 0}, true},
    {MeshKind::Sphere, "sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, {0, 0, 0}, true},
    {MeshKind::Cylinder, "cylinder", {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}, {0, 0, 0}, true},
    {MeshKind::Capsule, "capsule", {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}, {0, 0, 0}, true},
    {MeshKind::Cone, "cone", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, {0, 0, 0}, true},
    {MeshKind::Plane, "plane", {-5.0f, 0.0f, -5.0f}, {5.0f, 0.0f, 5.0f}, {0, -1, 0}, false},
    {MeshKind::Ramp, "ramp", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, {0, -0.25f, 0.25f}, true},
};

using Key = std::tuple<int, int, int>;
Key Weld(const glm::vec3& p) {
    return {static_cast<int>(std::lround(p.x * 1e4f)), static_cast<int>(std::lround(p.y * 1e4f)),
            static_cast<int>(std::lround(p.z * 1e4f))};
}

TEST(MeshData, BuiltInShapesHaveTheirUnitSizeAndFaceOutward) {
    for (int level = 0; level < engine::kMeshDetailLevels; ++level) {
        for (const Extent& e : kShapes) {
            SCOPED_TRACE("detail level " + std::to_string(level));
            const auto mesh = engine::MeshData::BuiltInDetail(e.kind, level);
            ASSERT_GT(mesh->TriangleCount(), 0u) << e.name;
            glm::vec3 lo(1e9f);
            glm::vec3 hi(-1e9f);
            for (const glm::vec3& p : mesh->Positions()) {
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
            }
            // Fewer sides reach the full extent along X and Y only; along Z they stay inside it.
            for (int axis = 0; axis < 3; ++axis) {
                if (level > 0 && axis == 2) {
                    EXPECT_GE(lo[axis], e.lo[axis] - 1e-5f) << e.name;
                    EXPECT_LE(hi[axis], e.hi[axis] + 1e-5f) << e.name;
                    EXPECT_GT(hi[axis] - lo[axis], 0.8f * (e.hi[axis] - e.lo[axis])) << e.name;
                    continue;
                }
                EXPECT_NEAR(lo[axis], e.lo[axis], 1e-5f) << e.name << " axis " << axis;
                EXPECT_NEAR(hi[axis], e.hi[axis], 1e-5f) << e.name << " axis " << axis;
            }
            for (const glm::vec3& n : mesh->Normals())
                EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f) << e.name;

            // Every shape is convex, so each front face (counter-clockwise on screen, (b-a)x(c-a) pointing
            // in) must point away from the middle; a reversed triangle would be culled and leave a hole.
            const auto& pos = mesh->Positions();
            const auto& idx = mesh->Indices();
            std::map<std::pair<Key, Key>, int> edges;
            for (std::size_t t = 0; t < idx.size(); t += 3) {
                const glm::vec3 &a = pos[idx[t]], &b = pos[idx[t + 1]], &c = pos[idx[t + 2]];
                const glm::vec3 front = -glm::cross(b - a, c - a);
                ASSERT_GT(glm::length(front), 1e-9f) << e.name << " degenerate triangle " << t / 3;
                const glm::vec3 outward = (a + b + c) / 3.0f - e.inside;
                EXPECT_GT(glm::dot(front, outward), 0.0f)
                    << e.name << " triangle " << t / 3 << " faces inward";
                const Key k[3] = {Weld(a), Weld(b), Weld(c)};
                for (int i = 0; i < 3; ++i)
                    edges[{k[i], k[(i + 1) % 3]}]++;
            }
            // Closed: every directed edge is matched by exactly one opposite edge (no cracks, no doubled
            // faces).
            if (!e.closed) continue;
            for (const auto& [edge, count] : edges) {
                EXPECT_EQ(count, 1) << e.name;
                const auto opposite = edges.find({edge.second, edge.first});
                EXPECT_TRUE(opposite != edges.end() && opposite->second == 1)
                    << e.name << " has an open edge";
            }
        }
    }
}

TEST(MeshData, LowerDetailLevelsCutTrianglesOfRoundShapesOnly) {
    for (const Extent& e : kShapes) {
        const auto full = engine::MeshData::BuiltIn(e.kind);
        EXPECT_EQ(engine::MeshData::BuiltInDetail(e.kind, 0), full) << e.name;
        std::size_t previous = full->TriangleCount();
        for (int level = 1; level < engine::kMeshDetailLevels; ++level) {
            const auto mesh = engine::MeshData::BuiltInDetail(e.kind, level);
            EXPECT_EQ(mesh, engine::MeshData::BuiltInDetail(e.kind, level)) << e.name << " is not shared";
            if (engine::MeshData::IsRound(e.kind)) {
                EXPECT_LT(mesh->TriangleCount(), previous) << e.name << " level " << level;
                // Culling by the full shape's bounds stays right for every level.
                EXPECT_LE(mesh->BoundsRadius(), full->BoundsRadius() + 1e-5f) << e.name;
            } else {
                EXPECT_EQ(mesh, full) << e.name;
            }
            previous = mesh->TriangleCount();
        }
    }
    // Levels out of range clamp rather than index past the table.
    EXPECT_EQ(engine::MeshData::BuiltInDetail(MeshKind::Sphere, 99),
              engine::MeshData::BuiltInDetail(MeshKind::Sphere, engine::kMeshDetailLevels - 1));
    EXPECT_EQ(engine::MeshData::BuiltInDetail(MeshKind::Sphere, -1),
              engine::MeshData::BuiltIn(MeshKind::Sphere));
}

// How far a point of a stretched built-in round shape lies inside its round surface, measured from the
// shape's axis (or centre) out through the point; an affine stretch keeps such rays straight, so this is
// exact to compare with. `p` is in the stretched shape's own space.
float DepthInside(MeshKind kind, const glm::vec3& p, const glm::vec3& axes) {
    const glm::vec3 u = p / axes;
    auto fromCentre = [&](const glm::vec3& centre, float radius) {
        const glm::vec3 d = u - centre;
        const float length = glm::length(d);
        if (length < 1e-6f) return radius * std::min({axes.x, axes.y, axes.z});
        return glm::length(axes * (d * (radius / length - 1.0f)));
    };
    switch (kind) {
        case MeshKind::Sphere:
            return fromCentre(glm::vec3(0.0f), 0.5f);
        case MeshKind::Capsule:
            return fromCentre({0.0f, std::clamp(u.y, -0.5f, 0.5f), 0.0f}, 0.5f);
        case MeshKind::Cylinder:
            return fromCentre({0.0f, u.y, 0.0f}, 0.5f);
        case MeshKind::Cone:
            return fromCentre({0.0f, u.y, 0.0f}, 0.5f * (0.5f - u.y));
        default:
            return 0.0f;
    }
}

TEST(MeshData, DetailErrorIsHowDeepTheSidesOfACoarserLevelLie) {
    const glm::vec3 stretches[] = {
        glm::vec3(1.0f), glm::vec3(0.2f), {0.1f, 0.4f, 0.1f}, {0.4f, 0.1f, 0.4f}, {0.3f, 2.0f, 0.3f},
    };
    for (const Extent& e : kShapes) {
        for (int level = 0; level < engine::kMeshDetailLevels; ++level) {
            const auto mesh = engine::MeshData::BuiltInDetail(e.kind, level);
            for (const glm::vec3& axes : stretches) {
                const float error = engine::MeshData::DetailError(e.kind, level, axes);
                if (!engine::MeshData::IsRound(e.kind)) {
                    EXPECT_EQ(error, 0.0f) << e.name;
                    continue;
                }
                // The outline of a convex mesh is made of its edges, and an edge lies deepest in its middle.
                // Edges from the centre of a flat end lie in that end, not across the round part.
                float deepest = 0.0f;
                const auto& idx = mesh->Indices();
                for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
                    for (int k = 0; k < 3; ++k) {
                        const glm::vec3 a = axes * mesh->Positions()[idx[t + k]];
                        const glm::vec3 b = axes * mesh->Positions()[idx[t + (k + 1) % 3]];
                        if (DepthInside(e.kind, a, axes) > 1e-5f || DepthInside(e.kind, b, axes) > 1e-5f)
                            continue;
                        deepest = std::max(deepest, DepthInside(e.kind, 0.5f * (a + b), axes));
                    }
                }
                const std::string where = std::string(e.name) + " level " + std::to_string(level) +
                                          " stretched " + std::to_string(axes.x) + "," +
                                          std::to_string(axes.y) + "," + std::to_string(axes.z);
                // Never less than the truth, or a coarse level would show where it should not; and, for an
                // even stretch, close to it, or shapes would keep more triangles than they need.
                EXPECT_GE(error, deepest - 1e-6f) << where;
                if (axes.x == axes.y) {
                    EXPECT_LE(error, 1.02f * deepest) << where;
                }
                EXPECT_GT(deepest, 0.0f) << where;
            }
        }
    }
    // Coarser levels lie deeper, so the renderer can walk them from the coarsest down.
    for (const Extent& e : kShapes) {
        if (!engine::MeshData::IsRound(e.kind)) continue;
        for (int level = 1; level < engine::kMeshDetailLevels; ++level)
            EXPECT_LT(engine::MeshData::DetailError(e.kind, level - 1, glm::vec3(1.0f)),
                      engine::MeshData::DetailError(e.kind, level, glm::vec3(1.0f)))
                << e.name << " level " << level;
    }
}

TEST(MeshData, BoundsAndIdentity) {
    const auto box = engine::MeshData::BuiltIn(MeshKind::Box);
    EXPECT_NEAR(box->BoundsRadius(), std::sqrt(3.0f) * 0.5f, 1e-5f);
    EXPECT_EQ(box, engine::MeshData::BuiltIn(MeshKind::Box));
    EXPECT_NE(engine::MeshData::Build(MeshKind::Box)->Id(), box->Id());
}

TEST(MeshData, FromArraysTurnsTrianglesToTheirNormalsAndRejectsBadData) {
    // A triangle in the XZ plane wound one way, with normals saying it faces up.
    const std::vector<glm::vec3> pos = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    const std::vector<glm::vec3> up(3, glm::vec3(0, 2, 0));
    for (const std::vector<std::uint32_t>& order : {std::vector<std::uint32_t>{0, 1, 2}, {0, 2, 1}}) {
        const auto mesh = engine::MeshData::FromArrays(pos, up, order);
        const auto& i = mesh->Indices();
        const glm::vec3 front = -glm::cross(pos[i[1]] - pos[i[0]], pos[i[2]] - pos[i[0]]);
        EXPECT_GT(front.y, 0.0f);
        EXPECT_NEAR(glm::length(mesh->Normals()[0]), 1.0f, 1e-6f);
    }
    // Without normals each face gets a flat normal from its winding.
    const auto flat = engine::MeshData::FromArrays(pos, {}, {0, 2, 1});
    ASSERT_EQ(flat->Normals().size(), 3u);
    EXPECT_NEAR(std::abs(flat->Normals()[0].y), 1.0f, 1e-6f);

    EXPECT_THROW(engine::MeshData::FromArrays(pos, up, {0, 1}), std::invalid_argument);
    EXPECT_THROW(engine::MeshData::FromArrays(pos, up, {0, 1, 3}), std::invalid_argument);
    EXPECT_THROW(engine::MeshData::FromArrays(pos, {{0, 1, 0}}, {0, 1, 2}), std::invalid_argument);
}

}  // namespace

#include <filesystem>
#include <fstream>

#include "engine/render/MeshFile.h"

namespace {

TEST(MeshFile, ReadsAMeshAndNamesTheFileInEveryError) {
    const auto dir = std::filesystem::temp_directory_path() / "mesh_file_test";
    std::filesystem::create_directories(dir);
    auto write = [&dir](const char* name, const char* text) {
        const auto path = dir / name;
        std::ofstream(path) << text;
        return path.string();
    };
    const auto mesh = engine::MeshFile::Load(
        write("tri.json", R"({"positions": [[0,0,0],[1,0,0],[0,0,1]], "normals": [[0,1,0],[0,1,0],[0,1,0]],
                             "indices": [0, 1, 2]})"));
    EXPECT_EQ(mesh->TriangleCount(), 1u);
    EXPECT_EQ(mesh->Normals()[0], glm::vec3(0, 1, 0));

    struct Bad {
        const char* name;
        const char* text;
        const char* says;
    };
    const Bad cases[] = {
        {"nojson.json", "{positions", "not valid JSON"},
        {"noindices.json", R"({"positions": [[0,0,0]]})", "needs"},
        {"badvec.json", R"({"positions": [[0,0]], "indices": []})", "\"positions\"[0]"},
        {"range.json", R"({"positions": [[0,0,0],[1,0,0],[0,0,1]], "indices": [0, 1, 7]})", "out of range"},
        {"negative.json", R"({"positions": [[0,0,0]], "indices": [-1, 0, 0]})", "whole number"},
        {"huge.json", R"({"positions": [[0,0,1e400]], "indices": []})", "number overflow"},
    };
    for (const Bad& c : cases) {
        const std::string path = write(c.name, c.text);
        try {
            engine::MeshFile::Load(path);
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(engine::MeshFile::Load((dir / "missing.json").string()), std::runtime_error);
    std::filesystem::remove_all(dir);
}

}  // namespace
