// The skins shop played through the pointer, as a player's finger would: open it from the start screen, buy,
// pick, see the scooter and its driver wear the skin, and find it still worn in the next session.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/GameRecords.h"
#include "tests/e2e/RunGame.h"

using e2e::Events;
using e2e::FindEvent;
using e2e::FrameOf;
using e2e::Json;
using e2e::JsonLines;
using e2e::RunGame;
using e2e::SavedInt;
using e2e::SetSavedInt;
using e2e::TempDir;

namespace {

// The game scene is up from about frame 62 (the boot scene's second of loading screen).
constexpr int kGameUp = 100;

// The skins on sale, as the shipped game scene lists them.
std::vector<Json> Catalogue() {
    const Json game = Json::parse(e2e::ReadFile(std::string(SCOOTER_ASSETS) + "/scenes/game.json"));
    for (const Json& object : game["objects"])
        for (const Json& c : object.value("components", Json::array()))
            if (c.value("type", "") == "SkinCatalog") return c["_skins"].get<std::vector<Json>>();
    return {};
}

struct Session {
    e2e::RunResult result;
    std::vector<Json> trace;
};

// One session of the game on the progress in `dir`, with the taps of `script` (JSON lines), for `frames`.
Session Play(const TempDir& dir, const std::string& script, int frames, const std::string& name) {
    e2e::WriteFile(dir / (name + ".jsonl"), script);
    Session s;
    s.result = RunGame({"--headless", "--frames", std::to_string(frames), "--fixed-dt", "0.0166667", "--seed",
                        "7", "--data-dir", dir / "data", "--input", dir / (name + ".jsonl"), "--trace",
                        dir / (name + "-trace.jsonl")});
    s.trace = JsonLines(dir / (name + "-trace.jsonl"));
    return s;
}

std::string Tap(int frame, const std::string& button) {
    return "{\"frame\": " + std::to_string(frame) + ", \"click\": \"" + button + "\"}\n";
}

// Progress as a first session leaves it, with `coins` and the saved skin keys of `extra`.
void Progress(const TempDir& dir, int coins, const std::vector<std::pair<std::string, int>>& extra = {}) {
    ASSERT_EQ(RunGame({"--headless", "--frames", "2", "--data-dir", dir / "data"}).exitCode, 0);
    SetSavedInt(dir / "data/progress.db", "Coins", coins);
    for (const auto& [key, value] : extra)
        SetSavedInt(dir / "data/progress.db", key, value);
}

// The scooter and the driver both wear `skin`, as painted in `paints` (the "paint" lines of a trace).
void ExpectWorn(const std::vector<Json>& paints, const Json& skin) {
    const Json scooter = [&] {
        for (const Json& p : paints)
            if (p["object"] == "Scooter") return p;
        return Json();
    }();
    const Json driver = [&] {
        for (const Json& p : paints)
            if (p["object"] == "Driver") return p;
        return Json();
    }();
    ASSERT_FALSE(scooter.is_null()) << "the scooter was not painted";
    ASSERT_FALSE(driver.is_null()) << "the driver was not painted";
    EXPECT_EQ(scooter["skin"], skin["_name"]);
    EXPECT_EQ(scooter["deck"], skin["_deckColor"]);
    EXPECT_EQ(scooter["trim"], skin["_trimColor"]);
    EXPECT_EQ(driver["skin"], skin["_name"]);
    EXPECT_EQ(driver["suit"], skin["_suitColor"]);
}

// The "paint" lines written in [from, to].
std::vector<Json> PaintsBetween(const std::vector<Json>& trace, int from, int to) {
    std::vector<Json> out;
    for (const Json& p : Events(trace, "paint"))
        if (FrameOf(p) >= from && FrameOf(p) <= to) out.push_back(p);
    return out;
}

}  // namespace

