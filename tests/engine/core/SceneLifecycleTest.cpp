/*
 * Tests the order and timing of the calls a Scene makes on components, from creation through
 * physics steps and updates to destruction. Recorder components append labelled entries to one
 * global log, which the tests clear between phases and compare with exact sequences. Further tests
 * cover what happens to Ref handles when objects die or are copied, scene loading, tag search, and
 * how the static Time values behave inside a frame. Destruction and scene loads wait for the end
 * of Frame, so those tests run a frame before checking the result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "tests/helpers/FreshContext.h"

using namespace engine;

namespace {

// Shared by all Recorders, so entries from several objects appear in the order the calls were
// made. SetUp empties it because the previous test's entries are still there.
std::vector<std::string> g_log;

// Records every life-cycle call it gets, tagged with its label.
class Recorder : public Component {
public:
    // AddComponent returns after OnCreate and OnEnable have run on an active object, so those two
    // calls log under this default and a label set afterwards shows from the next call on.
    std::string label = "r";
    void OnCreate() override { g_log.push_back(label + ".create"); }
    void OnEnable() override { g_log.push_back(label + ".enable"); }
    void OnDisable() override { g_log.push_back(label + ".disable"); }
    void OnStart() override { g_log.push_back(label + ".start"); }
    void OnUpdate() override { g_log.push_back(label + ".update"); }
    void OnLateUpdate() override { g_log.push_back(label + ".late"); }
    void OnPhysicsStep() override { g_log.push_back(label + ".physics"); }
    void OnDestroy() override { g_log.push_back(label + ".destroy"); }
};

// No per-frame overrides: the loop must never visit it.
class Idle : public Component {};

class SceneLifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        // The step length is static state, and the frame times in these tests are chosen against
        // 0.02: Frame(0.02f) gives one physics step, Frame(0.01f) none by itself.
        Time::SetFixedDeltaTime(0.02f);
        g_log.clear();
    }
    Recorder& Add(SceneObject& o, const std::string& label) {
        auto& r = o.AddComponent<Recorder>();
        r.label = label;
        // Drops the create and enable entries of the new component, but also whatever other
        // recorders logged before. Call it before the part under test.
        g_log.clear();
        return r;
    }
    // Declared ahead of the scene so that it is set up first and torn down last.
    engine::test::FreshContext fresh;
    Scene scene;
};

}  // namespace

TEST_F(SceneLifecycle, FrameRunsCallsInTheDocumentedOrder) {
    auto& o = scene.CreateObject("o");
    Add(o, "a");
    scene.Frame(0.02f);
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.start", "a.physics", "a.update", "a.late"}));
    g_log.clear();
    scene.Frame(0.01f);  // half a physics step: no physics call this frame
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.update", "a.late"}));
    g_log.clear();
    scene.Frame(0.03f);  // the carried half plus 0.03 makes two steps
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.physics", "a.physics", "a.update", "a.late"}));
}

TEST_F(SceneLifecycle, CreateRunsOnAddToActiveObjectAndStartBeforeFirstUpdate) {
    auto& o = scene.CreateObject("o");
    o.AddComponent<Recorder>().label = "x";  // label is set after OnCreate, which logged "r"
    EXPECT_EQ(g_log, (std::vector<std::string>{"r.create", "r.enable"}));
    g_log.clear();
    scene.Frame(0.016f);
    // The frame is shorter than a physics step, yet start still has to come before update.
    EXPECT_EQ(g_log.front(), "x.start");
}

TEST_F(SceneLifecycle, InactiveObjectGetsNoCallsUntilActivated) {
    auto& o = scene.CreateObject("o");
    // Deactivating before the component is added holds back OnCreate too. That leaves time to set
    // the label, so the later entries read "a.create" rather than "r.create".
    o.SetActive(false);
    o.AddComponent<Recorder>().label = "a";
    EXPECT_TRUE(g_log.empty());
    scene.Frame(0.02f);
    EXPECT_TRUE(g_log.empty());
    o.SetActive(true);
    // Activation makes both calls at once, inside SetActive; OnStart waits for the next frame.
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.create", "a.enable"}));
    g_log.clear();
    scene.Frame(0.02f);
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.start", "a.physics", "a.update", "a.late"}));
}

TEST_F(SceneLifecycle, ParentDeactivationSilencesChildrenAndReactivationResumesWithoutSecondStart) {
    auto& parent = scene.CreateObject("p");
    auto& child = scene.CreateObject("c", &parent.GetNode());
    Add(child, "c");
    scene.Frame(0.02f);
    parent.SetActive(false);
    EXPECT_FALSE(child.ActiveInHierarchy());
    // The child's own flag is untouched. It is silent because an ancestor is off, which is why
    // turning the parent on is enough to bring it back.
    EXPECT_TRUE(child.ActiveSelf());
    // Removes what the deactivation itself logged, so the next check sees the frame alone.
    g_log.clear();
    scene.Frame(0.02f);
    EXPECT_TRUE(g_log.empty());
    parent.SetActive(true);
    scene.Frame(0.02f);
    // OnEnable runs again on each reactivation, while OnCreate and OnStart do not repeat.
    EXPECT_EQ(g_log, (std::vector<std::string>{"c.enable", "c.physics", "c.update", "c.late"}));
}

TEST_F(SceneLifecycle, ComponentCreatedDuringUpdateIsNotCalledInThatPass) {
    struct Spawner : Component {
        // Without this flag each later frame would create one more object and the second log would
        // not match.
        bool done = false;
        void OnUpdate() override {
            if (done) return;
            done = true;
            auto& o = GetScene().CreateObject("late");
            o.AddComponent<Recorder>().label = "n";
        }
    };
    auto& o = scene.CreateObject("o");
    o.AddComponent<Spawner>();
    scene.Frame(0.02f);
    // The new one was created and enabled, but got neither start nor update in the frame it was made.
    EXPECT_EQ(g_log, (std::vector<std::string>{"r.create", "r.enable"}));
    g_log.clear();
    scene.Frame(0.02f);
    EXPECT_EQ(g_log, (std::vector<std::string>{"n.start", "n.physics", "n.update", "n.late"}));
}

TEST_F(SceneLifecycle, DestroyIsDeferredToTheEndOfTheFrameAndRunsOnce) {
    auto& parent = scene.CreateObject("p");
    auto& child = scene.CreateObject("c", &parent.GetNode());
    Add(parent, "p");
    // Added directly rather than through Add; its early "r" entries are removed by the clear
    // below.
    child.AddComponent<Recorder>().label = "c";
    scene.Frame(0.02f);
    // Plain references would dangle after the frame. A Ref can be asked whether its target still
    // exists.
    Ref<SceneObject> refChild(&child);
    Ref<Recorder> refComp(child.GetComponent<Recorder>());
    g_log.clear();
    scene.Destroy(parent);
    scene.Destroy(parent);  // twice is fine
    EXPECT_TRUE(refChild);  // still there until the end of the frame
    scene.Frame(0.02f);
    EXPECT_FALSE(refChild);
    EXPECT_FALSE(refComp);
    const auto count = [](const std::string& s) { return std::count(g_log.begin(), g_log.end(), s); };
    // Destroying the parent takes the child along, and the repeated request must not lead to a
    // second OnDestroy.
    EXPECT_EQ(count("p.destroy"), 1);
    EXPECT_EQ(count("c.destroy"), 1);
    // The objects still got this frame's calls: destruction happens at step 8.
    EXPECT_EQ(count("p.update"), 1);
    EXPECT_EQ(scene.ObjectCount(), 0u);
}

TEST_F(SceneLifecycle, ComponentDestroyedMidLoopIsSkippedSafely) {
    struct Killer : Component {
        Ref<Component> victim;
        void OnUpdate() override {
            // The victim's Ref reads empty once it has been destroyed, so later updates do
            // nothing.
            if (auto* v = victim.Get()) {
                v->Owner().SetActive(false);  // stops its calls at once
                // Destroy alone would let the victim get the rest of this frame's calls, as the
                // deferred case shows, so it is deactivated first.
                GetScene().Destroy(v->Owner());
            }
        }
    };
    auto& a = scene.CreateObject("a");
    auto& b = scene.CreateObject("b");
    // The killer has to be visited before the victim for this test to mean something, so it sits
    // on the object created first and is added first.
    auto& killer = a.AddComponent<Killer>();
    killer.victim = &Add(b, "b");
    scene.Frame(0.02f);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "b.update"), 0);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "b.destroy"), 1);
}

TEST_F(SceneLifecycle, IdleComponentsAreNeverVisited) {
    auto& o = scene.CreateObject("o");
    o.AddComponent<Idle>();
    EXPECT_EQ(ComponentTypeOf<Idle>().callbacks, 0u);
    // The mask holds the per-frame callbacks a type overrides. Create, enable, start and destroy
    // are overridden by Recorder as well but have no bit here.
    EXPECT_EQ(ComponentTypeOf<Recorder>().callbacks, kCallUpdate | kCallLateUpdate | kCallPhysicsStep);
}

TEST_F(SceneLifecycle, RefReadsEmptyAfterDestructionAndDereferenceNamesTheField) {
    struct Holder : Component {
        Ref<SceneObject> _target;
        // The error text checked below joins this field name with the type name given to Register.
        static void Describe(Fields<Holder>& f) { f.Field("_target", &Holder::_target); }
    };
    Registry::Register<Holder>("Holder");
    auto& a = scene.CreateObject("a");
    auto& b = scene.CreateObject("b");
    auto& h = a.AddComponent<Holder>();
    h._target = &b;
    EXPECT_EQ(h._target.Get(), &b);
    scene.Destroy(b);
    scene.Frame(0.02f);
    EXPECT_FALSE(h._target);
    // WasSet tells a reference whose target died from one that was never assigned; both test
    // false.
    EXPECT_TRUE(h._target.WasSet());
    try {
        (void)h._target->Name();
        FAIL() << "dereferencing an empty Ref must stop the run";
    } catch (const FatalError& e) {
        EXPECT_NE(std::string(e.what()).find("Holder._target"), std::string::npos) << e.what();
    }
}

TEST_F(SceneLifecycle, SpawnedCopyReferencesPointIntoTheCopy) {
    struct Pointer : Component {
        Ref<Node> _inside;
        Ref<SceneObject> _outside;
        static void Describe(Fields<Pointer>& f) {
            f.Field("_inside", &Pointer::_inside);
            f.Field("_outside", &Pointer::_outside);
        }
    };
    Registry::Register<Pointer>("Pointer");
    auto& other = scene.CreateObject("other");
    auto& root = scene.CreateObject("root");
    auto& child = scene.CreateObject("child", &root.GetNode());
    child.GetNode().SetLocalPosition({1, 2, 3});
    auto& p = root.AddComponent<Pointer>();
    p._inside = &child.GetNode();
    p._outside = &other;

    auto& copy = scene.Spawn(root, nullptr, Vec3(10, 0, 0));
    auto* cp = copy.GetComponent<Pointer>();
    ASSERT_NE(cp, nullptr);
    ASSERT_TRUE(cp->_inside);
    // A reference to something under the spawned root is redirected to its counterpart in the
    // copy, while one that points outside keeps the original target.
    EXPECT_NE(cp->_inside.Get(), &child.GetNode());
    EXPECT_EQ(&cp->_inside->Owner().GetNode(), copy.GetNode().Child(0));
    EXPECT_EQ(cp->_outside.Get(), &other);
    // The copy's root is placed at x = 10 and the child keeps its local x of 1.
    EXPECT_FLOAT_EQ(cp->_inside->Position().x, 11);
}

TEST_F(SceneLifecycle, PersistentObjectsSurviveASceneLoad) {
    auto& keep = scene.CreateObject("keep");
    keep.SetPersistent(true);
    auto& drop = scene.CreateObject("drop");
    Ref<SceneObject> k(&keep), d(&drop);
    int loads = 0;
    // The loader runs when the load is carried out, not when LoadScene is called, so the locals it
    // captures must live through the next Frame.
    scene.SetSceneLoader([&](Scene& s, const std::string& name) {
        ++loads;
        s.CreateObject("loaded-" + name);
        return true;
    });
    scene.LoadScene("Game");
    EXPECT_TRUE(d);  // the load waits for the end of the frame
    scene.Frame(0.02f);
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(k);
    EXPECT_FALSE(d);
    EXPECT_NE(scene.Find("loaded-Game"), nullptr);
    EXPECT_EQ(scene.Name(), "Game");
}

TEST_F(SceneLifecycle, FindByTagSkipsInactiveObjects) {
    auto& a = scene.CreateObject("a");
    a.SetTag("Gate");
    auto& b = scene.CreateObject("b");
    b.SetTag("Gate");
    a.SetActive(false);
    // Object a was created first and carries the same tag, so finding b shows that a was passed
    // over.
    EXPECT_EQ(scene.FindWithTag("Gate"), &b);
    EXPECT_EQ(scene.FindAllWithTag("Gate").size(), 1u);
}

// Reads the clock from a physics step, from the frame's update and from the first step of a routine the
// physics step starts.
class ClockReader : public Component {
public:
    struct Reading {
        float delta, fixed, call;
        // Exact float comparison is intended: the clock should hand back the very values passed to
        // Frame and SetFixedDeltaTime.
        friend bool operator==(const Reading&, const Reading&) = default;
    };
    std::vector<Reading> physics, update, routineFirstStep;
    bool startRoutine = false;

    static Reading Now() { return {Time::DeltaTime(), Time::FixedDeltaTime(), Time::CallDeltaTime()}; }
    void OnPhysicsStep() override {
        physics.push_back(Now());
        if (startRoutine) StartRoutine(Co_Read());
        // Cleared in the first step so that the second one doesn't start another routine and add a
        // reading.
        startRoutine = false;
    }
    void OnUpdate() override { update.push_back(Now()); }
    // The first step runs inside StartRoutine, hence still within the physics step, and must see
    // the same clock as its caller.
    Routine Co_Read() {
        routineFirstStep.push_back(Now());
        co_await NextFrame{};
    }
};

// DeltaTime is the frame's time wherever it is read; the step time is asked for by name, and CallDeltaTime
// is the one value that follows the kind of call in progress.
TEST_F(SceneLifecycle, DeltaTimeKeepsItsMeaningInsideAPhysicsStep) {
    auto& reader = scene.CreateObject("o").AddComponent<ClockReader>();
    reader.startRoutine = true;
    scene.Frame(0.05f);  // two steps of 0.02
    const ClockReader::Reading inStep{0.05f, 0.02f, 0.02f};
    EXPECT_EQ(reader.physics, (std::vector<ClockReader::Reading>{inStep, inStep}));
    EXPECT_EQ(reader.routineFirstStep, (std::vector<ClockReader::Reading>{inStep}));
    // In an update the call time equals the frame time, 0.05, while the fixed step stays readable
    // as 0.02.
    EXPECT_EQ(reader.update, (std::vector<ClockReader::Reading>{{0.05f, 0.02f, 0.05f}}));
    EXPECT_EQ(Time::CallDeltaTime(), 0.05f) << "the frame ended with a physics step still marked";
}

// Slow motion: the frame time, the game clock and the physics steps all run at the scale, while the
// unscaled frame time still says how long the frame really was.
TEST_F(SceneLifecycle, TimeScaleSlowsTheFrameTimeTheClockAndThePhysicsSteps) {
    Add(scene.CreateObject("o"), "r");
    scene.Frame(0.02f);
    g_log.clear();
    const double before = Time::GameTimeExact();
    Time::SetTimeScale(0.25f);
    // Each frame adds 0.02 * 0.25 = 0.005 s of game time, so four of them add up to one step of
    // 0.02.
    for (int i = 0; i < 4; ++i)
        scene.Frame(0.02f);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.005f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.02f);
    EXPECT_NEAR(Time::GameTimeExact() - before, 0.02, 1e-6);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "r.physics"), 1) << "four slowed frames make one step";
    Time::SetTimeScale(-3);
    // A negative scale is clamped to zero, so time can stand still but not run backwards.
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    Time::SetTimeScale(1);
    scene.Frame(0.02f);
    EXPECT_EQ(Time::DeltaTime(), 0.02f);
}
