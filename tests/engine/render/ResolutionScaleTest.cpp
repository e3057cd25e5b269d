#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/ResolutionScale.h"

namespace {

constexpr double kBudget = 1.0 / 60.0;
const float kFloor = engine::ResolutionScaleSettings{}.floor;

// A frame that costs `fixed` of the budget whatever the scale, plus `pixels` of it at full scale, which goes
// with the square of the scale: how a software rasteriser's frame behaves.
struct Load {
    double fixed;
    double pixels;
    double At(float scale) const { return kBudget * (fixed + pixels * scale * scale); }
};

struct Played {
    float last = 1.0f;
    float lowest = 1.0f;
    int changes = 0;
};

Played Play(engine::ResolutionScale& scale, const Load& load, int frames) {
    Played run;
    run.last = scale.Scale();
    for (int i = 0; i < frames; ++i) {
        const float s = scale.Update(load.At(scale.Scale()), kBudget);
        if (s != run.last) ++run.changes;
        run.last = s;
        run.lowest = std::min(run.lowest, s);
    }
    return run;
}

TEST(ResolutionScale, SettlesWhereTheFrameFitsAndStaysThere) {
    struct Case {
        const char* what;
        Load load;
        float settlesAtMost;
        float settlesAtLeast;
    };
    const std::vector<Case> cases = {
        {"a frame with room keeps full scale", {0.2, 0.5}, 1.0f, 1.0f},
        {"just under the budget keeps full scale", {0.3, 0.6}, 1.0f, 1.0f},
        {"twice the budget drops to about 0.6", {0.2, 1.8}, 0.7f, 0.5f},
        {"four times the budget stops at the floor", {0.2, 3.8}, kFloor, kFloor},
    };
    for (const Case& c : cases) {
        engine::ResolutionScale scale;
        Play(scale, c.load, 600);
        const Played settled = Play(scale, c.load, 1200);
        EXPECT_LE(settled.last, c.settlesAtMost) << c.what;
        EXPECT_GE(settled.last, c.settlesAtLeast) << c.what;
        // Once settled the scale holds: no pumping between two sizes.
        EXPECT_EQ(settled.changes, 0) << c.what;
        // Where it settles the slow frames fit the budget.
        if (settled.last > kFloor) {
            EXPECT_LE(c.load.At(settled.last), kBudget) << c.what;
        }
    }
}

TEST(ResolutionScale, LateFramesAloneDoNotDropTheScale) {
    engine::ResolutionScale scale;
    // One frame in five takes three budgets (a level being built, the host taking the core away): a smaller
    // image would not make those shorter.
    for (int i = 0; i < 900; ++i)
        scale.Update(i % 5 == 0 ? 3.0 * kBudget : 0.5 * kBudget, kBudget);
    EXPECT_EQ(scale.Scale(), 1.0f);
    // Half the frames over the budget is the frame's own cost.
    for (int i = 0; i < 60; ++i)
        scale.Update(i % 2 == 0 ? 1.2 * kBudget : 0.9 * kBudget, kBudget);
    EXPECT_LT(scale.Scale(), 1.0f);
}

TEST(ResolutionScale, DropsWithinHalfASecondAtMostATenthAtATimeAndClimbsBackOneStepAtATime) {
    engine::ResolutionScale scale;
    const Load heavy{0.2, 1.2};
    int framesToDrop = 0;
    while (scale.Scale() == 1.0f && framesToDrop < 1000) {
        scale.Update(heavy.At(scale.Scale()), kBudget);
        ++framesToDrop;
    }
    EXPECT_LE(framesToDrop, 30);
    // 1.4 budgets asks for 0.77 at once; a window drops a tenth at most.
    EXPECT_NEAR(scale.Scale(), 0.9f, 1e-4f);
    Play(scale, heavy, 600);
    const float low = scale.Scale();
    ASSERT_LT(low, 0.8f);

    // The heavy part of the level is over: the scale returns to full, never skipping a step.
    const Load light{0.2, 0.4};
    float last = low;
    int frames = 0;
    int firstRise = -1;
    while (scale.Scale() < 1.0f && frames < 5000) {
        const float s = scale.Update(light.At(scale.Scale()), kBudget);
        ++frames;
        if (s != last) {
            EXPECT_NEAR(s - last, 0.05f, 1e-4f);
            if (firstRise < 0) firstRise = frames;
        }
        last = s;
    }
    EXPECT_EQ(scale.Scale(), 1.0f);
    // A rise waits for several windows of room, so a short lull does not bring the scale up.
    EXPECT_GE(firstRise, 120);
}

TEST(ResolutionScale, AWindowTooDearThroughoutDropsAtOnceABurstATenth) {
    struct Case {
        const char* what;
        bool everyThirdQuick;  // the other frames take 2.5 budgets; a quick one half of one
        float atMost;
        float atLeast;
    };
    const std::vector<Case> cases = {
        // 2.5 budgets in every frame asks for 0.58 at once, and gets it.
        {"every frame far over", false, 0.55f, 0.55f},
        // The slow frames overrun as much, but the quick ones say it may be something outside the game.
        {"a third of the frames quick", true, 0.9f, 0.9f},
    };
    for (const Case& c : cases) {
        engine::ResolutionScale scale;
        for (int i = 0; i < 30; ++i)
            scale.Update((c.everyThirdQuick && i % 3 == 0 ? 0.5 : 2.5) * kBudget, kBudget);
        EXPECT_LE(scale.Scale(), c.atMost + 1e-4f) << c.what;
        EXPECT_GE(scale.Scale(), c.atLeast - 1e-4f) << c.what;
    }
}

TEST(ResolutionScale, AFloorOutOfRangeIsClampedAndNoBudgetChangesNothing) {
    engine::ResolutionScaleSettings settings;
    settings.floor = 0.0f;
    engine::ResolutionScale scale(settings);
    for (int i = 0; i < 3000; ++i)
        scale.Update(100.0 * kBudget, kBudget);
    EXPECT_GE(scale.Scale(), 0.1f);
    EXPECT_LT(scale.Scale(), 0.2f);

    engine::ResolutionScale uncapped;
    for (int i = 0; i < 300; ++i)
        uncapped.Update(10.0 * kBudget, 0.0);
    EXPECT_EQ(uncapped.Scale(), 1.0f);
}

}  // namespace
