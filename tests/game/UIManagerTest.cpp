/*
 * These tests pin down the exact order in which the UI state machine shows elements, hides
 * elements and raises its events. Widgets, listeners and subscribed lambdas append short strings
 * to one shared log, and a test compares that log with the full expected sequence. A typical test
 * makes its elements first, since the views point at them, then builds the manager from those
 * views, subscribes, and changes state. Further tests cover handlers bound by name, titles filled
 * in while editing, the error for an empty element, and trace output.
 */
#include "game/UIManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Errors.h"
#include "game/Core/AllAtOnceDisposer.h"
#include "tests/game/GameTestKit.h"

namespace game::test {
namespace {

using Log = std::vector<std::string>;
// Shared by the widgets, listeners and lambdas, so entries from different sources fall into one
// sequence. It outlives a single test, which is why SetUp() empties it.
Log g_log;

// A widget that notes when it is shown or hidden, and still does what every element does.
class NotingElement : public UIElement {
public:
    std::string label;
    void Show() override {
        // Noted before the base call, so the entry marks when the manager made the call and
        // precedes anything the base class sets off.
        g_log.push_back(label + ".show");
        UIElement::Show();
    }
    void Hide() override {
        g_log.push_back(label + ".hide");
        UIElement::Hide();
    }
};

// A subscriber written the way every game component subscribes: before its first frame, released on
// destruction.
class StateListener : public engine::Component {
public:
    std::string label = "listener";
    void OnStart() override {
        // The lambda captures this, so the subscription must not outlive the component. Keeping it
        // in _trash lets OnDestroy() release it.
        _trash.Retain(UIManager::Instance->SubscribeOnStateChanged([this](UIState n, UIState o) {
            g_log.push_back(label + ":" + ToString(n) + "<-" + ToString(o));
        }));
    }
    void OnDestroy() override { _trash.Dispose(); }

private:
    Custom::Scripts::Core::AllAtOnceDisposer _trash;
};

class UIManagerTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        g_log.clear();
    }

    // The label is set after the component has been added, so a show or hide during creation would
    // be logged without its name. Tests that expect an empty log would still catch it.
    NotingElement& Element(const std::string& label) {
        auto& o = scene->CreateObject(label);
        auto& e = o.AddComponent<NotingElement>();
        e.label = label;
        return e;
    }

    // The state machine is built unborn so its views are in place before its creation, as when loaded.
    UIManager& MakeManager(std::vector<UIStateViewData> views) {
        auto& o = scene->CreateUnborn("UI");
        auto& ui = o.AddComponent<UIManager>();
        // The views go in while the object is unborn, because Birth() below starts the manager's
        // life cycle and it must find them there.
        FieldOf<std::vector<UIStateViewData>>(ui, "_stateViews") = std::move(views);
        // Records which field each reference belongs to. The missing element test relies on this
        // to find "UIManager._stateViews" in the error text, and it has to follow the assignment
        // so that the new references are the ones stamped.
        engine::StampRefOrigins(ui);
        scene->Birth(o);
        return ui;
    }

    // The order of the elements is kept, as it decides the order of showing. A null pointer is
    // accepted and becomes an empty reference, which the missing element test uses.
    static UIStateViewData View(UIState state, std::vector<UIElement*> elements) {
        UIStateViewData v;
        v.uIState = state;
        for (UIElement* e : elements)
            v.activeElements.emplace_back(e);
        return v;
    }

    // Logs events with the new state first and the old one after the arrow, so
    // "changed:Lose<-Start" means Start was left for Lose. The manager must already exist, so call
    // this after MakeManager().
    void NoteEvents(UIManager& ui) {
        trash.Retain(ui.SubscribeOnStateChanged([](UIState n, UIState o) {
            g_log.push_back(std::string("changed:") + ToString(n) + "<-" + ToString(o));
        }));
        trash.Retain(ui.SubscribeOnCompleteTransition(
            [](UIState s) { g_log.push_back(std::string("transition:") + ToString(s)); }));
    }

    // Keeps the subscriptions made in NoteEvents() and in test bodies alive after the call that
    // made them returns.
    Custom::Scripts::Core::AllAtOnceDisposer trash;
};

