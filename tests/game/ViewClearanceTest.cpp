/*
 * Checks the geometry used to tell whether something stands between the camera and its target.
 * SegmentCrosses is tried on a sight line against a box, Covers on the outlines of two boxes as a
 * camera sees them, and MeshBox on the world box of a placed mesh. The first two need only plain
 * values, while the last builds a small scene and compares the result with bounds gathered vertex
 * by vertex.
 */
#include "game/ViewClearance.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshData.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderComponents.h"
#include "tests/helpers/FreshContext.h"

namespace game::test {
namespace {

using Box = ViewClearance::Box;

TEST(ViewClearance, ASegmentCrossesABoxOnlyWhereItPassesThroughIt) {
    const Box box{{-1, 0, 4}, {1, 2, 6}};
    struct Case {
        const char* what;
        engine::Vec3 from, to;
        bool crosses;
    };
    // Several segments lie on a line that would hit the box, so the ends matter: one stops at z
    // 3.9, just before the near face at 4, and another starts at 6.1, just past the far face at 6.
    // Most run straight along z, with no change in x or y, so those axes must be decided by
    // comparing positions, not by dividing by the direction. The last stays at x -1.5, outside the
    // face at -1.
    const Case cases[] = {
        {"straight through", {0, 1, 0}, {0, 1, 10}, true},
        {"down through the top at a slant", {0, 8, -4}, {0, 0.5f, 5}, true},
        {"passing beside it", {2, 1, 0}, {2, 1, 10}, false},
        {"stopping short of it", {0, 1, 0}, {0, 1, 3.9f}, false},
        {"starting beyond it", {0, 1, 6.1f}, {0, 1, 10}, false},
        {"ending inside it", {0, 8, -4}, {0, 1, 5}, true},
        {"grazing over the top", {0, 8, -4}, {0, 2.5f, 10}, false},
        {"along a face's plane, outside", {-1.5f, 1, 0}, {-1.5f, 1, 10}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ViewClearance::SegmentCrosses(box, c.from, c.to), c.crosses) << c.what;
}

TEST(ViewClearance, ABoxCoversTheTargetWhenItsOutlineOverlapsItAndItStandsNearer) {
    // The run camera high behind a long crowd.
    engine::CameraMath lens;
    // The camera looks along +z and 36 degrees down, from behind the near end of the crowd at z
    // -8.
    lens.position = {0, 8.6f, -10};
    lens.rotation = glm::quat(glm::radians(engine::Vec3(36, 0, 0)));
    lens.fieldOfView = 70;
    lens.nearPlane = 0.1f;
    lens.screenSize = {540, 960};
    const Box crowd{{-1.3f, 0, -8}, {1.3f, 1.9f, 1.3f}};
    struct Case {
        const char* what;
        Box box;
        bool covers;
    };
    // The boxes never touch the crowd in the world; only their outlines on screen may overlap. The
    // post starts at x 1.5, beside the crowd's edge at 1.3, yet covers part of it from this angle.
    // The gate at z 20 lies beyond the crowd's far end at 1.3, so it cannot be the nearer one.
    const Case cases[] = {
        {"a gate beam over the middle of the crowd", {{-3.1f, 2.8f, -3.1f}, {3.1f, 2.9f, -2.9f}}, true},
        {"a post beside the rear riders", {{1.5f, 0, -6.1f}, {1.7f, 2.8f, -5.9f}}, true},
        {"a gate well ahead of the crowd", {{-3.1f, 0, 20}, {3.1f, 2.9f, 20.2f}}, false},
        {"a building far beside the road", {{15, 0, -4}, {19, 11, 0}}, false},
        {"a post behind the camera", {{-0.2f, 0, -14}, {0.2f, 3, -13.8f}}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ViewClearance::Covers(lens, c.box, crowd), c.covers) << c.what;
}

TEST(ViewClearance, AMeshBoxHoldsEveryCornerOfTheMeshAsPlacedUnderTurnedAndScaledParents) {
    engine::test::FreshContext fresh;
    engine::RegisterRenderComponents();
    engine::Scene scene;
    engine::SceneObject& holder = scene.CreateObject("Holder");
    engine::SceneObject& shape = scene.CreateObject("Shape");
    shape.GetNode().SetParent(&holder.GetNode(), false);
    auto& mesh = shape.AddComponent<engine::MeshRenderer>();
    struct Case {
        const char* what;
        engine::MeshKind kind;
        engine::Vec3 parentPosition, parentEuler, parentScale;
        engine::Vec3 position, euler, scale;
    };
    // The poses grow harder step by step. With a negative scale a lower local corner can end up as
    // the higher world corner, so the result must be sorted anew on every axis.
    const Case cases[] = {
        {"a box as it stands",
         engine::MeshKind::Box,
         {0, 0, 0},
         {0, 0, 0},
         {1, 1, 1},
         {0, 0, 0},
         {0, 0, 0},
         {1, 1, 1}},
        {"a long box turned on one axis",
         engine::MeshKind::Box,
         {0, 0, 0},
         {0, 0, 0},
         {1, 1, 1},
         {2, 0, 5},
         {0, 30, 0},
         {0.2f, 1, 6}},
        {"a ramp tilted every way under a turned parent",
         engine::MeshKind::Ramp,
         {-3, 1, 40},
         {10, -75, 5},
         {1, 1, 1},
         {0.5f, 0.2f, -1},
         {35, 20, -60},
         {2, 0.5f, 3}},
        {"a capsule mirrored by a negative scale",
         engine::MeshKind::Capsule,
         {1, 2, 3},
         {0, 90, 0},
         {-1, 2, 1},
         {0, 1, 0},
         {90, 0, 45},
         {0.3f, 0.8f, 0.3f}},
    };
    for (const Case& c : cases) {
        // One pair of objects serves all cases; mesh and both poses are replaced completely, so
        // nothing carries over from the case before.
        mesh.SetMesh(c.kind);
        holder.GetNode().SetLocalPose(c.parentPosition, glm::quat(glm::radians(c.parentEuler)),
                                      c.parentScale);
        shape.GetNode().SetLocalPose(c.position, glm::quat(glm::radians(c.euler)), c.scale);
        // The reference: every vertex carried to the world, one by one.
        Box expected{engine::Vec3(1e9f), engine::Vec3(-1e9f)};
        // The expected box starts inside out, with min far above max, so the first vertex sets
        // both ends.
        for (const engine::Vec3& p : mesh.Mesh()->Positions()) {
            // The fourth component of 1 makes the translation of the matrix count.
            const engine::Vec3 w(shape.GetNode().LocalToWorld() * glm::vec4(p, 1.0f));
            expected.min = glm::min(expected.min, w);
            expected.max = glm::max(expected.max, w);
        }
        const Box box = ViewClearance::MeshBox(mesh);
        for (int axis = 0; axis < 3; ++axis) {
            // It holds every vertex, and on a shape that fills its own box's corners it is no larger.
            EXPECT_LE(box.min[axis], expected.min[axis] + 1e-4f) << c.what << ", axis " << axis;
            EXPECT_GE(box.max[axis], expected.max[axis] - 1e-4f) << c.what << ", axis " << axis;
            // Only the box mesh has vertices in all its corners. A ramp or capsule leaves some
            // empty, so a world box built from turned corners may rightly be larger than the
            // vertices need.
            if (c.kind == engine::MeshKind::Box) {
                EXPECT_NEAR(box.min[axis], expected.min[axis], 1e-4f) << c.what << ", axis " << axis;
                EXPECT_NEAR(box.max[axis], expected.max[axis], 1e-4f) << c.what << ", axis " << axis;
            }
        }
    }
}

}  // namespace
}  // namespace game::test
