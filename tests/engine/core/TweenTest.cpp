/*
 * Tests tweens, which move a value or a node's pose towards a target over time as the Scene's
 * frames advance them. The tests create a tween through a getter and a setter or for a node, run
 * frames of 0.1 s, and check the value, the completion callbacks and the number still active. The
 * lambdas capture locals by reference, so those must outlive the tween.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Tween.h"
#include "tests/helpers/FreshContext.h"

using namespace engine;

class Tweens : public ::testing::Test {
protected:
    void Run(int frames, float dt = 0.1f) {
        for (int i = 0; i < frames; ++i)
            scene.Frame(dt);
    }
    engine::test::FreshContext fresh;
    Scene scene;
};

TEST_F(Tweens, ValueReachesItsEndExactlyAndCompletesOnce) {
    float v = 2;
    int completed = 0;
    tween::To(
        scene, [&] { return v; }, [&](const float& x) { v = x; }, 10.0f, 0.5f)
        ->SetEase(Ease::Linear)
        .OnComplete([&] { ++completed; });
    // 0.2 s of 0.5 s is 0.4 of the way from 2 to 10, which gives 5.2.
    Run(2);
    EXPECT_NEAR(v, 2 + 8 * 0.4f, 1e-4);
    // Runs past the end on purpose: the value must stop at 10 and the callback must not repeat.
    Run(5);
    EXPECT_FLOAT_EQ(v, 10);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(scene.Tweens().ActiveCount(), 0u);
}

TEST_F(Tweens, StartValueIsReadWhenTheTweenStarts) {
    float v = 0;
    tween::To(
        scene, [&] { return v; }, [&](const float& x) { v = x; }, 1.0f, 1.0f)
        ->SetEase(Ease::Linear);
    v = 0.5f;  // changed after creation, before the first advance
    Run(5);
    // Half way from 0.5 to 1 is 0.75. A start value captured at creation would give 0.5 instead.
    EXPECT_NEAR(v, 0.75f, 1e-4);
}

TEST_F(Tweens, EasingEndpointsAndDefault) {
    for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::InCubic, Ease::OutCubic,
                   Ease::InOutCubic, Ease::InSine, Ease::OutSine, Ease::InOutSine, Ease::InBack,
                   Ease::OutBack, Ease::InOutBack}) {
        EXPECT_NEAR(EaseValue(e, 0), 0, 1e-5) << static_cast<int>(e);
        EXPECT_NEAR(EaseValue(e, 1), 1, 1e-5) << static_cast<int>(e);
    }
    EXPECT_NEAR(EaseValue(Ease::OutQuad, 0.5f), 0.75f, 1e-6);
    EXPECT_LT(EaseValue(Ease::InBack, 0.2f), 0);  // back overshoots on purpose
    // A tween given no ease is out-quad: three quarters of the way at half time.
    float v = 0;
    tween::To(
        scene, [&] { return v; }, [&](const float& x) { v = x; }, 1.0f, 1.0f);
    Run(5);
    EXPECT_NEAR(v, 0.75f, 1e-4);
}

TEST_F(Tweens, SequenceAppendsAndJoinsAndCompletesAfterTheLongest) {
    float a = 0, b = 0, c = 0;
    std::vector<std::string> order;
    auto seq = tween::MakeSequence(scene);
    // SetEase and OnComplete return a reference, while the sequence takes shared ownership, hence
    // the shared_from_this at the end of each chain.
    seq->Append(tween::To(
                    scene, [&] { return a; }, [&](const float& x) { a = x; }, 1.0f, 0.5f)
                    ->SetEase(Ease::Linear)
                    .shared_from_this());
    // Join starts b together with the last appended tween. The next Append waits for the longer of
    // the two, so a runs 0 to 0.5 s, b 0 to 1 s and c 1 to 1.5 s.
    seq->Join(tween::To(
                  scene, [&] { return b; }, [&](const float& x) { b = x; }, 1.0f, 1.0f)
                  ->SetEase(Ease::Linear)
                  .shared_from_this());
    seq->Append(tween::To(
                    scene, [&] { return c; }, [&](const float& x) { c = x; }, 1.0f, 0.5f)
                    ->SetEase(Ease::Linear)
                    .OnComplete([&] { order.push_back("c"); })
                    .shared_from_this());
    seq->OnComplete([&] { order.push_back("seq"); });
    Run(5);  // 0.5 s: a done, b half way, c not started
    EXPECT_FLOAT_EQ(a, 1);
    EXPECT_NEAR(b, 0.5f, 1e-4);
    EXPECT_FLOAT_EQ(c, 0);
    Run(5);  // 1.0 s: c starts after the joined pair
    EXPECT_FLOAT_EQ(b, 1);
    EXPECT_NEAR(c, 0, 1e-3);
    Run(6);
    EXPECT_FLOAT_EQ(c, 1);
    // The callback of the last member runs before that of the sequence.
    EXPECT_EQ(order, (std::vector<std::string>{"c", "seq"}));
}

TEST_F(Tweens, NodeTweensEndOnTheirTargetsAndRotateTheShortWay) {
    auto& o = scene.CreateObject("o");
    Node& n = o.GetNode();
    n.SetEulerAngles({0, 350, 0});
    tween::Move(n, {1, 2, 3}, 0.3f);
    tween::Scale(n, 2.0f, 0.3f);
    // Three tweens run on one node at once. Move and Scale end after 0.3 s and must hold their
    // targets while the rotation goes on.
    auto rot = tween::Rotate(n, {0, 10, 0}, 1.0f);
    rot->SetEase(Ease::Linear);
    Run(5);
    // Half way from 350 to 10 the short way is 0, not 180.
    EXPECT_NEAR(DeltaAngle(n.EulerAngles().y, 0), 0, 0.01);
    Run(6);
    EXPECT_NEAR(glm::length(n.Position() - Vec3(1, 2, 3)), 0, 1e-5);
    EXPECT_NEAR(n.LocalScale().x, 2, 1e-6);
    EXPECT_NEAR(n.EulerAngles().y, 10, 0.01);
}

TEST_F(Tweens, TweenOfADestroyedNodeStopsSilently) {
    auto& o = scene.CreateObject("o");
    int completed = 0;
    tween::LocalMove(o.GetNode(), {5, 0, 0}, 1.0f)->OnComplete([&] { ++completed; });
    Run(2);
    scene.Destroy(o);
    // Two seconds, well past the tween's length, so a completion that still fired would be seen.
    Run(20);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(scene.Tweens().ActiveCount(), 0u);
}

TEST_F(Tweens, KilledTweenStopsWhereItIsWithoutCompleting) {
    float v = 0;
    int completed = 0;
    auto t = tween::To(
        scene, [&] { return v; }, [&](const float& x) { v = x; }, 4.0f, 1.0f);
    t->OnComplete([&] { ++completed; });
    Run(1);
    t->Kill();
    // Taken after Kill, so the check also covers a kill that would jump to the end value.
    const float at = v;
    Run(3);
    EXPECT_FLOAT_EQ(v, at);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(scene.Tweens().ActiveCount(), 0u);
}
