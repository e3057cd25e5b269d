/*
 * Checks that state reached through static calls, such as Time, Random, Log and instance handles,
 * really lives in the Context that is current. A ContextScope makes a context current until the
 * scope ends, and the tests nest scopes to see that inner work leaves the outer state alone. The
 * first test skips scopes and asks contexts directly for their subsystems, with Noted writing each
 * creation and destruction to g_events.
 */
#include "engine/core/Context.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ContextRef.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

// Shared by all Noted types and contexts, so a test must clear it before it starts to count.
std::vector<std::string> g_events;

// Subsystems that say when they come and go.
template <int N>
struct Noted {
    // Each N is a type of its own, and so a separate subsystem.
    Noted() { g_events.push_back("make " + std::to_string(N)); }
    ~Noted() { g_events.push_back("drop " + std::to_string(N)); }
    int value = 0;
};

TEST(Context, SubsystemsAreMadeOnFirstUseKeptAndDroppedInReverseOrder) {
    g_events.clear();
    {
        Context context;
        EXPECT_TRUE(g_events.empty()) << "nothing is made before it is asked for";
        context.Subsystem<Noted<2>>().value = 5;
        context.Subsystem<Noted<1>>();
        EXPECT_EQ(context.Subsystem<Noted<2>>().value, 5) << "a second ask gets the same one";
        Context other;
        EXPECT_EQ(other.Subsystem<Noted<2>>().value, 0) << "each context has its own";
    }
    // `other` was declared last and goes first, giving the first "drop 2"; then `context` drops 1
    // before 2, the reverse of how they were made.
    EXPECT_EQ(g_events,
              (std::vector<std::string>{"make 2", "make 1", "make 2", "drop 2", "drop 1", "drop 2"}));
}

// The clock, the random sequence and the log each belong to the context that is current, and a scope puts
// the one before back when it ends.
TEST(Context, StateStaysWithItsContextAcrossNestedScopes) {
    Context outer;
    ContextScope outerScope(outer);
    Random::Seed(11);
    const int first = Random::Range(0, 1000000);
    std::vector<std::string> outerLog, innerLog;
    Log::SetSink([&](LogLevel, const std::string& line) { outerLog.push_back(line); });
    // 0.0625 is a power of two and exact in a float, which is why the clock can be compared with
    // EXPECT_EQ below.
    Time::BeginFrame(0.0625f);
    {
        Context inner;
        ContextScope innerScope(inner);
        EXPECT_EQ(&Context::Current(), &inner);
        EXPECT_EQ(Time::FrameCount(), 0) << "a fresh clock";
        Time::BeginFrame(0.25f);
        Random::Seed(99);
        // This draw is there to disturb the outer sequence if the two contexts shared one
        // generator.
        Random::Range(0, 1000000);
        Log::SetSink([&](LogLevel, const std::string& line) { innerLog.push_back(line); });
        Log::Error("inner");
    }
    EXPECT_EQ(&Context::Current(), &outer);
    EXPECT_EQ(Time::FrameCount(), 1);
    EXPECT_EQ(Time::GameTime(), 0.0625f);
    const int second = Random::Range(0, 1000000);
    Log::Error("outer");
    EXPECT_EQ(outerLog, (std::vector<std::string>{"outer"}));
    EXPECT_EQ(innerLog, (std::vector<std::string>{"inner"}));
    // Seeding again with 11 replays the sequence: `second`, drawn after the inner scope, must be
    // the number that directly follows `first`.
    Random::Seed(11);
    EXPECT_EQ(Random::Range(0, 1000000), first);
    EXPECT_EQ(Random::Range(0, 1000000), second) << "the inner context's draws moved the outer sequence";
}

TEST(Context, WithoutAScopeTheFallbackIsCurrent) {
    Context& fallback = Context::Current();
    {
        Context context;
        ContextScope scope(context);
        EXPECT_NE(&Context::Current(), &fallback);
    }
    EXPECT_EQ(&Context::Current(), &fallback);
}

const RefOrigin kLonerOrigin{"Loner", "Instance"};

// A component that keeps its one instance as games do.
class Loner : public Component {
public:
    static ContextRef<Loner> Instance;
    // The assignment stores the object for the context that is current at this moment, so a scope
    // must be in place before the component is added.
    void OnCreate() override { Instance = this; }
};
// kLonerOrigin is defined above and supplies the "Loner.Instance" that the error message must
// contain.
ContextRef<Loner> Loner::Instance{kLonerOrigin};

TEST(Context, AnInstanceHandleReadsTheCurrentContextsTarget) {
    Context first;
    ContextScope firstScope(first);
    Scene scene;
    Loner& loner = scene.CreateObject("loner").AddComponent<Loner>();
    EXPECT_EQ(Loner::Instance.Get(), &loner);
    {
        Context second;
        ContextScope secondScope(second);
        EXPECT_FALSE(Loner::Instance) << "another run's instance showed through";
        try {
            // The arrow itself must throw FatalError on an empty handle, so ADD_FAILURE is reached
            // only if it does not.
            Loner::Instance->Owner();
            ADD_FAILURE() << "an empty instance was dereferenced";
        } catch (const FatalError& e) {
            EXPECT_NE(std::string(e.what()).find("Loner.Instance"), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(Loner::Instance.Get(), &loner);
}

}  // namespace
