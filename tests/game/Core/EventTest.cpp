/*
 * Pins down how event subscriptions, their handles and the disposer that collects them behave when
 * the list changes at awkward moments. Subscribe returns a handle that removes one registration,
 * and handlers often append to a Log so that the order of calls is compared as well as their
 * number. Changes made during a raise count from the next raise on, and a disposer whose pass
 * fails can be run again.
 */
#include "game/Core/Event.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/Core/ActionDisposable.h"
#include "game/Core/AllAtOnceDisposer.h"

namespace Custom::Scripts::Core {
namespace {

using Log = std::vector<std::string>;

TEST(Event, RaiseCallsEveryHandlerInSubscriptionOrderWithTheArguments) {
    Event<int, std::string> onThing;
    Log log;
    onThing.Raise(1, "nobody listens");  // no handler: nothing happens
    auto a = onThing.Subscribe([&](int n, std::string s) { log.push_back("a" + std::to_string(n) + s); });
    auto b = onThing.Subscribe([&](int n, std::string s) { log.push_back("b" + std::to_string(n) + s); });
    onThing.Raise(7, "x");
    EXPECT_EQ(log, (Log{"a7x", "b7x"}));
}

TEST(Event, DisposingAHandleRemovesOnlyItsOwnRegistrationAndOnlyOnce) {
    Event<> onLand;
    int calls = 0;
    auto handler = [&] { ++calls; };
    // Each Subscribe makes a registration with its own handle; what a handle removes is tied to
    // that registration, not to the handler it calls.
    auto first = onLand.Subscribe(handler);
    auto second = onLand.Subscribe(handler);  // the same handler registered twice
    first.Dispose();
    first.Dispose();  // spent: must not remove the second registration
    EXPECT_FALSE(first.IsArmed());
    onLand.Raise();
    EXPECT_EQ(calls, 1);
    second.Dispose();
    onLand.Raise();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(onLand.Empty());
}

// What handlers do to the list while a raise is running, and what that raise and the next one call.
struct MidRaiseCase {
    // Selects the branch taken in the first handler and, without its hyphens, names the generated
    // test.
    const char* name;
    Log duringFirstRaise;
    Log duringSecondRaise;
};

class EventMidRaise : public ::testing::TestWithParam<MidRaiseCase> {};

TEST_P(EventMidRaise, ChangesTakeEffectFromTheNextRaise) {
    const std::string which = GetParam().name;
    Event<> onChanged;
    Log log;
    // Empty at first, because the handlers refer to handles that exist only once Subscribe has
    // returned.
    std::optional<ActionDisposable> a, b, late;
    a = onChanged.Subscribe([&] {
        log.push_back("a");
        if (which == "self-dispose") a->Dispose();
        if (which == "dispose-later") b->Dispose();
        // Without the test of late, the second raise would subscribe again and replace the handle.
        if (which == "subscribe" && !late) late = onChanged.Subscribe([&] { log.push_back("late"); });
    });
    b = onChanged.Subscribe([&] { log.push_back("b"); });
    // Handler a may remove itself or b while the raise is under way; b still runs this time, even
    // when a has just disposed its handle.
    onChanged.Raise();
    EXPECT_EQ(log, GetParam().duringFirstRaise);
    log.clear();
    onChanged.Raise();
    EXPECT_EQ(log, GetParam().duringSecondRaise);
}

INSTANTIATE_TEST_SUITE_P(Cases, EventMidRaise,
                         ::testing::Values(MidRaiseCase{"self-dispose", {"a", "b"}, {"b"}},
                                           MidRaiseCase{"dispose-later", {"a", "b"}, {"a"}},
                                           MidRaiseCase{"subscribe", {"a", "b"}, {"a", "b", "late"}}),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "self-dispose" becomes "selfdispose".
                             std::erase(n, '-');
                             return n;
                         });

TEST(Event, DisposingAfterTheOwnerIsGoneIsHarmless) {
    auto owner = std::make_unique<Event<int>>();
    auto handle = owner->Subscribe([](int) {});
    owner.reset();
    // The handle outlives the event, so its removal has to cope with an event that is gone, and it
    // still counts as spent afterwards.
    handle.Dispose();
    EXPECT_FALSE(handle.IsArmed());
}

TEST(Event, OwnerDestroyedDuringARaiseStillFinishesIt) {
    auto owner = std::make_unique<Event<>>();
    Log log;
    auto a = owner->Subscribe([&] {
        log.push_back("a");
        // Destroys the event while its own Raise is still on the stack, so the raise cannot depend
        // on the event object for the handlers left to call.
        owner.reset();
    });
    auto b = owner->Subscribe([&] { log.push_back("b"); });
    owner->Raise();
    EXPECT_EQ(log, (Log{"a", "b"}));
    a.Dispose();
    b.Dispose();
}

TEST(AllAtOnceDisposer, DisposesInRetentionOrderThenStartsOverEmpty) {
    AllAtOnceDisposer trash;
    trash.Dispose();  // empty: nothing to do
    Log log;
    trash.Retain(ActionDisposable([&] { log.push_back("1"); }));
    trash.Retain(ActionDisposable([&] { log.push_back("2"); }));
    trash.Dispose();
    trash.Dispose();  // twice: nothing more happens
    EXPECT_EQ(log, (Log{"1", "2"}));
    EXPECT_EQ(trash.Count(), 0u);

    trash.Retain(ActionDisposable([&] { log.push_back("3"); }));  // reusable after a dispose
    trash.Dispose();
    EXPECT_EQ(log, (Log{"1", "2", "3"}));
}

TEST(AllAtOnceDisposer, RemovesEverySubscriptionItHolds) {
    Event<> onA;
    Event<int> onB;
    int calls = 0;
    AllAtOnceDisposer trash;
    // One disposer holds handles from events with different argument types.
    trash.Retain(onA.Subscribe([&] { ++calls; }));
    trash.Retain(onB.Subscribe([&](int) { ++calls; }));
    trash.Dispose();
    onA.Raise();
    onB.Raise(3);
    EXPECT_EQ(calls, 0);
}

TEST(AllAtOnceDisposer, AFailingRemovalStopsTheDisposalAndKeepsTheList) {
    AllAtOnceDisposer trash;
    Log log;
    bool fail = true;
    trash.Retain(ActionDisposable([&] { log.push_back("1"); }));
    trash.Retain(ActionDisposable([&] {
        if (fail) throw std::runtime_error("removal failed");
        log.push_back("2");
    }));
    trash.Retain(ActionDisposable([&] { log.push_back("3"); }));
    EXPECT_THROW(trash.Dispose(), std::runtime_error);
    EXPECT_EQ(log, (Log{"1"}));  // the handle after the failing one was not disposed
    // The list is emptied only after a full pass, so the spent first handle is still counted;
    // disposing it again on the next pass does nothing.
    EXPECT_EQ(trash.Count(), 3u);

    // The failed handle is still armed, so the next dispose finishes the job without repeating "1".
    fail = false;
    trash.Dispose();
    EXPECT_EQ(log, (Log{"1", "2", "3"}));
    EXPECT_EQ(trash.Count(), 0u);
}

}  // namespace
}  // namespace Custom::Scripts::Core
