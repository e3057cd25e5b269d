/*
 * Plays whole runs of a test level and checks what the HUD says about them: a bubble with the
 * rider count, a text for the gate just entered and a marker for a person who finds no place.
 * Tests call BuildLevel(), BuildHud() and StartRun() in that order, then act on the level by
 * seating people, touching colliders or moving the scooter. They read the result from the HUD
 * components the fixture points to, often after a fixed number of frames, because pops, flashes
 * and hops play out over time. The last tests follow the gate's sign and the people themselves
 * rather than the HUD.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIComponents.h"
#include "engine/ui/UISystem.h"
#include "game/UICallouts.h"
#include "game/UIPopText.h"
#include "game/UIRiderCount.h"
#include "tests/game/Gameplay/ScooterKit.h"

namespace game::test {
namespace {

const engine::Color kKind{0, 1, 0, 1};
const engine::Color kUnkind{1, 0, 0, 1};
const engine::Color kFull{1, 1, 0, 1};

/// The run's HUD over a whole level: the rider bubble and the call-outs (gate pop text, FULL marker) on a
/// screen-space canvas of a 540x960 screen.
class RunCalloutsTest : public ScooterTest {
protected:
    // Both views are built unborn so that their private references and colours are in place before
    // Birth() starts their life cycle. The closing frame runs the UI once before a test reads any
    // position or text.
    void BuildHud() {
        engine::RegisterUIComponents();
        engine::Input::SetScreenSize({540, 960});
        scene->AddSystem<engine::UISystem>(*scene);
        auto& canvas = scene->CreateObject("Canvas");
        canvas.AddComponent<engine::Canvas>();
        canvas.AddComponent<engine::RectTransform>();

        auto& countView = Stretched("RiderCount", canvas);
        riderCount = &countView.AddComponent<UIRiderCount>();
        auto& bubble = Box("Bubble", countView, {200, 110});
        // FieldOf reaches the private field by type and name, so renaming or retyping a field in
        // the component has to be matched here.
        FieldOf<Ref<engine::RectTransform>>(*riderCount, "_bubble") =
            *bubble.GetComponent<engine::RectTransform>();
        FieldOf<Ref<engine::Text>>(*riderCount, "_text") = bubble.AddComponent<engine::Text>();

        auto& calloutsView = Stretched("Callouts", canvas);
        callouts = &calloutsView.AddComponent<UICallouts>();
        FieldOf<engine::Color>(*callouts, "_kindColor") = kKind;
        FieldOf<engine::Color>(*callouts, "_unkindColor") = kUnkind;
        FieldOf<engine::Color>(*callouts, "_fullColor") = kFull;
        gatePop = &PopText("GatePop", calloutsView);
        fullMarker = &PopText("FullMarker", calloutsView);
        FieldOf<Ref<UIPopText>>(*callouts, "_gatePop") = *gatePop;
        FieldOf<Ref<UIPopText>>(*callouts, "_fullMarker") = *fullMarker;
        scene->Birth(countView);
        scene->Birth(calloutsView);
        Frames(1);
    }

    // Anchors at opposite corners with a zero size delta make the rect exactly as large as its
    // parent. The object is returned unborn, for the caller to fill and then birth through an
    // ancestor.
    engine::SceneObject& Stretched(const std::string& name, engine::SceneObject& parent) {
        auto& o = scene->CreateUnborn(name, &parent.GetNode());
        auto& rect = o.AddComponent<engine::RectTransform>();
        rect.SetAnchorMin({0, 0});
        rect.SetAnchorMax({1, 1});
        rect.SetSizeDelta({0, 0});
        return o;
    }
    engine::SceneObject& Box(const std::string& name, engine::SceneObject& parent, engine::Vec2 size) {
        auto& o = scene->CreateUnborn(name, &parent.GetNode());
        o.AddComponent<engine::RectTransform>().SetSizeDelta(size);
        return o;
    }
    // The component sits on a stretched holder, while its rect, text and group all belong to a
    // child label. Position checks therefore have to go through the label's owner, as the holder's
    // own rect is not the one referenced.
    UIPopText& PopText(const std::string& name, engine::SceneObject& parent) {
        auto& holder = Stretched(name, parent);
        auto& pop = holder.AddComponent<UIPopText>();
        auto& label = Box(name + "Label", holder, {600, 200});
        FieldOf<Ref<engine::RectTransform>>(pop, "_rect") = *label.GetComponent<engine::RectTransform>();
        FieldOf<Ref<engine::Text>>(pop, "_text") = label.AddComponent<engine::Text>();
        FieldOf<Ref<engine::CanvasGroup>>(pop, "_group") = label.AddComponent<engine::CanvasGroup>();
        return pop;
    }

    /// Seats `n` people on the first slots of a list.
    void Seat(Slots& slots, int n) {
        // Each pass takes a new person from Waiting() and puts it straight on a slot, without a
        // touch. `n` must not exceed the number of slots, since the index is not checked.
        for (int i = 0; i < n; ++i)
            Waiting().HopIn(*slots[i]);
    }
    static std::string Shown(const UIPopText& pop) { return pop.Label()->GetText(); }
    engine::Vec2 BubbleOnScreen() const {
        return FieldOf<Ref<engine::RectTransform>>(*riderCount, "_bubble")->ScreenCenter();
    }

    // Set by BuildHud(), so they are null before it. A test that calls Restart() in a loop must
    // build the HUD again before using them.
    UIRiderCount* riderCount = nullptr;
    UICallouts* callouts = nullptr;
    UIPopText* gatePop = nullptr;
    UIPopText* fullMarker = nullptr;
};

TEST_F(RunCalloutsTest, TheRiderBubbleFollowsTheCountAndPopsOnlyWhenItChanges) {
    BuildLevel({.main = {1, 2, 3, 4}});
    BuildHud();
    StartRun();
    EXPECT_EQ(riderCount->ShownCount(), 0);
    EXPECT_EQ(riderCount->PopScaleNow(), 1.0f) << "the number a run starts with is no change";
    Slots& main = LevelList("_mainStandPositions");
    Waiting().HopIn(*main[0]);
    Frames(1);
    EXPECT_EQ(riderCount->ShownCount(), 1);
    EXPECT_EQ(FieldOf<Ref<engine::Text>>(*riderCount, "_text")->GetText(), "1");
    // Together with the frame above this is five frames after boarding, which is still inside the
    // swell; the checks after 30 more frames expect exactly 1 again.
    Frames(4);
    const float swell = riderCount->PopScaleNow();
    EXPECT_GT(swell, 1.3f);
    Frames(30);
    EXPECT_EQ(riderCount->PopScaleNow(), 1.0f) << "a pop settles";
    Frames(30);
    EXPECT_EQ(riderCount->PopScaleNow(), 1.0f) << "no change, no pop";
    // Riders leaving are a change too.
    main[0]->StandingPerson()->FlyAway();
    // The departure is read while its pop is still running: the count is already back at 0 and the
    // scale is still above 1.
    Frames(3);
    EXPECT_EQ(riderCount->ShownCount(), 0);
    EXPECT_GT(riderCount->PopScaleNow(), 1.0f);
}

TEST_F(RunCalloutsTest, TheRiderBubbleHangsOverTheScooterAndStaysOnTheScreen) {
    BuildLevel();
    BuildHud();
    StartRun();
    Frames(2);
    engine::Node& body = scooter->GetNode();
    const engine::Camera& camera = *engine::Camera::Main(*scene);
    // Offsets up to 1.5 keep the bubble level with the scooter, within 2 px. At 60 to either side
    // the scooter is far off the road, and only the limits at the end of the loop apply.
    const struct {
        float x;
        bool onScooter;  // else pressed against the screen's edge
    } cases[] = {{0, true}, {1.5f, true}, {-1.5f, true}, {60, false}, {-60, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        // Only x is replaced and z is kept, so the scooter shifts sideways without losing the
        // distance it has ridden.
        body.SetPosition({c.x, 0, body.Position().z});
        Frames(2);
        const engine::Vec2 at = BubbleOnScreen();
        // Projected after the frames have run, so the bubble is compared with where the scooter is
        // now and not with where it was put.
        const engine::Vec3 scooterOnScreen = camera.WorldToScreenPoint(body.Position());
        // Screen y grows downwards, so a smaller y is higher up.
        EXPECT_LT(at.y, scooterOnScreen.y) << "above the riders";
        if (c.onScooter) {
            EXPECT_NEAR(at.x, scooterOnScreen.x, 2.0f);
        }
        // The bubble's centre keeps a tenth of the width free on each side: 54 to 486 on a 540 px
        // screen, with 1 px of tolerance.
        EXPECT_GE(at.x, 540 * 0.1f - 1);
        EXPECT_LE(at.x, 540 * 0.9f + 1);
    }
}

TEST_F(RunCalloutsTest, AGatePopsItsSignAndValueInTheColourOfItsKindThenFloatsAway) {
    // The text shows the gate's own value, not the effect on the riders: minus 3 still reads "-3"
    // with only two aboard. The escape in the last case is the division sign.
    const struct {
        Operation operation;
        int32_t value;
        std::string shown;
        bool kind;
    } cases[] = {
        {Operation::Plus, 5, "+5", true},
        {Operation::Multiply, 2, "x2", true},
        {Operation::Minus, 3, "-3", false},
        {Operation::Divide, 2, "\u00F72", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        Restart();
        BuildLevel({.main = {1, 2, 3, 4, 5, 6, 7, 8}});
        BuildHud();
        StartRun();
        // Two riders on eight slots leave room for the growing gates: 2 + 5 = 7 and 2 x 2 = 4.
        // That is why the FULL marker has to stay hidden in every case.
        Seat(LevelList("_mainStandPositions"), 2);
        EXPECT_FALSE(gatePop->IsShowing());
        Touch(Gate(c.operation, c.value));
        ASSERT_TRUE(gatePop->IsShowing());
        EXPECT_EQ(Shown(*gatePop), c.shown);
        EXPECT_EQ(gatePop->Label()->GetColor(), c.kind ? kKind : kUnkind);
        EXPECT_FALSE(fullMarker->IsShowing()) << "there was room for everyone";
        // Taken right after the touch, before any further frame moves the label. Half a second
        // later it must be over 100 units higher, and after another 30 frames the pop must have
        // ended.
        const float startY =
            gatePop->Label()->Owner().GetComponent<engine::RectTransform>()->AnchoredPosition().y;
        Frames(30);
        EXPECT_GT(gatePop->Label()->Owner().GetComponent<engine::RectTransform>()->AnchoredPosition().y,
                  startY + 100)
            << "it floats up";
        Frames(30);
        EXPECT_FALSE(gatePop->IsShowing());
    }
}

TEST_F(RunCalloutsTest, TheEnteredGateFlashesWhileItsEntranceIsGoneThenHides) {
    BuildLevel();
    BuildHud();
    StartRun();
    // As the track has it: the entrance under its gate pair, its sign an object of its own beside the
    // trigger.
    auto& pair = scene->CreateObject("Pair");
    // The gate stands far down the road; the entry under test comes from the explicit Touch()
    // below.
    pair.GetNode().SetPosition({0, 0, 500});
    auto& entranceObject = scene->CreateUnborn("Left", &pair.GetNode());
    auto& trigger = scene->CreateObject("Trigger", &entranceObject.GetNode());
    trigger.SetTag("Gate");
    auto& collider = trigger.AddComponent<engine::BoxCollider>();
    collider.SetIsTrigger(true);
    auto& panel = scene->CreateUnborn("Panel", &entranceObject.GetNode());
    panel.GetNode().SetLocalPosition({0, 1.4f, 0});
    auto& sign = panel.AddComponent<engine::Image>();
    auto& widget = panel.AddComponent<GateWidget>();
    FieldOf<Ref<engine::Text>>(widget, "_text") =
        scene->CreateObject("Label", &panel.GetNode()).AddComponent<engine::Text>();
    FieldOf<Ref<engine::Image>>(widget, "_bg") = sign;
    auto& entrance = entranceObject.AddComponent<GateEntrance>();
    FieldOf<Ref<GateWidget>>(entrance, "_gateWidget") = widget;
    scene->Birth(entranceObject);
    // The blue is set after UpdateData(), so it is the colour the sign has at the moment of entry
    // whatever the update did to the background. Its alpha of 0.8 lets the final comparison cover
    // transparency as well.
    entrance.UpdateData(GateData(Operation::Plus, 2));
    const engine::Color blue{0, 0, 1, 0.8f};
    sign.SetColor(blue);
    const engine::Vec3 signAt = panel.GetNode().Position();
    const float restScale = panel.GetNode().LocalScale().x;

    Touch(collider);
    EXPECT_FALSE(entranceObject.ActiveSelf()) << "the entrance and its trigger are gone at once";
    // The panel was built as a child of the entrance, which is now inactive. It can be active in
    // the hierarchy only if it no longer hangs under that object, and the next check shows that it
    // kept its world position.
    EXPECT_TRUE(panel.ActiveInHierarchy()) << "the sign stays for its flash";
    EXPECT_EQ(panel.GetNode().Position(), signAt);
    EXPECT_EQ(sign.GetColor(), (engine::Color{1, 1, 1, 1})) << "lit at the moment of entry";
    Frames(9);
    // White and the sign's blue both have b = 1, so b stays high throughout the fade while r runs
    // from 1 down to 0. Nine frames in, r must not have reached 0 yet.
    EXPECT_GT(sign.GetColor().b, 0.8f);
    EXPECT_GT(sign.GetColor().r, 0.0f) << "still fading back";
    EXPECT_LT(panel.GetNode().LocalScale().x, restScale) << "shrinking away";
    Frames(12);
    // After 21 frames in all, the exact old colour is back, even though the panel is hidden by
    // then.
    EXPECT_EQ(sign.GetColor(), blue);
    EXPECT_FALSE(panel.ActiveInHierarchy()) << "and then it goes too";
}

TEST_F(RunCalloutsTest, GateRidersFlyInFromTheSign) {
    BuildLevel({.main = {1, 2, 3, 4}});
    BuildHud();
    StartRun();
    auto& gate = Gate(Operation::Plus, 3);
    // The touched collider's parent is the entrance, and the sign hangs 1.4 above it.
    const engine::Vec3 sign = gate.Owner().Parent()->GetNode().Position() + engine::Vec3(0, 1.4f, 0);
    Touch(gate);
    // The riders count as aboard from the moment of the touch, while their bodies are still in the
    // air.
    ASSERT_EQ(Riders(), 3);
    for (const Ref<StandPosition>& slot : LevelList("_mainStandPositions")) {
        if (!slot->HasStandingPerson()) continue;
        const Person& p = *slot->StandingPerson();
        EXPECT_TRUE(p.IsFlyingIn());
        // Only the "Visuals" child starts at the sign; the person itself already belongs to its
        // slot.
        EXPECT_NEAR(glm::distance(p.Owner().GetNode().Find("Visuals")->Position(), sign), 0.0f, 1e-3f);
    }
    Frames(40);
    for (const Ref<StandPosition>& slot : LevelList("_mainStandPositions"))
        if (slot->HasStandingPerson()) {
            EXPECT_FALSE(slot->StandingPerson()->IsFlyingIn());
        }
}

TEST_F(RunCalloutsTest, FullShowsExactlyWhenAPersonFindsNoPlace) {
    // The gate rows start from one rider on three slots: plus 2 makes exactly 3 and fits, plus 3
    // would make 4, so one person is left over and the marker shows.
    const struct {
        std::string what;
        int slots, seated;
        bool again;    // the touched person is already aboard
        int gatePlus;  // else a person on the track is touched
        bool full;
    } cases[] = {
        {"a free slot", 2, 1, false, 0, false},           {"every slot taken", 2, 2, false, 0, true},
        {"a rider touched again", 2, 1, true, 0, false},  {"a gate within the room", 3, 1, false, 2, false},
        {"a gate beyond the room", 3, 1, false, 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        std::vector<float> zs;
        for (int i = 0; i < c.slots; ++i)
            zs.push_back(static_cast<float>(i + 1));
        BuildLevel({.main = zs});
        BuildHud();
        StartRun();
        Seat(LevelList("_mainStandPositions"), c.seated);
        if (c.gatePlus > 0) {
            Touch(Gate(Operation::Plus, c.gatePlus));
        } else {
            // Touching a rider again takes the person from slot 0, so such a case needs at least
            // one seated.
            Person& p = c.again ? *LevelList("_mainStandPositions")[0]->StandingPerson() : Waiting();
            holder->PickupPerson(p);
        }
        EXPECT_EQ(fullMarker->IsShowing(), c.full);
        if (c.full) {
            EXPECT_EQ(Shown(*fullMarker), "FULL");
            EXPECT_EQ(fullMarker->Label()->GetColor(), kFull);
        }
    }
}

TEST_F(RunCalloutsTest, APersonWithNoPlaceHopsOutOfTheRidersWayToItsOwnSide) {
    // With both slots taken the body moves by the step of 2 away from the scooter: 0.3 + 2 = 2.3,
    // and -0.3 - 2 = -2.3. In the last case a slot is free, the person boards, and `body` is not
    // used.
    const struct {
        float x;     // where the person waits, the scooter being at 0
        int seated;  // of the two slots
        float body;  // where its body ends up, across the road
    } cases[] = {{0.3f, 2, 2.3f}, {-0.3f, 2, -2.3f}, {0.3f, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + " with " + std::to_string(c.seated) + " seated");
        Restart();
        BuildLevel({.main = {1, 2}});
        BuildHud();
        StartRun();
        // Set on the template, ahead of the Waiting() call that provides the person under test.
        FieldOf<float>(*mobTemplates.front()->GetComponent<Person>(), "_stepAsideDistance") = 2.0f;
        Seat(LevelList("_mainStandPositions"), c.seated);
        const engine::Vec3 at{c.x, 0, scooter->GetNode().Position().z + 1};
        Person& p = Waiting(at);
        p.Owner().SetTag("PersonHitbox");
        Touch(*p.Owner().GetComponent<engine::SphereCollider>());
        Frames(30);
        // A reference to the live node, so the later checks read its position at that time.
        const engine::Node& visuals = *p.Owner().GetNode().Find("Visuals");
        // Separates the boarding case from the others: a zero local position means the body has no
        // sideways offset left from a hop.
        if (p.IsOnScooter()) {
            EXPECT_EQ(visuals.LocalPosition(), engine::Vec3(0)) << "a boarding person stays on its slot";
            continue;
        }
        EXPECT_NEAR(visuals.Position().x, c.body, 1e-3f);
        EXPECT_NEAR(p.GetNode().Position().x, c.x, 1e-5f) << "its hitbox stays where it was";
        // Touched again, it does not hop further.
        Touch(*p.Owner().GetComponent<engine::SphereCollider>());
        Frames(30);
        // A second hop would have put the body at 4.3 instead of 2.3.
        EXPECT_NEAR(visuals.Position().x, c.body, 1e-3f);
    }
}

}  // namespace
}  // namespace game::test
