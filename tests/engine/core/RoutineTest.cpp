/*
 * Tests coroutines that a component starts and the Scene resumes as frames run. Runner logs a
 * number at each step, and the tests compare that log and Scene's RoutineCount after waits, stops,
 * deactivation and destruction. The frame counter belongs to the static Time, so the numbers rely
 * on a FreshContext being set up before the Scene.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "tests/helpers/FreshContext.h"

using namespace engine;

namespace {

// Logs the frame number at every step of its routines.
class Runner : public Component {
public:
    // Frame numbers from Co_Frames and Co_Wait, with -1 as the end mark of Co_Frames; Co_StopSelf
    // logs plain markers 1 and 2.
    std::vector<int64_t> steps;
    RoutineHandle _coroutine;

    Routine Co_Frames(int n) {
        for (int i = 0; i < n; ++i) {
            steps.push_back(Time::FrameCount());
            co_await NextFrame{};
        }
        steps.push_back(-1);
    }
    Routine Co_Wait(float seconds) {
        steps.push_back(Time::FrameCount());
        co_await WaitSeconds{seconds};
        steps.push_back(Time::FrameCount());
    }
    Routine Co_StopSelf() {
        co_await NextFrame{};  // the handle is only known to the owner after the first step
        steps.push_back(1);
        // Stopping doesn't unwind the running step. The code goes on to the next co_await and is
        // never resumed there, so 2 stays out of the log.
        StopRoutine(_coroutine);
        co_await NextFrame{};
        steps.push_back(2);
    }
};

class Routines : public ::testing::Test {
protected:
    // Declaration order matters: the context is built before the scene and destroyed after it, and
    // runner's initializer needs the scene to exist.
    engine::test::FreshContext fresh;
    Scene scene;
    Runner& runner = scene.CreateObject("o").AddComponent<Runner>();
};

}  // namespace

TEST_F(Routines, FirstStepRunsAtOnceThenOneStepPerFrame) {
    scene.Frame(1 / 60.0f);  // frame 1
    runner.StartRoutine(runner.Co_Frames(3));
    EXPECT_EQ(runner.steps, (std::vector<int64_t>{1}));
    // Frames 2 and 3 log their numbers; the third call leaves the loop and logs -1.
    scene.Frame(1 / 60.0f);
    scene.Frame(1 / 60.0f);
    scene.Frame(1 / 60.0f);
    EXPECT_EQ(runner.steps, (std::vector<int64_t>{1, 2, 3, -1}));
    EXPECT_EQ(scene.RoutineCount(), 0u);
}

TEST_F(Routines, WaitSecondsResumesOnTheFirstFrameAtOrPastTheTime) {
    struct Case {
        float wait;
        int64_t resumeFrame;
    };
    // Frames of 0.1 s: started at t = 0.1 (frame 1).
    for (const Case c : {Case{0.25f, 4}, Case{0.3f, 4}, Case{0.0f, 2}, Case{1.0f, 11}}) {
        // A new context for each case restarts the frame count, since resumeFrame is an absolute
        // number.
        engine::test::FreshContext fresh;
        Scene s;
        auto& r = s.CreateObject("o").AddComponent<Runner>();
        s.Frame(0.1f);
        r.StartRoutine(r.Co_Wait(c.wait));
        for (int i = 0; i < 12; ++i)
            s.Frame(0.1f);
        ASSERT_EQ(r.steps.size(), 2u) << "wait " << c.wait;
        EXPECT_EQ(r.steps[1], c.resumeFrame) << "wait " << c.wait;
    }
}

TEST_F(Routines, StopByHandleAndStoppingAFinishedOneIsHarmless) {
    RoutineHandle h = runner.StartRoutine(runner.Co_Frames(10));
    scene.Frame(0.016f);
    runner.StopRoutine(h);
    EXPECT_FALSE(h);
    const size_t before = runner.steps.size();
    scene.Frame(0.016f);
    EXPECT_EQ(runner.steps.size(), before);
    // With n = 0 the body never suspends, so it has ended before StartRoutine returns.
    RoutineHandle done = runner.StartRoutine(runner.Co_Frames(0));
    runner.StopRoutine(done);  // already finished: nothing happens
    EXPECT_EQ(runner.steps.back(), -1);
}

TEST_F(Routines, RoutineStoppingItselfFinishesItsStepAndNeverResumes) {
    runner._coroutine = runner.StartRoutine(runner.Co_StopSelf());
    for (int i = 0; i < 3; ++i)
        scene.Frame(0.016f);
    EXPECT_EQ(runner.steps, (std::vector<int64_t>{1}));
    EXPECT_EQ(scene.RoutineCount(), 0u);
}

TEST_F(Routines, DeactivationAndDestructionEndRoutines) {
    runner.StartRoutine(runner.Co_Frames(100));
    scene.Frame(0.016f);
    // Routines end inside this call, with no frame needed.
    runner.Owner().SetActive(false);
    EXPECT_EQ(scene.RoutineCount(), 0u);
    runner.Owner().SetActive(true);
    scene.Frame(0.016f);
    EXPECT_EQ(runner.steps.size(), 2u);  // it did not come back with the object

    runner.StartRoutine(runner.Co_Frames(100));
    scene.Destroy(runner.Owner());
    scene.Frame(0.016f);  // destroyed while suspended: the sanitizer tree checks nothing leaks
    EXPECT_EQ(scene.RoutineCount(), 0u);
}

TEST_F(Routines, StartingOnAnInactiveComponentRunsNothing) {
    runner.Owner().SetActive(false);
    // Calling Co_Frames runs none of its body; the first step belongs to StartRoutine, which skips
    // it for an inactive owner.
    runner.StartRoutine(runner.Co_Frames(3));
    EXPECT_TRUE(runner.steps.empty());
}