TEST_F(UIManagerTest, ChangeStateShowsInListOrderThenHidesTheRestThenRaises) {
    auto& a = Element("a");
    auto& b = Element("b");
    auto& c = Element("c");
    auto& lonely = Element("lonely");  // in no entry: the state machine never touches it
    // The ActionPhase entry lists c before a, the reverse of their creation, so the log can tell
    // list order from creation order. Putting a in both entries checks that a shared element is
    // not hidden on the way.
    auto& ui = MakeManager({View(UIState::Start, {&a, &b}), View(UIState::ActionPhase, {&c, &a})});
    NoteEvents(ui);
    EXPECT_EQ(ui.GetCurrentState(), UIState::Start);
    EXPECT_TRUE(g_log.empty()) << "creation shows, hides and raises nothing";

    ui.ChangeState(UIState::ActionPhase);
    // The first change reports Start as the old state; `a`, in both states, is shown and never hidden.
    EXPECT_EQ(g_log, (Log{"c.show", "a.show", "b.hide", "changed:ActionPhase<-Start"}));
    EXPECT_TRUE(a.Owner().ActiveSelf());
    EXPECT_FALSE(b.Owner().ActiveSelf());
    EXPECT_TRUE(c.Owner().ActiveSelf());
    EXPECT_TRUE(lonely.Owner().ActiveSelf());
    EXPECT_EQ(ui.GetCurrentState(), UIState::ActionPhase);
    EXPECT_EQ(ui.GetPreviousState(), UIState::Start);
    EXPECT_EQ(ui.RequestedViewData().uIState, UIState::ActionPhase);
}

TEST_F(UIManagerTest, EnteringTheCurrentStateAgainRepeatsEveryStep) {
    auto& a = Element("a");
    auto& b = Element("b");
    auto& ui = MakeManager({View(UIState::Start, {&a}), View(UIState::Lose, {&b})});
    NoteEvents(ui);
    // The manager already starts in Start, so even this first call enters the current state again.
    // Both calls must log the same three steps, which rules out an early return when the state is
    // unchanged.
    ui.ChangeState(UIState::Start);
    ui.ChangeState(UIState::Start);
    EXPECT_EQ(g_log,
              (Log{"a.show", "b.hide", "changed:Start<-Start", "a.show", "b.hide", "changed:Start<-Start"}));
}

TEST_F(UIManagerTest, ElementsAreHeldOnceInOrderOfFirstAppearance) {
    auto& a = Element("a");
    auto& b = Element("b");
    auto& c = Element("c");
    auto& ui = MakeManager({View(UIState::Start, {&b, &a}), View(UIState::Lose, {&a, &c, &b})});
    // Five mentions give three elements: Start brings b and a, then Lose adds only c because the
    // other two are already held.
    ASSERT_EQ(ui.UiElements().size(), 3u);
    EXPECT_EQ(ui.UiElements()[0].Get(), &b);
    EXPECT_EQ(ui.UiElements()[1].Get(), &a);
    EXPECT_EQ(ui.UiElements()[2].Get(), &c);
    g_log.clear();
    ui.ChangeState(UIState::RewardCount);  // no entry: everything goes, in that order
    EXPECT_EQ(g_log, (Log{"b.hide", "a.hide", "c.hide"}));
}

TEST_F(UIManagerTest, AStateWithoutAViewHidesEverythingAndIsStillEntered) {
    auto& a = Element("a");
    auto& ui = MakeManager({View(UIState::Start, {&a})});
    NoteEvents(ui);
    ui.ChangeState(UIState::Finish);
    EXPECT_EQ(g_log, (Log{"a.hide", "changed:Finish<-Start"}));
    EXPECT_EQ(ui.GetCurrentState(), UIState::Finish);
    // For a state without an entry the requested view still carries that state, with an empty
    // element list, instead of keeping the view of the state before.
    EXPECT_EQ(ui.RequestedViewData().uIState, UIState::Finish);
    EXPECT_TRUE(ui.RequestedViewData().activeElements.empty());
}

TEST_F(UIManagerTest, CompleteTransitionOnlyRaisesItsEvent) {
    auto& a = Element("a");
    auto& ui = MakeManager({View(UIState::Start, {&a})});
    NoteEvents(ui);
    // The log holds no show, hide or change entry afterwards, and the current and previous states
    // both stay at Start.
    ui.CompleteTransitionTo(UIState::Finish);
    EXPECT_EQ(g_log, (Log{"transition:Finish"}));
    EXPECT_EQ(ui.GetCurrentState(), UIState::Start);
    EXPECT_EQ(ui.GetPreviousState(), UIState::Start);
}

TEST_F(UIManagerTest, AChangeFromInsideAHandlerRunsToTheEndBeforeTheOuterRaiseGoesOn) {
    auto& ui = MakeManager({});
    trash.Retain(ui.SubscribeOnStateChanged([&](UIState n, UIState o) {
        g_log.push_back(std::string("first:") + ToString(n) + "<-" + ToString(o));
        // The condition stops the recursion: the nested change reports Start as the new state, so
        // this handler does not ask for another.
        if (n == UIState::Finish) ui.ChangeState(UIState::Start);
    }));
    trash.Retain(ui.SubscribeOnStateChanged([](UIState n, UIState o) {
        g_log.push_back(std::string("second:") + ToString(n) + "<-" + ToString(o));
    }));
    ui.ChangeState(UIState::Finish);
    // The first handler hears Finish and changes back to Start at once. Both handlers hear that
    // inner change before the second one gets the outer Finish, so the last event heard names
    // Finish although the machine is in Start. A subscriber that needs the real state must ask the
    // manager instead of trusting the last event.
    EXPECT_EQ(g_log, (Log{"first:Finish<-Start", "first:Start<-Finish", "second:Start<-Finish",
                          "second:Finish<-Start"}));
    EXPECT_EQ(ui.GetCurrentState(), UIState::Start);
}

