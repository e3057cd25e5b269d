/*
 * Checks the exact text of the typed trace events. A table pairs a call with the JSON fields it
 * must write after the stamp; the test opens the shared trace on a temporary file, fixes the
 * clock, makes the calls in table order, closes the trace and compares the whole file with the
 * expected lines. The trace is a shared instance, so the test has to close it and take its clock
 * away again.
 */
#include "game/GameTrace.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/platform/Trace.h"
#include "tests/engine/platform/ReadLines.h"
#include "tests/engine/platform/TempDir.h"

namespace {

using engine::test::ReadLines;
using engine::test::TempDir;
using GameTrace::PickupPlace;
using GameTrace::SpeedRequest;

// Whole-game tests and the pinned autoplay run match these words exactly, so each typed event must
// write the name the rest of the trace reader expects, with its fields in their order.
TEST(GameTrace, TypedEventsWriteTheirWordsAndFieldsInOrder) {
    struct Case {
        // Wrapped in a function so that the call runs in the loop below, with the trace open, and
        // not while the table is being built.
        std::function<void()> emit;
        std::string line;  // after the stamp
    };
    const std::vector<Case> cases = {
        {[] { GameTrace::Pickup(PickupPlace::Main, "Slot1"); },
         R"("event":"pickup","placed":"main","slot":"Slot1")"},
        {[] { GameTrace::Pickup(PickupPlace::Side, "L2"); },
         R"("event":"pickup","placed":"side","slot":"L2")"},
        {[] { GameTrace::Pickup(PickupPlace::Extended, "R3"); },
         R"("event":"pickup","placed":"extended","slot":"R3")"},
        {[] { GameTrace::Pickup(PickupPlace::Hang); }, R"("event":"pickup","placed":"hang")"},
        {[] { GameTrace::Pickup(PickupPlace::None); }, R"("event":"pickup","placed":"none")"},
        {[] { GameTrace::Speed(SpeedRequest::Start); }, R"("event":"speed","request":"start")"},
        {[] { GameTrace::Speed(SpeedRequest::Gain); }, R"("event":"speed","request":"gain")"},
        {[] { GameTrace::Speed(SpeedRequest::Drop); }, R"("event":"speed","request":"drop")"},
        {[] { GameTrace::Speed(SpeedRequest::RewardCount); }, R"("event":"speed","request":"rewardCount")"},
        {[] { GameTrace::Ragdoll(true, "Slot2"); }, R"("event":"ragdoll","leg":"right","slot":"Slot2")"},
        {[] { GameTrace::Ragdoll(false, "Slot2"); }, R"("event":"ragdoll","leg":"left","slot":"Slot2")"},
        {[] { GameTrace::State(UIState::RewardCount, UIState::ActionPhase); },
         R"("event":"state","new":"RewardCount","old":"ActionPhase")"},
        {[] { GameTrace::Gate(GameTrace::Operation::Divide, 2, 9, 4, "Right"); },
         R"("event":"gate","operation":"Divide","value":2,"before":9,"after":4,"entrance":"Right")"},
        {[] { GameTrace::Riders(3, 1, GameTrace::StandUsage::ExtendedLayer); },
         R"("event":"riders","standing":3,"hanging":1,"usage":"ExtendedLayer")"},
        {[] { GameTrace::Upgrade(2, 250, 40); }, R"("event":"upgrade","owned":2,"price":250,"coins":40)"},
        {[] { GameTrace::RidersLand(4); }, R"("event":"riders land","told":4)"},
        {[] { GameTrace::Nitro(); }, R"("event":"nitro")"},
        // A float field is written as its value widened to double, like every float of the trace.
        {[] { GameTrace::Steer(0.1f, 2.0f); }, R"("event":"steer","x":0.10000000149011612,"z":2.0)"},
    };
    TempDir dir;
    engine::Trace& trace = engine::Trace::Instance();
    ASSERT_EQ(trace.Open(dir / "trace.jsonl"), "");
    // A constant stamp makes the start of each line predictable; 0.5 is exact in binary and prints
    // without rounding digits.
    trace.SetClock([] { return engine::TraceStamp{5, 0.5}; });
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        c.emit();
        // A row holds only the middle of the object: for Nitro the full line is
        // {"frame":5,"time":0.5,"event":"nitro"}.
        expected.push_back(R"({"frame":5,"time":0.5,)" + c.line + "}");
    }
    trace.Close();
    // The instance outlives this test, so the fixed clock is replaced by an empty one.
    trace.SetClock({});
    // Comparing whole lists also catches a missing, extra or misplaced line.
    EXPECT_EQ(ReadLines(dir / "trace.jsonl"), expected);
}

}  // namespace
