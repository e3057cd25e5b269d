/*
 * Follows gate data from a single symbol to a finished pair of signs. GateSetup builds one
 * GateData per side and hands it to that side's GateEntrance, which keeps it as CurrentData and
 * has its GateWidget write the text and choose the background colour. The tests enter this chain
 * at different points: the data alone, the entrance, the widget and the whole setup. A widget with
 * no matching colour leaves the background as it is, so a colour can outlast the data that brought
 * it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/Mechanics/Gates/GateColorPicker.h"
#include "game/Mechanics/Gates/GateData.h"
#include "game/Mechanics/Gates/GateEntrance.h"
#include "game/Mechanics/Gates/GateSetup.h"
#include "game/Mechanics/Gates/GateWidget.h"
#include "game/Mechanics/Gates/Operation.h"
#include "tests/game/GameTestKit.h"

namespace game::test {
namespace {

using Custom::Scripts::Mechanics::Gates::GateColorPicker;
using Custom::Scripts::Mechanics::Gates::GateData;
using Custom::Scripts::Mechanics::Gates::GateEntrance;
using Custom::Scripts::Mechanics::Gates::GateSetup;
using Custom::Scripts::Mechanics::Gates::GateWidget;
using Custom::Scripts::Mechanics::Gates::Operation;
using engine::Color;
using engine::Ref;

// Differs from every colour used in the pickers, so an untouched background can be told from a
// painted one.
constexpr Color kStartColor{0.5f, 0.5f, 0.5f, 1};
constexpr Color kBlue{0.1f, 0.4f, 0.9f, 0.8f};
constexpr Color kOrange{0.95f, 0.5f, 0.1f, 0.8f};
constexpr Color kRed{0.85f, 0.15f, 0.1f, 0.8f};

// One sign (a text and a background image) and the entrance that owns it.
class GatesTest : public GameTest {
protected:
    // Non-owning pointers to the parts of one sign, all of which live in the scene.
    struct Sign {
        GateEntrance* entrance;
        GateWidget* widget;
        engine::Text* text;
        engine::Image* bg;
    };

    // The list is taken by value and moved into the widget, so a caller can pass the same list for
    // several signs.
    Sign MakeSign(const std::string& name, std::vector<GateColorPicker> colors) {
        // Unlike the gate pair further down, a sign is created live and wired afterwards; its data
        // arrives only through later calls.
        auto& root = scene->CreateObject(name);
        auto& text = scene->CreateObject(name + "Text", &root.GetNode()).AddComponent<engine::Text>();
        auto& bg = scene->CreateObject(name + "Bg", &root.GetNode()).AddComponent<engine::Image>();
        bg.SetColor(kStartColor);
        auto& widget = root.AddComponent<GateWidget>();
        FieldOf<Ref<engine::Text>>(widget, "_text") = text;
        FieldOf<Ref<engine::Image>>(widget, "_bg") = bg;
        FieldOf<std::vector<GateColorPicker>>(widget, "_colorPicker") = std::move(colors);
        auto& entrance = root.AddComponent<GateEntrance>();
        FieldOf<Ref<GateWidget>>(entrance, "_gateWidget") = widget;
        return {&entrance, &widget, &text, &bg};
    }
};

TEST_F(GatesTest, SymbolsOfTheFourOperationsAndNoneForOtherValues) {
    // The two casts lie outside the four operations and must give an empty string, not a fallback
    // symbol.
    const struct {
        Operation operation;
        const char* symbol;
    } cases[] = {
        {Operation::Plus, "+"},        {Operation::Minus, "-"},         {Operation::Multiply, "x"},
        {Operation::Divide, "\u00F7"}, {static_cast<Operation>(4), ""}, {static_cast<Operation>(-1), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GateData(c.operation, 1).OperationToString(), c.symbol) << static_cast<int>(c.operation);
}

TEST_F(GatesTest, SignShowsTheSymbolFollowedByTheValue) {
    // Symbol and number are simply joined. Plus with -3 reads "+-3" because the number keeps its
    // own minus, and operation 7 has no symbol, so only "9" remains.
    const struct {
        Operation operation;
        int32_t value;
        const char* shown;
    } cases[] = {
        {Operation::Plus, 5, "+5"},          {Operation::Minus, 4, "-4"},  {Operation::Multiply, 2, "x2"},
        {Operation::Divide, 3, "\u00F73"},   {Operation::Plus, -3, "+-3"}, {Operation::Minus, 0, "-0"},
        {static_cast<Operation>(7), 9, "9"},
    };
    // One sign serves all rows, so each update must also replace the text and data left by the row
    // before.
    Sign sign = MakeSign("Gate", {});
    for (const auto& c : cases) {
        sign.entrance->UpdateData(GateData(c.operation, c.value));
        EXPECT_EQ(sign.text->GetText(), c.shown);
        EXPECT_EQ(sign.entrance->CurrentData(), GateData(c.operation, c.value));
    }
}

TEST_F(GatesTest, BackgroundTakesTheLastMatchingColourAndKeepsItsOwnWithoutOne) {
    // Minus is listed twice with different colours, so a search that stopped at the first match
    // would give orange and fail.
    const std::vector<GateColorPicker> colors = {
        {Operation::Plus, kBlue},
        {Operation::Minus, kOrange},
        {Operation::Minus, kRed},
        {Operation::Divide, Color{0, 0, 0, 0}},
    };
    const struct {
        const char* name;
        Operation operation;
        Color expected;
    } cases[] = {
        {"listed once", Operation::Plus, kBlue},
        {"listed twice: the later entry wins", Operation::Minus, kRed},
        {"not listed: untouched", Operation::Multiply, kStartColor},
        // Only a Plus entry of all zeros reads as "nothing chosen"; for any other operation it paints.
        {"listed with zero colour", Operation::Divide, Color{0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new sign per case brings back the start colour; on a reused one the unlisted Multiply
        // would show the previous row's red.
        Sign sign = MakeSign("Gate", colors);
        sign.widget->UpdateWidget(GateData(c.operation, 2));
        EXPECT_EQ(sign.bg->GetColor(), c.expected);
    }

    // The same zero colour that paints for Divide is passed over for Plus, so the background keeps
    // its start colour.
    Sign zeroPlus = MakeSign("ZeroPlus", {{Operation::Plus, Color{0, 0, 0, 0}}});
    zeroPlus.widget->UpdateWidget(GateData(Operation::Plus, 2));
    EXPECT_EQ(zeroPlus.bg->GetColor(), kStartColor);
}

TEST_F(GatesTest, SetupHandsEachEntranceItsSideBeforeTheFirstFrameAndOnEdit) {
    // Multiply is missing from both lists, which the edit at the end relies on.
    Sign left = MakeSign("Left", {{Operation::Plus, kBlue}, {Operation::Divide, kRed}});
    Sign right = MakeSign("Right", {{Operation::Plus, kBlue}, {Operation::Divide, kRed}});
    // Unborn, so the entrances and amounts are in place before the setup comes alive.
    auto& pair = scene->CreateUnborn("GatePair");
    auto& setup = pair.AddComponent<GateSetup>();
    FieldOf<Ref<GateEntrance>>(setup, "_leftGateEntrance") = *left.entrance;
    FieldOf<Ref<GateEntrance>>(setup, "_rightGateEntrance") = *right.entrance;
    // The sides differ in both operation and amount, so handing the data to the wrong entrance
    // would fail the checks below.
    FieldOf<Operation>(setup, "_leftOperation") = Operation::Plus;
    FieldOf<int32_t>(setup, "_leftAmount") = 5;
    FieldOf<Operation>(setup, "_rightOperation") = Operation::Divide;
    FieldOf<int32_t>(setup, "_rightAmount") = 2;
    scene->Birth(pair);
    // Birth alone pushes nothing to the signs; the text is still empty until a frame has run.
    EXPECT_EQ(left.text->GetText(), "");
    Frames(1);
    EXPECT_EQ(left.entrance->CurrentData(), GateData(Operation::Plus, 5));
    EXPECT_EQ(right.entrance->CurrentData(), GateData(Operation::Divide, 2));
    EXPECT_EQ(left.text->GetText(), "+5");
    EXPECT_EQ(right.text->GetText(), "\u00F72");
    EXPECT_EQ(left.bg->GetColor(), kBlue);
    EXPECT_EQ(right.bg->GetColor(), kRed);

    FieldOf<Operation>(setup, "_leftOperation") = Operation::Multiply;
    FieldOf<int32_t>(setup, "_leftAmount") = 3;
    // Sends the changed fields on at once, with no frame in between.
    setup.OnEdit();
    EXPECT_EQ(left.entrance->CurrentData(), GateData(Operation::Multiply, 3));
    EXPECT_EQ(left.text->GetText(), "x3");
    EXPECT_EQ(left.bg->GetColor(), kBlue) << "no Multiply colour: the sign keeps the one it had";
}

}  // namespace
}  // namespace game::test
