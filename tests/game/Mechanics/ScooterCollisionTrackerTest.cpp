#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/data/ProjectSettings.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/Core/PlayerDataManager.h"
#include "game/GameManager.h"
#include "game/Level.h"
#include "game/LevelsContainer.h"
#include "game/Mechanics/FinishMultiplier/Multiplier.h"
#include "game/Mechanics/Gates/GateEntrance.h"
#include "game/Mechanics/Gates/GateWidget.h"
#include "game/Mechanics/Obstacle.h"
#include "game/Mechanics/PeopleHolder.h"
#include "game/Mechanics/Person.h"
#include "game/Mechanics/ScooterCollisionTracker.h"
#include "game/Mechanics/StandPosition.h"
#include "game/Player/ScooterMovement.h"
#include "game/UIManager.h"
#include "game/UIProgress.h"
#include "tests/game/GameTestKit.h"

namespace game::test {
namespace {

using Custom::Scripts::Core::AllAtOnceDisposer;
using Custom::Scripts::Mechanics::Obstacle;
using Custom::Scripts::Mechanics::PeopleHolder;
using Custom::Scripts::Mechanics::Person;
using Custom::Scripts::Mechanics::ScooterCollisionTracker;
using Custom::Scripts::Mechanics::StandPosition;
using Custom::Scripts::Mechanics::FinishMultiplier::Multiplier;
using Custom::Scripts::Mechanics::Gates::GateEntrance;
using Custom::Scripts::Mechanics::Gates::GateWidget;
using engine::Ref;

// A scooter sensor with the router on it, every event written to one log as "<event> <object name>", and
// track elements made to order: a tagged trigger box, with the element's component on it or on a parent.
class ScooterCollisionTrackerTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::RegisterPhysicsComponents();
        ui = &scene->CreateObject("UI").AddComponent<UIManager>();
        // Contacts are handed to this router by hand; it has no collider, so the physics never adds any.
        tracker = &scene->CreateObject("Sensor").AddComponent<ScooterCollisionTracker>();
        Subscribe(*tracker);
        Frames(1);
    }
    void TearDown() override {
        trash.Dispose();
        GameTest::TearDown();
    }

    void Subscribe(ScooterCollisionTracker& t) {
        trash.Retain(t.SubscribeOnEnterPerson([this](Person& p) { Note("person", p); }));
        trash.Retain(t.SubscribeOnEnterObstacle([this](Obstacle& o) { Note("obstacle", o); }));
        trash.Retain(t.SubscribeOnEnterNitro([this] { log.push_back("nitro"); }));
        trash.Retain(t.SubscribeOnEnterFinish([this] { log.push_back("finish"); }));
        trash.Retain(t.SubscribeOnEnterGate([this](GateEntrance& g) { Note("gate", g); }));
        trash.Retain(t.SubscribeOnEnterMultiplier([this](Multiplier& m) { Note("multiplier", m); }));
    }
    void Note(const std::string& what, engine::Component& c) { log.push_back(what + " " + c.Owner().Name()); }

    void Detect() { ui->CompleteTransitionTo(UIState::ActionPhase); }

    // A trigger box with `tag`; `element` gets the component the router looks for, one level up when
    // `onParent` (as on a real template, where the hitbox is a child of the element).
    template <class T>
    engine::BoxCollider& Element(const std::string& name, const std::string& tag, bool onParent = true) {
        // A person is left unborn: the router needs only its type, not a rigged, animated person.
        auto make = [&](const std::string& n, engine::Node* parent) -> engine::SceneObject& {
            return std::is_same_v<T, Person> ? scene->CreateUnborn(n, parent)
                                             : scene->CreateObject(n, parent);
        };
        engine::SceneObject& root = make(name, nullptr);
        engine::SceneObject& box = onParent ? make(name + "Box", &root.GetNode()) : root;
        box.SetTag(tag);
        auto& collider = box.AddComponent<engine::BoxCollider>();
        collider.SetIsTrigger(true);
        if constexpr (std::is_same_v<T, GateEntrance>) {
            auto& text = scene->CreateObject(name + "Text", &root.GetNode()).AddComponent<engine::Text>();
            auto& bg = scene->CreateObject(name + "Bg", &root.GetNode()).AddComponent<engine::Image>();
            auto& widget = root.AddComponent<GateWidget>();
            FieldOf<Ref<engine::Text>>(widget, "_text") = text;
            FieldOf<Ref<engine::Image>>(widget, "_bg") = bg;
            FieldOf<Ref<GateWidget>>(root.AddComponent<GateEntrance>(), "_gateWidget") = widget;
        } else if constexpr (!std::is_void_v<T>) {
            root.AddComponent<T>();
        }
        return collider;
    }