TEST(SkinShop, BoughtAndPickedSkinsAreWornAtOnceInTheRunAndInTheNextSession) {
    const std::vector<Json> skins = Catalogue();
    ASSERT_GE(skins.size(), 6u);
    const int lemonPrice = skins[1]["_price"].get<int>();
    const int bubblegumPrice = skins[2]["_price"].get<int>();
    // Enough for the second skin, then too little for the third.
    const int coins = lemonPrice + bubblegumPrice - 1;
    ASSERT_LT(coins - lemonPrice, bubblegumPrice);

    TempDir dir;
    Progress(dir, coins);
    const int open = kGameUp, buy = open + 20, dearBuy = open + 40, first = open + 50, second = open + 60,
              start = open + 80;
    const std::string script =
        Tap(open, "SkinButton") + Tap(open + 10, "SkinCard1") + Tap(buy, "SkinBuyButton") +
        Tap(open + 30, "SkinCard2") + Tap(dearBuy, "SkinBuyButton") + Tap(first, "SkinCard0") +
        Tap(second, "SkinCard1") + Tap(open + 70, "SkinShopClose") + Tap(start, "StartButton");
    const Session s = Play(dir, script, start + 300, "shop");
    ASSERT_EQ(s.result.exitCode, 0) << s.result.output;

    // One purchase, the second skin's; the tap on the buy button with the third in focus bought nothing.
    const std::vector<Json> bought = Events(s.trace, "skin", {{"action", "buy"}});
    ASSERT_EQ(bought.size(), 1u) << "the buy button did not buy, or the too-dear skin was sold";
    EXPECT_EQ(bought[0]["index"], 1);
    EXPECT_EQ(bought[0]["coins"], coins - lemonPrice);
    EXPECT_EQ(Events(s.trace, "sound", {{"name", "skin_bought"}}).size(), 1u);
    EXPECT_EQ(Events(s.trace, "counter").back()["text"], std::to_string(coins - lemonPrice));

    // Bought means worn at once; then the free skin, then the bought one again, each with one tap.
    std::vector<int> picked;
    for (const Json& e : Events(s.trace, "skin", {{"action", "select"}}))
        picked.push_back(e["index"].get<int>());
    EXPECT_EQ(picked, (std::vector<int>{1, 0, 1}));
    ExpectWorn(PaintsBetween(s.trace, buy, buy + 1), skins[1]);
    EXPECT_TRUE(PaintsBetween(s.trace, dearBuy, dearBuy + 1).empty()) << "a refused purchase repainted";
    ExpectWorn(PaintsBetween(s.trace, first, first + 1), skins[0]);
    ExpectWorn(PaintsBetween(s.trace, second, second + 1), skins[1]);

    // The run rides the scooter that was painted last: the shop closed and the start button started it.
    const Json ride = FindEvent(s.trace, "state", {{"new", "ActionPhase"}});
    ASSERT_FALSE(ride.is_null()) << "the start button did not start the run after the shop closed";
    EXPECT_GT(FrameOf(ride), second);
    EXPECT_TRUE(PaintsBetween(s.trace, second + 2, start + 300).empty());

    EXPECT_EQ(SavedInt(dir / "data/progress.db", "Coins"), coins - lemonPrice);
    EXPECT_EQ(SavedInt(dir / "data/progress.db", "SkinsOwned"), 0b11);
    EXPECT_EQ(SavedInt(dir / "data/progress.db", "SkinSelected"), 1);

    // The next session starts in it, without a tap.
    const Session next = Play(dir, "", kGameUp, "next");
    ASSERT_EQ(next.result.exitCode, 0) << next.result.output;
    const Json level = FindEvent(next.trace, "level");
    ASSERT_FALSE(level.is_null());
    ExpectWorn(PaintsBetween(next.trace, 0, FrameOf(level)), skins[1]);
}

TEST(SkinShop, DamagedOrUnknownSavedSkinsRecoverToTheFreeSkin) {
    struct Case {
        const char* name;
        int owned;
        int selected;
        int worn;
    };
    const Case cases[] = {
        {"a choice past the catalogue", 0b1, 99, 0},
        {"a negative choice", 0b101, -4, 0},
        {"a choice never bought", 0b1, 3, 0},
        {"ownership with the sign bit (never stored)", -1, 2, 0},
        {"a bought choice, with bits of skins no longer on sale", 0b1000 | (1 << 29), 3, 3},
        {"the free skin's bit lost", 0b100, 2, 2},
    };
    const std::vector<Json> skins = Catalogue();
    ASSERT_GE(skins.size(), 4u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        Progress(dir, 0, {{"SkinsOwned", c.owned}, {"SkinSelected", c.selected}});
        // Open the shop too: it must come up on the skin worn, whatever the save said.
        const Session s = Play(dir, Tap(kGameUp, "SkinButton"), kGameUp + 20, "damaged");
        ASSERT_EQ(s.result.exitCode, 0) << s.result.output;
        ExpectWorn(PaintsBetween(s.trace, 0, kGameUp + 20), skins[static_cast<size_t>(c.worn)]);
        EXPECT_EQ(Events(s.trace, "paint").size(), 2u) << "opening the shop repainted";
        EXPECT_TRUE(Events(s.trace, "skin").empty()) << "nothing was bought or picked";
    }
}
