/*
 * Checks how a scooter's holder seats, hangs, adds, multiplies and drops riders, and which layer
 * it reports as in use afterwards. A test lays out slots with Build, puts people there through
 * Fill, HopIn or the holder's own PickupPerson, then calls a holder operation and reads the result
 * back from the slot lists, the rider counts and the trace events. Private lists are reached by
 * field name, so renaming a field in the holder means changing the strings here too. The side
 * choices are random draws from one shared generator, so tests that need a known side seed it
 * right before the call. Loops over cases rebuild the scene for each round, because riders left
 * from one round would change the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "tests/game/Mechanics/PassengerKit.h"

namespace game::test {
namespace {

// Adds nothing of its own: it gives these tests their suite name, while scene, SetUp and TearDown
// come from the base fixture.
class PeopleHolderTest : public PassengerTest {};

TEST_F(PeopleHolderTest, TheDriverIsCreatedOnItsSlotAsThePlayer) {
    Build();
    Person& driver = *holder->MainPerson();
    const auto& driverSlot = Field<Ref<StandPosition>>("_mainStandPosition");
    EXPECT_EQ(driver.GetPersonType(), PersonType::Player);
    EXPECT_TRUE(driverSlot->StandingPerson() == &driver);
    // Parent and position are checked separately, since a matching position alone would not show
    // that the driver is attached to the slot.
    EXPECT_EQ(driver.GetNode().Parent(), &driverSlot->GetNode());
    EXPECT_EQ(driver.GetNode().Position(), driverSlot->GetNode().Position());
    // The driver's slot is not one of the lists, so the driver is no rider.
    EXPECT_EQ(holder->CountAllStandingPeople(), 0);
}

TEST_F(PeopleHolderTest, WithoutGrappleOrExtensionAPersonFindingTheMainSlotsFullStaysBehind) {
    OpenTrace();
    // Each number in a layout list makes one slot, so this scooter has three places for the four
    // people below.
    Build({.main = {1, 2, 3}});
    std::vector<Person*> people;
    for (int i = 0; i < 4; ++i) {
        people.push_back(&Waiting());
        holder->PickupPerson(*people.back());
    }
    // Seated writes one character per slot in list order, x for taken and a dot for free.
    EXPECT_EQ(Seated(List("_mainStandPositions")), "xxx");
    // Comparing the person in each slot, not just the count, shows that slots fill in list order.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(List("_mainStandPositions")[i]->StandingPerson() == people[i]) << i;
    EXPECT_FALSE(people[3]->IsOnScooter());
    EXPECT_EQ(people[3]->GetNode().Parent(), nullptr);
    EXPECT_EQ(holder->CountAllStandingPeople(), 3);
    EXPECT_EQ(holder->CurrentStandUsage(), StandUsage::Main);

    // The refused fourth person leaves a pickup event as well, marked none, so there is one entry
    // per call.
    std::vector<std::string> placed;
    for (const auto& e : TraceEvents("pickup"))
        placed.push_back(e["placed"]);
    EXPECT_EQ(placed, (std::vector<std::string>{"main", "main", "main", "none"}));
    const auto riders = TraceEvents("riders");
    // Must stop the test here, because back() on an empty vector is undefined.
    ASSERT_FALSE(riders.empty());
    EXPECT_EQ(riders.back(), (nlohmann::json{{"standing", 3}, {"hanging", 0}, {"usage", "Main"}}));
}

// Being touched again while aboard must change nothing. If the second call looked for a slot, the
// same person would hold two and be counted twice.
TEST_F(PeopleHolderTest, APersonTouchedTwiceBoardsOnce) {
    Build({.main = {1, 2, 3}});
    Person& p = Waiting();
    holder->PickupPerson(p);
    holder->PickupPerson(p);
    EXPECT_EQ(Seated(List("_mainStandPositions")), "x..");
}

// The model of the fill order: the main layer in list order, then per person a coin chooses a side:
// that side, the other side, the chosen side's extended list, the other extended list.
struct FillModel {
    // Places left in each list. The index doubles as the list number in the order table, so the
    // two must keep the same sequence.
    std::vector<int> free;  // left, right, left extended, right extended
    // Takes a place in the first list of the coin's order that still has one. It changes the
    // counts, so calls must follow the order of the pickups. With {0, 2, 1, 1} and coin 1, left is
    // full, so the person goes right and the result is "side".
    std::string Place(int coin) {
        // Row 0 starts on the right and row 1 on the left. The coin is used directly as the row
        // index, so it must be 0 or 1.
        const int order[2][4] = {{1, 0, 3, 2}, {0, 1, 2, 3}};
        for (int list : order[coin])
            if (free[list] > 0) {
                --free[list];
                // Lists 0 and 1 are the sides, 2 and 3 the extended ones. Only the layer is
                // returned, because that is what the trace's placed value is compared with.
                return list < 2 ? "side" : "extended";
            }
        return "none";
    }
};

TEST_F(PeopleHolderTest, OuterLayersFillSideBySideByCoinAndExtendedOnlyAfterBothSides) {
    for (uint32_t seed : {1u, 7u, 42u, 2024u}) {
        SCOPED_TRACE(seed);
        // The test framework runs SetUp and TearDown once per test, so the loop has to repeat them
        // by hand to give each seed an empty scooter and a fresh scene.
        TearDown();
        scene = std::make_unique<engine::Scene>();
        SetUp();
        OpenTrace();
        Build({.main = {1, 2},
               .left = {1, 2},
               .right = {1, 2},
               .leftExtended = {1},
               .rightExtended = {1},
               .canExtendScooter = true});

        // The coins the pickups will draw: one per person past the main layer.
        engine::Random::Seed(seed);
        std::vector<int> coins;
        for (int i = 0; i < 7; ++i)
            coins.push_back(engine::Random::Range(0, 2));
        // Drawing the coins above moved the generator on, so it is seeded again to make the
        // pickups see the same sequence. Any additional draw between here and the last pickup
        // would shift the coins and break the comparison with the model.
        engine::Random::Seed(seed);

        // Two free places on each side and one in each extended list. Of the seven coins, four
        // therefore end in a side, two in an extended list and the last finds nothing.
        FillModel model{{2, 2, 1, 1}};
        std::vector<std::string> expectedPlaced{"main", "main"};
        for (int coin : coins)
            expectedPlaced.push_back(model.Place(coin));

        std::vector<StandUsage> usages;
        // Nine people for eight places, so the last one is turned away.
        for (int i = 0; i < 9; ++i) {
            holder->PickupPerson(Waiting());
            usages.push_back(holder->CurrentStandUsage());
            // Extended slots take riders only once both side lists are full.
            if (Occupied(List("_leftExtendedPositions")) + Occupied(List("_rightExtendedPositions")) > 0) {
                EXPECT_EQ(Occupied(List("_leftStandPositions")), 2);
                EXPECT_EQ(Occupied(List("_rightStandPositions")), 2);
            }
        }
        std::vector<std::string> placed;
        for (const auto& e : TraceEvents("pickup"))
            placed.push_back(e["placed"]);
        EXPECT_EQ(placed, expectedPlaced);
        // The first side coin goes to the side it names.
        EXPECT_EQ(Occupied(List(coins[0] == 1 ? "_leftStandPositions" : "_rightStandPositions")), 2);
        // Two pickups fill the main layer, four the sides and two the extended lists. The ninth is
        // refused and leaves the layer as it was, which gives the third ExtendedLayer.
        EXPECT_EQ(usages, (std::vector<StandUsage>{StandUsage::Main, StandUsage::Main, StandUsage::SideLayer,
                                                   StandUsage::SideLayer, StandUsage::SideLayer,
                                                   StandUsage::SideLayer, StandUsage::ExtendedLayer,
                                                   StandUsage::ExtendedLayer, StandUsage::ExtendedLayer}));
        EXPECT_EQ(holder->CountAllStandingPeople(), 8);
    }
}

// Seeds the game's generator so that its next draw in [0, 2) is `coin`.
void NextCoinIs(int coin) {
    // Tries seeds in turn until one starts with the wanted coin. The argument must be 0 or 1: no
    // other value can be drawn, and the loop would never end.
    for (uint32_t seed = 1;; ++seed) {
        engine::Random::Seed(seed);
        if (engine::Random::Range(0, 2) != coin) continue;
        // The test draw above used up the coin, so the same seed is set again to put it back in
        // front.
        engine::Random::Seed(seed);
        return;
    }
}

TEST_F(PeopleHolderTest, ACoinPicksASideThenTheOtherSideThenItsOwnExtendedListThenTheOther) {
    const char* const L = "_leftStandPositions";
    const char* const R = "_rightStandPositions";
    const char* const LE = "_leftExtendedPositions";
    const char* const RE = "_rightExtendedPositions";
    struct Case {
        int coin;  // 1: left first
        // Lists filled before the pickup, in addition to the main one, which is full in every
        // case.
        std::vector<const char*> full;
        const char* placed;  // nullptr: nowhere
    };
    // Both coins go through each stage of the search. For example, {1, {L, R, LE}, RE} tries left,
    // right and left extended, finds all three full and lands in right extended. The rows {1, {L,
    // LE}, R} and {0, {R, RE}, L} have the chosen side's lists both full, and the person crosses
    // to the other side.
    const Case cases[] = {
        {1, {}, L},
        {1, {L}, R},
        {1, {L, R}, LE},
        {1, {L, R, LE}, RE},
        {1, {L, R, LE, RE}, nullptr},
        {1, {L, LE}, R},
        {1, {L, R, RE}, LE},
        {0, {}, R},
        {0, {R}, L},
        {0, {L, R}, RE},
        {0, {L, R, RE}, LE},
        {0, {L, R, LE, RE}, nullptr},
        {0, {R, RE}, L},
        {0, {L, R, LE}, RE},
    };
    for (const Case& c : cases) {
        std::string label = "coin " + std::to_string(c.coin) + ", full:";
        for (const char* list : c.full)
            label += std::string(" ") + list;
        SCOPED_TRACE(label);
        // The lists must be empty again for every case, as the one before leaves its riders in
        // them.
        Restart();
        Build({.main = {1},
               .left = {1},
               .right = {1},
               .leftExtended = {1},
               .rightExtended = {1},
               .canExtendScooter = true});
        Fill(List("_mainStandPositions"));
        for (const char* list : c.full)
            Fill(List(list));
        Person& p = Waiting();
        // Comes after Fill and Waiting and directly before the pickup, so that nothing else can
        // use up the coin.
        NextCoinIs(c.coin);
        holder->PickupPerson(p);
        // All four lists are checked, so a person seated in the wrong list, or in two at once, is
        // noticed.
        for (const char* list : {L, R, LE, RE}) {
            const bool holdsIt = List(list)[0]->StandingPerson() == &p;
            // The null test has to come first, because building a std::string from a null pointer
            // is undefined. Wrapping the name in a string compares the text and not the pointers.
            EXPECT_EQ(holdsIt, c.placed != nullptr && std::string(c.placed) == list) << list;
        }
        EXPECT_EQ(p.IsOnScooter(), c.placed != nullptr);
    }
}

TEST_F(PeopleHolderTest, TheTwoLayerRulesDisagreeOnceTheSideLayerIsKnockedEmpty) {
    // Only left lists: whatever the coin, a person goes left, then to the left extended list.
    OpenTrace();
    Build({.main = {1}, .left = {2}, .leftExtended = {3, 3.5f}, .canExtendScooter = true});
    // The three pickups go to main, left and left extended in turn, so each layer holds one rider.
    for (int i = 0; i < 3; ++i)
        holder->PickupPerson(Waiting());
    ASSERT_EQ(holder->CurrentStandUsage(), StandUsage::ExtendedLayer);

    // The side rider goes limp and is dropped: re-evaluated from the side layer, the scooter is Main
    // although an extended rider remains.
    List("_leftStandPositions")[0]->StandingPerson()->BecomeRagdoll();
    // The limp rider uses up the amount of one. The extended rider, who would otherwise be the
    // first of the standing riders to go, therefore stays.
    holder->DropNPeople(1);
    EXPECT_EQ(Occupied(List("_leftStandPositions")), 0);
    EXPECT_EQ(Occupied(List("_leftExtendedPositions")), 1);
    EXPECT_EQ(holder->CurrentStandUsage(), StandUsage::Main);

    // The next pickup looks outermost-first and finds that extended rider.
    holder->PickupPerson(Waiting());
    // The freed side slot is taken before another extended one, even though the extended layer is
    // in use.
    EXPECT_EQ(Seated(List("_leftStandPositions")), "x");
    EXPECT_EQ(holder->CurrentStandUsage(), StandUsage::ExtendedLayer);

    // The camera backs off by the holder's zoom for each change outward and comes back in by it for each
    // change inward, once per change however many layers it crosses.
    const float zoom = Field<float>("_zoomOnExtendScooter");
    // With a zoom of zero, the expected steps outward and inward would all be equal and the
    // comparison would prove nothing about direction.
    ASSERT_GT(zoom, 0);
    std::vector<float> zooms;
    for (const auto& e : TraceEvents("zoom"))
        zooms.push_back(e["distance"]);
    EXPECT_EQ(zooms, (std::vector<float>{zoom, zoom, -zoom, zoom}))
        << "Main to side, side to extended, extended to Main, Main to extended";
}

TEST_F(PeopleHolderTest, AGrapplePickupJumpsToTheNearestHangPointAndReordersThePoints) {
    OpenTrace();
    // Seen from the person at 10, the points at 14, 11 and 12 are 4, 1 and 2 away, so the second
    // one is nearest.
    Build({.main = {1}, .hangs = {{0, 0, 14}, {0, 0, 11}, {0, 0, 12}}, .canGrapple = true});
    Fill(List("_mainStandPositions"));
    // The pointers are taken before the pickup because Hang goes by index, and the pickup changes
    // which point is at which index.
    HangPosition* far = &Hang(0);
    HangPosition* nearest = &Hang(1);
    HangPosition* middle = &Hang(2);
    Person& p = Waiting({0, 0, 10});
    holder->PickupPerson(p);

    EXPECT_TRUE(p.IsHanging());
    EXPECT_TRUE(p.GetHangPosition() == nearest);
    EXPECT_EQ(p.GetNode().Parent(), &nearest->GetNode());
    // The holder's own list ends up sorted by distance from this person: 11, 12, 14. Code must not
    // hold on to an index across a grapple pickup.
    EXPECT_EQ(&Hang(0), nearest);
    EXPECT_EQ(&Hang(1), middle);
    EXPECT_EQ(&Hang(2), far);
    // A hanging rider counts from the moment of the grapple, before its jump has landed.
    EXPECT_EQ(holder->CountHangingPeople(), 1);
    EXPECT_EQ(TraceEvents("pickup").back()["placed"], "hang");
}

TEST_F(PeopleHolderTest, AGrapplePickupWithoutHangPointsFallsBackToTheOuterSlots) {
    Build({.main = {1}, .left = {1}, .right = {1}, .canGrapple = true, .canExtendScooter = true});
    Fill(List("_mainStandPositions"));
    Person& p = Waiting();
    holder->PickupPerson(p);
    EXPECT_FALSE(p.IsHanging());
    // The coin is not seeded here, so either side may take the person and only the sum is fixed.
    EXPECT_EQ(Occupied(List("_leftStandPositions")) + Occupied(List("_rightStandPositions")), 1);
    EXPECT_EQ(holder->CurrentStandUsage(), StandUsage::SideLayer);
}

TEST_F(PeopleHolderTest, AGrappledPersonKeepsItsHangPointWhenAnOuterSlotIsAlsoFree) {
    Build({.main = {1},
           .left = {1},
           .right = {1},
           .hangs = {{0, 0, 0}},
           .canGrapple = true,
           .canExtendScooter = true});
    Fill(List("_mainStandPositions"));
    Person& p = Waiting();
    holder->PickupPerson(p);
    EXPECT_TRUE(p.IsHanging());
    EXPECT_EQ(holder->CountHangingPeople(), 1);
    // The one standing rider is the person Fill put in the main slot. Hanging takes up no slot, so
    // the layer stays Main as well.
    EXPECT_EQ(holder->CountAllStandingPeople(), 1);
    EXPECT_EQ(holder->CurrentStandUsage(), StandUsage::Main);
}

// ---- Gate arithmetic ----

struct GateCase {
    const char* name;
    int standing;
    int hanging;
    char op;  // + - * /
    int value;
    int standingAfter;
    int hangingAfter;
};

TEST_F(PeopleHolderTest, GateOperationsChangeTheRidersAsCounted) {
    // Multiplying and dividing start from the standing riders alone. Times two with 2 standing and
    // 3 hanging adds 2 and leaves the hanging ones. Dividing 7 standing by two aims for 3, so 4
    // must leave; with 2 more hanging, those go first, then 2 standing, and 5 remain. Adding 5 to
    // 18 stops at the 20 slots. Zero or negative amounts, and a factor or divisor of zero or one,
    // change nothing.
    const GateCase cases[] = {
        {"plus", 2, 0, '+', 5, 7, 0},
        {"plus zero", 2, 0, '+', 0, 2, 0},
        {"plus negative", 2, 0, '+', -3, 2, 0},
        {"plus past the slots", 18, 0, '+', 5, 20, 0},
        {"minus zero", 3, 1, '-', 0, 3, 1},
        {"minus negative", 3, 1, '-', -2, 3, 1},
        {"minus hanging first", 3, 2, '-', 1, 3, 1},
        {"minus more than present", 3, 1, '-', 10, 0, 0},
        {"times three", 5, 0, '*', 3, 15, 0},
        {"times ignores hanging", 2, 3, '*', 2, 4, 3},
        {"times one", 5, 1, '*', 1, 5, 1},
        {"times zero", 5, 1, '*', 0, 5, 1},
        {"divide by two", 7, 0, '/', 2, 3, 0},
        {"divide drops hanging first", 7, 2, '/', 2, 5, 0},
        {"divide by one", 7, 1, '/', 1, 7, 1},
        {"divide by zero", 7, 1, '/', 0, 7, 1},
    };
    for (const GateCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        scene = std::make_unique<engine::Scene>();
        SetUp();
        ScooterLayout layout;
        // Twenty slots leave enough room for every case except the one meant to run past them.
        layout.main.assign(20, 1);
        layout.hangs = {{0, 0, 0}};
        layout.spawnNodes = 3;
        Build(layout);
        Slots& main = List("_mainStandPositions");
        // Riders are seated directly, not through PickupPerson, so that each case starts with
        // exactly the counts it lists.
        for (int i = 0; i < c.standing; ++i)
            Waiting().HopIn(*main[i]);
        for (int i = 0; i < c.hanging; ++i) {
            Person& p = Waiting();
            // Both calls are made by hand: Grapple tells the person about the point, and
            // AddHangingPerson enters the person at the point. One point can hold several riders.
            p.Grapple(Hang(0));
            Hang(0).AddHangingPerson(p);
        }
        switch (c.op) {
            case '+':
                holder->AddNPeople(c.value);
                break;
            case '-':
                holder->DropNPeople(c.value);
                break;
            case '*':
                holder->MultiplyPeopleBy(c.value);
                break;
            case '/':
                holder->DividePeopleBy(c.value);
                break;
        }
        EXPECT_EQ(holder->CountAllStandingPeople(), c.standingAfter);
        EXPECT_EQ(holder->CountHangingPeople(), c.hangingAfter);
    }
}

TEST_F(PeopleHolderTest, AddedPeopleSpawnAtSpawnNodesAndAnUnplacedOneStaysThere) {
    Build({.main = {1, 2}, .spawnNodes = 2, .peopleKinds = 2});
    holder->AddNPeople(3);
    EXPECT_EQ(holder->CountAllStandingPeople(), 2);
    std::vector<Person*> waiting;
    // The driver is a Person in the scene too but no rider, so it is left out by identity.
    for (Person* p : scene->FindAll<Person>())
        if (!p->IsOnScooter() && p != holder->MainPerson().Get()) waiting.push_back(p);
    ASSERT_EQ(waiting.size(), 1u);
    const engine::Node* parent = waiting[0]->GetNode().Parent();
    ASSERT_NE(parent, nullptr);
    // Searching backwards from index 0 can match only at the very start, so this tests that the
    // name begins with Spawn.
    EXPECT_EQ(parent->Owner().Name().rfind("Spawn", 0), 0u);
    EXPECT_EQ(waiting[0]->GetNode().Position(), parent->Position());
}

// A gate of +5,000 made 40 game seconds take four minutes, a million grew the game past 3.9 GB and a multiply
// by 2,147,483,647 hung it: a gate makes riders for the free places and at most a scooter's worth more.
TEST_F(PeopleHolderTest, AGateMakesNoMoreRidersThanTheScooterHasRoomFor) {
    struct Case {
        const char* name;
        ScooterLayout layout;
        int seated;  // riders standing before the gate
        char op;
        int value;
        // Counts all new people, including those who find no place and stay where they spawned.
        int made;  // riders the gate makes
        int standingAfter, hangingAfter;
    };
    // The limit is the free places plus one full set of places. Four empty slots give 4 + 4 = 8,
    // four taken ones 0 + 4 = 4, and four with one taken 3 + 4 = 7. For riders who can hang, a
    // further 4 places count as free: 4 + 4 + 4 = 12, of whom 4 stand and 8 hang. In the multiply
    // case, 2 times 2147483647 does not fit a 32-bit int, yet only 2 + 4 = 6 are made.
    const std::vector<Case> cases = {
        {"plus on a main layer", {.main = {1, 2, 3, 4}}, 0, '+', 5000, 8, 4, 0},
        {"plus on a full scooter", {.main = {1, 2, 3, 4}}, 4, '+', 5000, 4, 4, 0},
        {"plus with outer layers",
         {.main = {1, 2}, .left = {1}, .right = {1}, .canExtendScooter = true},
         1,
         '+',
         5000,
         7,
         4,
         0},
        {"times the largest int", {.main = {1, 2, 3, 4}}, 2, '*', 2147483647, 6, 4, 0},
        // Hanging riders take no slot: the hang points count as a scooter's worth of places.
        {"plus while riders can hang",
         {.main = {1, 2, 3, 4}, .hangs = {{0, 0, 0}}, .canGrapple = true},
         0,
         '+',
         5000,
         12,
         4,
         8},
        {"a small gate is made whole", {.main = {1, 2, 3, 4}}, 0, '+', 3, 3, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        scene = std::make_unique<engine::Scene>();
        SetUp();
        Build(c.layout);
        Slots& main = List("_mainStandPositions");
        for (int i = 0; i < c.seated; ++i)
            Waiting().HopIn(*main[i]);
        // Counted after seating, so the driver and the seated riders cancel out of the difference.
        const size_t before = scene->FindAll<Person>().size();
        if (c.op == '+')
            holder->AddNPeople(c.value);
        else
            holder->MultiplyPeopleBy(c.value);
        EXPECT_EQ(scene->FindAll<Person>().size() - before, static_cast<size_t>(c.made));
        EXPECT_EQ(holder->CountAllStandingPeople(), c.standingAfter);
        EXPECT_EQ(holder->CountHangingPeople(), c.hangingAfter);
    }
}

TEST_F(PeopleHolderTest, AddingWithNoPeopleOrNoSpawnNodesAddsNobody) {
    Build({.main = {1, 2}});
    // Each list is emptied after Build: this half has no people to make riders from, the second no
    // node to place them at.
    Field<std::vector<Ref<Person>>>("_people").clear();
    holder->AddNPeople(2);
    EXPECT_EQ(holder->CountAllStandingPeople(), 0);

    Build({.main = {1, 2}});
    Field<std::vector<Ref<engine::Node>>>("_spawnPositions").clear();
    holder->AddNPeople(2);
    EXPECT_EQ(holder->CountAllStandingPeople(), 0);
}

TEST_F(PeopleHolderTest, DropsTakeHangingRidersThenEveryRagdollThenNobodyElse) {
    Build({.main = {1, 2, 3, 4, 5}, .left = {1}, .hangs = {{0, 0, 0}}});
    Fill(List("_mainStandPositions"));
    Fill(List("_leftStandPositions"));
    Person& hanging = Waiting();
    hanging.Grapple(Hang(0));
    Hang(0).AddHangingPerson(hanging);
    // The reference must be taken before the drop, since the slot no longer leads to this person
    // afterwards.
    Person& ragdoll = *List("_leftStandPositions")[0]->StandingPerson();
    ragdoll.BecomeRagdoll();

    // One hanging rider and one ragdoll make up the amount of two, so the five upright riders on
    // the main slots stay.
    holder->DropNPeople(2);
    EXPECT_TRUE(Dropped(hanging));
    EXPECT_TRUE(Dropped(ragdoll));
    EXPECT_EQ(holder->CountHangingPeople(), 0);
    EXPECT_EQ(Seated(List("_mainStandPositions")), "xxxxx");
    EXPECT_EQ(Occupied(List("_leftStandPositions")), 0);
}

TEST_F(PeopleHolderTest, EveryRagdollLeavesEvenWhenTheAmountIsSmaller) {
    Build({.main = {1, 2, 3}});
    Fill(List("_mainStandPositions"));
    List("_mainStandPositions")[0]->StandingPerson()->BecomeRagdoll();
    List("_mainStandPositions")[2]->StandingPerson()->BecomeRagdoll();
    // Both ragdolls go although only one rider is asked for. They more than cover the amount, so
    // the upright rider in the middle stays.
    holder->DropNPeople(1);
    EXPECT_EQ(Seated(List("_mainStandPositions")), ".x.");
}

TEST_F(PeopleHolderTest, OuterRidersLeaveBeforeMainOnesAndSidesGoInCoinOrder) {
    for (uint32_t seed : {3u, 11u, 99u}) {
        SCOPED_TRACE(seed);
        TearDown();
        scene = std::make_unique<engine::Scene>();
        SetUp();
        // The layout does not ask for an extendable scooter. Fill seats people in the outer lists
        // directly, and the drop still empties them.
        Build({.main = {1, 2}, .left = {1, 2}, .right = {1, 2}, .leftExtended = {1}, .rightExtended = {1}});
        for (const char* list : {"_mainStandPositions", "_leftStandPositions", "_rightStandPositions",
                                 "_leftExtendedPositions", "_rightExtendedPositions"})
            Fill(List(list));
        engine::Random::Seed(seed);
        // Looks ahead at the coin that will order the sides, 1 meaning left first; the seed is
        // then set again so the drop draws the same one.
        const bool leftFirst = engine::Random::Range(0, 2) == 1;
        engine::Random::Seed(seed);

        holder->DropNPeople(3);
        // Both extended riders, then the first side of the coin's order.
        EXPECT_EQ(Occupied(List("_leftExtendedPositions")) + Occupied(List("_rightExtendedPositions")), 0);
        // Within a list, the rider in the first slot leaves first.
        EXPECT_EQ(Seated(List(leftFirst ? "_leftStandPositions" : "_rightStandPositions")), ".x");
        EXPECT_EQ(Seated(List(leftFirst ? "_rightStandPositions" : "_leftStandPositions")), "xx");
        EXPECT_EQ(Seated(List("_mainStandPositions")), "xx");

        // Three side riders are left, so a drop of four takes them all in whatever order the sides
        // come, and then the first main rider.
        holder->DropNPeople(4);
        EXPECT_EQ(Seated(List("_leftStandPositions")), "..");
        EXPECT_EQ(Seated(List("_rightStandPositions")), "..");
        EXPECT_EQ(Seated(List("_mainStandPositions")), ".x");
    }
}

TEST_F(PeopleHolderTest, DroppingMoreThanPresentEmptiesEverythingAndReturnsToMain) {
    Build({.main = {1, 2}, .left = {1}, .hangs = {{0, 0, 0}}, .canExtendScooter = true});
    // Two people fill the main slots and the third goes to the left, which brings the side layer
    // into use.
    for (int i = 0; i < 3; ++i)
        holder->PickupPerson(Waiting());
    Person& hanging = Waiting();
    hanging.Grapple(Hang(0));
    Hang(0).AddHangingPerson(hanging);
    ASSERT_EQ(holder->CurrentStandUsage(), StandUsage::SideLayer);
    ASSERT_EQ(holder->CountHangingPeople(), 1);
    // Only four riders are aboard, three standing and one hanging. The rest of the amount is
    // ignored, and the layer falls back to Main.
    holder->DropNPeople(10);
    EXPECT_EQ(holder->CountAllStandingPeople(), 0);
    EXPECT_EQ(holder->CountHangingPeople(), 0);
    EXPECT_EQ(holder->CurrentStandUsage(), StandUsage::Main);
}

TEST_F(PeopleHolderTest, ADroppedPersonFreesItsSlotAndIsNeverPickedUpAgain) {
    Build({.main = {1}});
    Person& p = Waiting();
    holder->PickupPerson(p);
    holder->DropNPeople(1);
    EXPECT_TRUE(Dropped(p));
    // The only slot is free again, so a refusal here comes from the person having been dropped and
    // not from a lack of room.
    holder->PickupPerson(p);
    EXPECT_EQ(Occupied(List("_mainStandPositions")), 0);
    EXPECT_TRUE(Dropped(p));
}

}  // namespace
}  // namespace game::test