TEST_F(UIManagerTest, ADestroyedSubscriberHearsNothingMoreAndOrderOfTeardownDoesNotMatter) {
    auto& ui = MakeManager({});
    auto& stays = scene->CreateObject("stays").AddComponent<StateListener>();
    stays.label = "stays";
    auto& goes = scene->CreateObject("goes").AddComponent<StateListener>();
    goes.label = "goes";
    Frames(1);  // both subscribe before their first frame
    ui.ChangeState(UIState::ActionPhase);
    scene->Destroy(goes.Owner());
    // A frame passes between the request to destroy and the next change, so silence is expected
    // only once that frame has run.
    Frames(1);
    ui.ChangeState(UIState::Lose);
    EXPECT_EQ(g_log, (Log{"stays:ActionPhase<-Start", "goes:ActionPhase<-Start", "stays:Lose<-ActionPhase"}));

    // The state machine may go before its subscribers: their later disposal must be harmless.
    scene->Destroy(ui.Owner());
    Frames(1);
    scene->Destroy(stays.Owner());
    Frames(1);
}

TEST_F(UIManagerTest, ButtonHandlersAreBoundByName) {
    auto& ui = MakeManager({});
    NoteEvents(ui);
    EXPECT_TRUE(InvokeBound(ui, "OnStartGameClick"));
    EXPECT_TRUE(InvokeBound(ui, "OnTestWinLoseClick", {true}));
    EXPECT_TRUE(InvokeBound(ui, "OnTestWinLoseClick", {false}));
    EXPECT_TRUE(InvokeBound(ui, "RestartGame"));
    // Four handlers run but only three changes appear: true leads to Finish, false to Lose, and
    // RestartGame raises no state change here.
    EXPECT_EQ(g_log,
              (Log{"changed:ActionPhase<-Start", "changed:Finish<-ActionPhase", "changed:Lose<-Finish"}));
    // Looked up but not invoked: the test checks only that the name is bound and that its argument
    // kind is right.
    const engine::MethodInfo* endScreen = ui.Type().FindMethod("OnEndScreenBtnClick");
    ASSERT_NE(endScreen, nullptr);
    EXPECT_EQ(endScreen->argKind, 1) << "takes a bool";
}

TEST_F(UIManagerTest, EditingNamesEveryEntryAfterItsState) {
    auto& a = Element("a");
    auto& ui = MakeManager({View(UIState::RewardCount, {&a}), View(UIState::ActionPhase, {})});
    auto& views = FieldOf<std::vector<UIStateViewData>>(ui, "_stateViews");
    // An old title must be overwritten, not just an empty one filled in. The checks below also
    // make sure that the elements and states stay as they were.
    views[1].title = "stale";
    ui.OnEdit();
    EXPECT_EQ(views[0].title, "RewardCount");
    EXPECT_EQ(views[1].title, "ActionPhase");
    EXPECT_EQ(views[0].activeElements.size(), 1u);
    EXPECT_EQ(views[1].uIState, UIState::ActionPhase);
}

TEST_F(UIManagerTest, AMissingElementIsReportedWithTheFieldItCameFrom) {
    auto& a = Element("a");
    auto& ui = MakeManager({View(UIState::Start, {&a, nullptr})});
    try {
        ui.ChangeState(UIState::Start);
        // Reached only if the change returns normally, so a manager that skipped the empty element
        // would fail here.
        FAIL() << "an empty element was dereferenced silently";
    } catch (const engine::FatalError& e) {
        EXPECT_NE(std::string(e.what()).find("UIManager._stateViews"), std::string::npos) << e.what();
    }
}

TEST_F(UIManagerTest, StateChangesAndTransitionsAreTraced) {
    // Opened before the manager exists, so everything it traces from creation on can be captured.
    OpenTrace();
    auto& ui = MakeManager({});
    ui.ChangeState(UIState::ActionPhase);
    ui.CompleteTransitionTo(UIState::ActionPhase);
    ui.ChangeState(UIState::RewardCount);
    // The transition made between the two changes must not show up among the state events. It is
    // traced under its own kind, checked next.
    EXPECT_EQ(TraceEvents("state"),
              (std::vector<nlohmann::json>{{{"new", "ActionPhase"}, {"old", "Start"}},
                                           {{"new", "RewardCount"}, {"old", "ActionPhase"}}}));
    EXPECT_EQ(TraceEvents("transition"), (std::vector<nlohmann::json>{{{"state", "ActionPhase"}}}));
}

}  // namespace
}  // namespace game::test