    void Touch(engine::Collider& c) { tracker->OnTriggerEnter(c); }

    UIManager* ui = nullptr;
    ScooterCollisionTracker* tracker = nullptr;
    AllAtOnceDisposer trash;
    std::vector<std::string> log;
};

TEST_F(ScooterCollisionTrackerTest, EachTagRaisesItsOwnEventWithTheComponentFoundAbove) {
    Detect();
    Touch(Element<Person>("Waiting", "PersonHitbox"));
    Touch(Element<Obstacle>("Cone", "Obstacle"));
    Touch(Element<Multiplier>("X2", "Multiplier"));
    Touch(Element<Multiplier>("X3", "Multiplier", /*onParent=*/false));
    Frames(1);  // game time past the (zero) start of the gate window
    Touch(Element<GateEntrance>("PlusFive", "Gate"));
    Touch(Element<void>("Pad", "Nitro"));
    // A tag the router does not know, and the default one.
    Touch(Element<Obstacle>("Decor", "Ground"));
    Touch(Element<Obstacle>("Plain", "Untagged"));
    EXPECT_EQ(log, (std::vector<std::string>{"person Waiting", "obstacle Cone", "multiplier X2",
                                             "multiplier X3", "gate PlusFive", "nitro"}));
}

TEST_F(ScooterCollisionTrackerTest, DeafUntilTheActionPhaseTransitionCompletesThenNeverDeafAgain) {
    auto& gate = Element<GateEntrance>("Gate", "Gate");
    auto& person = Element<Person>("Waiting", "PersonHitbox");
    Frames(1);
    Touch(gate);
    Touch(person);
    ui->ChangeState(UIState::ActionPhase);  // the camera is still gliding in
    Touch(gate);
    ui->CompleteTransitionTo(UIState::Start);
    ui->CompleteTransitionTo(UIState::RewardCount);
    Touch(gate);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(gate.Owner().Parent()->ActiveSelf()) << "an ignored gate stays visible";

    Detect();
    Touch(person);
    // The run has ended; contacts are still routed (the multipliers come after the finish).
    ui->ChangeState(UIState::Lose);
    ui->CompleteTransitionTo(UIState::Lose);
    Touch(Element<Multiplier>("X2", "Multiplier"));
    EXPECT_EQ(log, (std::vector<std::string>{"person Waiting", "multiplier X2"}));
}

TEST_F(ScooterCollisionTrackerTest, RigLayerRaisesNothingWhateverItsTag) {
    const int rig = engine::ProjectSettings::Current().LayerIndex("Rig");
    ASSERT_GE(rig, 0);
    Detect();
    Frames(1);
    std::vector<engine::BoxCollider*> bones = {
        &Element<Obstacle>("Wall", "Obstacle"), &Element<GateEntrance>("Gate", "Gate"),
        &Element<Person>("Person", "PersonHitbox"), &Element<void>("Pad", "Nitro"),
        &Element<Multiplier>("X2", "Multiplier")};
    for (engine::BoxCollider* bone : bones) {
        bone->Owner().SetLayer(rig);
        Touch(*bone);
        EXPECT_FALSE(bone->Owner().DestroyRequested());
        EXPECT_TRUE(bone->Owner().ActiveSelf());
    }
    EXPECT_TRUE(log.empty());
    // Any other layer is routed.
    bones[0]->Owner().SetLayer(engine::ProjectSettings::Current().LayerIndex("Obstacle"));
    Touch(*bones[0]);
    EXPECT_EQ(log, (std::vector<std::string>{"obstacle Wall"}));
}

TEST_F(ScooterCollisionTrackerTest, GateWindowCountsOnlyContactsStrictlyAfterItsEnd) {
    // Exact binary fractions, so "exactly at the end of the window" really is exact.
    constexpr float kDt = 1.0f / 16;
    FieldOf<float>(*tracker, "_gateCooldown") = 2 * kDt;
    Detect();
    // Frame by frame: which entrance is touched at that frame's game time, and whether it counts.
    const struct {
        float time;
        const char* gate;
        bool counts;
    } steps[] = {
        {0, "AtZero", false},                          // the window starts closed up to time 0 itself
        {1 * kDt, "A", true},                          // window now up to 3/16
        {2 * kDt, "B", false}, {3 * kDt, "C", false},  // exactly at the end: still inside
        {4 * kDt, "D", true},                          // window now up to 6/16
        {4 * kDt, "E", false},                         // same frame, second entrance of the pair
        {7 * kDt, "F", true},
    };
    // Frame(0) would still advance the frame count; the first contact happens before any frame, so this
    // test's own clock goes back to the start.
    fresh->context.time = engine::TimeState{};
    std::vector<std::string> expected;
    for (const auto& s : steps) {
        while (engine::Time::GameTime() < s.time)
            scene->Frame(kDt);
        ASSERT_EQ(engine::Time::GameTime(), s.time);
        auto& gate = Element<GateEntrance>(s.gate, "Gate");
        Touch(gate);
        EXPECT_EQ(!gate.Owner().Parent()->ActiveSelf(), s.counts) << s.gate;
        if (s.counts) expected.push_back(std::string("gate ") + s.gate);
    }
    EXPECT_EQ(log, expected);
}

