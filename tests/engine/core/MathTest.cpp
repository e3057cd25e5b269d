/*
 * Pins down the rotation conventions and the node hierarchy built on them. The rotation tests
 * convert between Euler degrees and quaternions and turn the world axes by them. The hierarchy
 * tests then move, turn, scale and reparent nodes in a Scene and compare world poses with
 * hand-worked values, and finally whole matrices with a plain product of each level's parts.
 */
#include <gtest/gtest.h>

#include "engine/core/Math.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace {
void ExpectVec(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Rotation, EulerRoundTripsIntoZeroTo360) {
    const Vec3 cases[] = {{0, 0, 0},      {10, 20, 30},    {350, 90, 5},
                          {45, 270, 180}, {-30, -45, -60}, {89, 10, 0}};
    for (Vec3 e : cases) {
        const Vec3 back = QuatToEuler(EulerToQuat(e));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0);
            EXPECT_LT(back[i], 360);
        }
        // Same rotation, whatever the triple.
        EXPECT_NEAR(AngleBetween(EulerToQuat(back), EulerToQuat(e)), 0, 0.01)
            << e.x << "," << e.y << "," << e.z;
        // Different triples can describe one rotation, so numbers are compared just where the
        // result must equal the input. Pitch 350 comes back in range but is checked as a rotation
        // only, as is the all-negative case.
        if (e.x >= 0 && e.x < 90 && e.y >= 0 && e.z >= 0 && e.z < 360) ExpectVec(back, e, 1e-3f);
    }
}

TEST(Rotation, AxesFollowTheWorldConvention) {
    // Positive yaw turns forward toward +X; positive pitch looks down; roll applies first.
    ExpectVec(EulerToQuat({0, 90, 0}) * kForward, {1, 0, 0});
    ExpectVec(EulerToQuat({90, 0, 0}) * kForward, {0, -1, 0});
    ExpectVec(EulerToQuat({0, 0, 90}) * kRight, {0, 1, 0});
    // Yaw leaves the rolled axis at +Y. In the opposite order yaw would first turn right to -Z,
    // where roll no longer moves it, so this line tells the two orders apart.
    ExpectVec(EulerToQuat({0, 90, 90}) * kRight,
              EulerToQuat({0, 90, 0}) * (EulerToQuat({0, 0, 90}) * kRight));
}

TEST(Rotation, LookAndFromToAndBlend) {
    ExpectVec(LookRotation({1, 0, 1}) * kForward, glm::normalize(Vec3(1, 0, 1)));
    ExpectVec(LookRotation({0, 0, 1}) * kUp, kUp);
    ExpectVec(LookRotation({0, 1, 0}) * kForward, kUp);  // parallel to up still gives a rotation
    ExpectVec(FromToRotation({0, 0, 1}, {0, 1, 0}) * kForward, kUp);
    // Opposite directions have a zero cross product, so the turn axis can't come from it and has
    // to be chosen another way.
    ExpectVec(FromToRotation({0, 0, 1}, {0, 0, -1}) * kForward, {0, 0, -1});
    // A plain average of 350 and 10 is 180; the short way passes through 0. DeltaAngle does the
    // comparison because a result of 359.999 is as good as 0.001.
    const Quat half = BlendRotation(EulerToQuat({0, 350, 0}), EulerToQuat({0, 10, 0}), 0.5f);
    EXPECT_NEAR(DeltaAngle(QuatToEuler(half).y, 0), 0, 0.01);
    EXPECT_NEAR(DeltaAngle(350, 10), 20, 1e-5);
    EXPECT_NEAR(NormalizeAngle(-90), 270, 1e-5);
}

TEST(NodeHierarchy, WorldPoseThroughParentsAndReparenting) {
    Scene scene;
    auto& parent = scene.CreateObject("p");
    auto& child = scene.CreateObject("c", &parent.GetNode());
    parent.GetNode().SetPosition({10, 0, 0});
    parent.GetNode().SetEulerAngles({0, 90, 0});
    parent.GetNode().SetLocalScale(Vec3(2));
    child.GetNode().SetLocalPosition({0, 0, 1});
    // Local (0, 0, 1) is scaled to (0, 0, 2), yawed to (2, 0, 0), then moved by the parent's 10 to
    // x = 12.
    ExpectVec(child.GetNode().Position(), {12, 0, 0});
    ExpectVec(child.GetNode().Forward(), {1, 0, 0});

    child.GetNode().SetPosition({10, 5, 0});
    // The world offset from the parent is (0, 5, 0). Yaw doesn't touch it and the parent's scale
    // of 2 halves it.
    ExpectVec(child.GetNode().LocalPosition(), {0, 2.5f, 0});

    // Keeping the world pose changes the local one; keeping the local pose moves it in the world.
    auto& other = scene.CreateObject("o");
    child.GetNode().SetParent(&other.GetNode(), true);
    ExpectVec(child.GetNode().Position(), {10, 5, 0});
    ExpectVec(child.GetNode().LossyScale(), {2, 2, 2});
    // The local position is still the (10, 5, 0) gained under the unmoved object, and it is now
    // read in the space of the turned and scaled parent.
    child.GetNode().SetParent(&parent.GetNode(), false);
    ExpectVec(child.GetNode().LocalPosition(), {10, 5, 0});
    EXPECT_EQ(parent.GetNode().Find("c"), &child.GetNode());
    EXPECT_EQ(child.Parent(), &parent);
}

