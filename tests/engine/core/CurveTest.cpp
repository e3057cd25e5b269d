#include "engine/core/Curve.h"

#include <gtest/gtest.h>

#include "tests/engine/anim/TestContexts.h"

using namespace engine;

TEST(Curve, EvaluatesHermiteSegmentsAndHoldsTheEndValuesOutside) {
    // 0 -> 1 over [0, 1] with flat tangents (ease in and out), then a straight ramp 1 -> 3 over [1, 3].
    const Curve curve({{0, 0, 0, 0}, {1, 1, 0, 1}, {3, 3, 1, 1}});
    struct Case {
        float t, expected;
    } cases[] = {
        {-5, 0},      {0, 0}, {0.25f, 0.15625f},  // 3s^2 - 2s^3 at s = 0.25
        {0.5f, 0.5f}, {1, 1}, {2, 2},             // tangent 1 over a 2-second segment stays straight
        {2.5f, 2.5f}, {3, 3}, {100, 3},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(curve.Evaluate(c.t), c.expected, 1e-5f) << "t = " << c.t;
}

TEST(Curve, DegenerateCurvesAndSteps) {
    EXPECT_EQ(Curve().Evaluate(1), 0);
    EXPECT_EQ(Curve::Constant(4).Evaluate(-1), 4);
    EXPECT_EQ(Curve::Constant(4).Evaluate(9), 4);
    EXPECT_NEAR(Curve::Linear(1, 10, 3, 20).Evaluate(1.5f), 12.5f, 1e-5f);

    // Two keys at one time: the value jumps there and the later key wins at that exact time.
    Curve step({{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 5, 0, 0}, {2, 5, 0, 0}});
    EXPECT_EQ(step.Evaluate(0.999f), 0);
    EXPECT_EQ(step.Evaluate(1), 5);
    EXPECT_EQ(step.Evaluate(1.5f), 5);

    // Keys given out of order are sorted; AddKey keeps the order.
    Curve c({{2, 2, 0, 0}, {0, 0, 0, 0}});
    c.AddKey({1, 7, 0, 0});
    ASSERT_EQ(c.Keys().size(), 3u);
    EXPECT_EQ(c.Keys()[1].value, 7);
    EXPECT_EQ(c.EndTime(), 2);
}

TEST(Curve, ReadsKeysWithAndWithoutTangentsAndWritesAllFour) {
    test::CollectingReadContext ctx;
    Curve c;
    ValueTraits<Curve>::Read(c, Json::parse("[[0, 0], [1, 2], [2, 2, 0, 0]]"), ctx);
    ASSERT_TRUE(ctx.errors.empty()) << ctx.errors[0];
    // Two-number keys get straight neighbouring segments.
    EXPECT_NEAR(c.Evaluate(0.5f), 1, 1e-5f);
    EXPECT_EQ(c.Keys()[1].inTangent, 2);
    EXPECT_EQ(c.Keys()[1].outTangent, 0);

    test::PathWriteContext w;
    const Json out = ValueTraits<Curve>::Write(c, w);
    EXPECT_EQ(out, Json::parse("[[0, 0, 2, 2], [1, 2, 2, 0], [2, 2, 0, 0]]"));
    Curve back;
    ValueTraits<Curve>::Read(back, out, ctx);
    EXPECT_EQ(back, c);
}

TEST(Curve, ReportsMalformedKeysWithTheirIndex) {
    struct Case {
        const char* json;
        const char* error;
    } cases[] = {
        {"{\"keys\": []}", "expected a list of keys"},
        {"[[0, 1], [1]]", "[1]: expected [time, value]"},
        {"[[0, 1, 2]]", "[0]: expected [time, value]"},
        {"[[0, \"a\"]]", "[0]: expected [time, value]"},
        {"[[1, 0], [0.5, 1]]", "[1]: key times must not decrease"},
    };
    for (const Case& c : cases) {
        test::CollectingReadContext ctx;
        Curve curve = Curve::Constant(3);
        ValueTraits<Curve>::Read(curve, Json::parse(c.json), ctx);
        ASSERT_EQ(ctx.errors.size(), 1u) << c.json;
        EXPECT_EQ(ctx.errors[0].rfind(c.error, 0), 0u) << ctx.errors[0];
        EXPECT_EQ(curve, Curve::Constant(3)) << "a bad curve leaves the field as it was";
    }
}