TEST_F(ScooterCollisionTrackerTest, GateIsHiddenEvenWithoutSubscribersAndOnlyTheEntranceGoes) {
    trash.Dispose();
    Detect();
    Frames(1);
    auto& pair = scene->CreateObject("Pair");
    auto& left = Element<GateEntrance>("Left", "Gate");
    auto& right = Element<GateEntrance>("Right", "Gate");
    left.Owner().Parent()->GetNode().SetParent(&pair.GetNode());
    right.Owner().Parent()->GetNode().SetParent(&pair.GetNode());
    Touch(left);
    EXPECT_FALSE(left.Owner().Parent()->ActiveSelf());
    EXPECT_TRUE(right.Owner().Parent()->ActiveSelf());
    EXPECT_TRUE(pair.ActiveSelf());
}

TEST_F(ScooterCollisionTrackerTest, NitroPadRaisesOnceAndOnlyItsTriggerObjectIsDestroyed) {
    Detect();
    auto& pad = Element<void>("Pad", "Nitro");
    engine::SceneObject& holder = *pad.Owner().Parent();
    Touch(pad);
    EXPECT_TRUE(pad.Owner().DestroyRequested());
    EXPECT_FALSE(holder.DestroyRequested());
    Frames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"nitro"}));
    EXPECT_EQ(scene->Find("PadBox"), nullptr);
    EXPECT_NE(scene->Find("Pad"), nullptr);
}

TEST_F(ScooterCollisionTrackerTest, UnsubscribedEventsAreSkippedAndDisposalRemovesTheCall) {
    trash.Dispose();
    Detect();
    Touch(Element<Person>("Waiting", "PersonHitbox"));
    EXPECT_TRUE(log.empty());
    // Two subscribers hear one contact in subscription order.
    AllAtOnceDisposer mine;
    mine.Retain(tracker->SubscribeOnEnterObstacle([this](Obstacle&) { log.push_back("first"); }));
    mine.Retain(tracker->SubscribeOnEnterObstacle([this](Obstacle&) { log.push_back("second"); }));
    Touch(Element<Obstacle>("Cone", "Obstacle"));
    mine.Dispose();
    Touch(Element<Obstacle>("Wall", "Obstacle"));
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
}

// In the physics world: a sensor driven through a gate pair whose entrances both overlap its path.
TEST_F(ScooterCollisionTrackerTest, DrivingThroughBothEntrancesOfAPairTakesTheFirstOnly) {
    Detect();
    auto& scooter = scene->CreateObject("Scooter");
    scooter.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
    auto& sensor = scene->CreateObject("ScooterSensor", &scooter.GetNode());
    sensor.AddComponent<engine::BoxCollider>().SetIsTrigger(true);
    auto& router = sensor.AddComponent<ScooterCollisionTracker>();
    Subscribe(router);
    Frames(1);
    ui->CompleteTransitionTo(UIState::ActionPhase);
    auto& left = Element<GateEntrance>("Left", "Gate");
    auto& right = Element<GateEntrance>("Right", "Gate");
    left.Owner().Parent()->GetNode().SetPosition({-0.45f, 0, 3});
    right.Owner().Parent()->GetNode().SetPosition({0.45f, 0, 3.2f});
    for (int i = 0; i < 120; ++i) {
        scooter.GetNode().SetPosition({0, 0, 0.1f * i});
        Frames(1);
    }
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "gate Left");
    EXPECT_FALSE(left.Owner().Parent()->ActiveSelf());
    EXPECT_TRUE(right.Owner().Parent()->ActiveSelf());
}

TEST_F(ScooterCollisionTrackerTest, ObstacleTypeDefaultsToCommon) {
    auto& o = scene->CreateObject("Cone").AddComponent<Obstacle>();
    EXPECT_EQ(o.Type(), Custom::Scripts::Mechanics::ObstacleType::Common);
}

}  // namespace
}  // namespace game::test