TEST(NodeHierarchy, WorldRotationAndScaleFollowAnAncestorChangedAfterTheyWereRead) {
    Scene scene;
    auto& root = scene.CreateObject("r");
    auto& middle = scene.CreateObject("m", &root.GetNode());
    auto& leaf = scene.CreateObject("l", &middle.GetNode());
    leaf.GetNode().SetLocalEulerAngles({0, 30, 0});
    ExpectVec(leaf.GetNode().EulerAngles(), {0, 30, 0});
    ExpectVec(leaf.GetNode().LossyScale(), {1, 1, 1});
    // The leaf's world values were worked out above; a change two levels up must reach them.
    root.GetNode().SetLocalEulerAngles({0, 60, 0});
    root.GetNode().SetLocalScale(Vec3(3));
    ExpectVec(leaf.GetNode().EulerAngles(), {0, 90, 0});
    ExpectVec(leaf.GetNode().Forward(), {1, 0, 0});
    ExpectVec(leaf.GetNode().LossyScale(), {3, 3, 3});
    // Read the middle first this time, then change the root again.
    ExpectVec(middle.GetNode().EulerAngles(), {0, 60, 0});
    root.GetNode().SetLocalEulerAngles({0, 0, 0});
    ExpectVec(leaf.GetNode().EulerAngles(), {0, 30, 0});
    // Root still has scale 3, so the leaf returns to 1 only if the detached middle stops taking
    // its ancestor into account.
    middle.GetNode().SetParent(nullptr, false);
    ExpectVec(leaf.GetNode().LossyScale(), {1, 1, 1});
}

TEST(NodeHierarchy, AWorldMatrixIsTheProductOfEachLevelsTranslationRotationAndScale) {
    // Each level's matrix the long way, multiplied down the chain: the written-out one must give the same
    // numbers (a wrong column, a lost scale or a mirrored axis shows as a whole unit off).
    auto trs = [](Vec3 p, Vec3 euler, Vec3 s) {
        // Read right to left: a point is scaled, then rotated, then translated. Another order
        // would not match the pose the nodes hold.
        return glm::translate(Mat4(1), p) * glm::mat4_cast(EulerToQuat(euler)) * glm::scale(Mat4(1), s);
    };
    struct Level {
        Vec3 position, euler, scale;
    };
    // The chains go from one identity node to three levels. The last has a root mirrored in X
    // above rotated children, a case where handling rotation and scale apart could lose the sign.
    const std::vector<std::vector<Level>> chains = {
        {{{0, 0, 0}, {0, 0, 0}, {1, 1, 1}}},
        {{{3.5f, -1, 40}, {12, 250, -33}, {1, 1, 1}}},
        {{{1, 2, 3}, {0, 90, 0}, {2, 2, 2}}, {{0.25f, -0.7f, 0.1f}, {35, -20, 71}, {1, 0.5f, 3}}},
        {{{-4, 0.5f, 17}, {5, 10, 15}, {-1, 1, 1}},
         {{0, 1.2f, 0}, {90, 0, 0}, {0.3f, 0.3f, 0.3f}},
         {{0.1f, -0.4f, 0.05f}, {-45, 30, 181}, {1.7f, 0.9f, 1.1f}}},
    };
    for (size_t i = 0; i < chains.size(); ++i) {
        SCOPED_TRACE("chain " + std::to_string(i));
        Scene scene;
        Node* parent = nullptr;
        Mat4 expected(1);
        for (const Level& level : chains[i]) {
            SceneObject& o = scene.CreateObject("n", parent);
            o.GetNode().SetLocalPose(level.position, EulerToQuat(level.euler), level.scale);
            parent = &o.GetNode();
            // The parent's product stays on the left, so the child's matrix acts on a point first.
            expected = expected * trs(level.position, level.euler, level.scale);
        }
        // After the loop, parent points at the deepest node, whose matrix holds the whole chain.
        const Mat4& world = parent->LocalToWorld();
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                EXPECT_FLOAT_EQ(world[c][r], expected[c][r]) << "column " << c << ", row " << r;
    }
}
