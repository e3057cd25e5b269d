/*
 * Tests the path from script text to pointer state. InputScript parses one JSON object per line
 * into actions, or returns errors that carry file and line; TakeDue then hands out the actions
 * whose frame or time has come and does not repeat them. ScriptedPointer sits on top: on each
 * Update it applies the due actions to a PointerState, asking a caller's function where a named
 * object is. Updates run with rising frame numbers on one PointerState, since position and pressed
 * state carry over between frames.
 */
#include "engine/platform/InputScript.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "engine/platform/ScriptedPointer.h"
#include "tests/engine/platform/TempDir.h"

namespace engine {
namespace {

// Parses text that should be valid. It uses EXPECT because ASSERT cannot be used in a function
// that returns a value; after a failure the caller goes on with an empty script. The file name
// given here is the one that appears in the ScriptedPointer error messages below.
InputScript MustParse(std::string_view text) {
    InputScriptParse parsed = InputScript::Parse(text, "input.jsonl");
    EXPECT_TRUE(parsed.errors.empty()) << parsed.errors.front();
    return parsed.script ? std::move(*parsed.script) : InputScript();
}

// Reduces actions to their source line numbers, so one vector comparison checks both which actions
// came due and in what order.
std::vector<int> Lines(const std::vector<PointerAction>& actions) {
    std::vector<int> lines;
    for (const PointerAction& action : actions)
        lines.push_back(action.line);
    return lines;
}

TEST(InputScript, ReadsEachKindOfAction) {
    InputScript script = MustParse(
        "{\"frame\": 0, \"click\": \"StartButton\"}\n"
        "\n"
        "   \r\n"
        "{\"frame\": 1, \"down\": [270, 800.5]}\r\n"
        "{\"time\": 0.5, \"move\": [-10, 1e3]}\n"
        "{\"up\": true, \"frame\": 3}");
    ASSERT_EQ(script.Size(), 4u);
    // Frame and time are both far past every action, so a single call drains the script whether a
    // line is keyed by frame or by time.
    const std::vector<PointerAction> all = script.TakeDue(1000, 1000.0);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].kind, PointerActionKind::Click);
    EXPECT_EQ(all[0].target, "StartButton");
    EXPECT_EQ(all[0].line, 1);
    EXPECT_EQ(all[1].kind, PointerActionKind::Down);
    EXPECT_EQ(all[1].x, 270.0f);
    EXPECT_EQ(all[1].y, 800.5f);
    EXPECT_EQ(all[1].line, 4);
    EXPECT_EQ(all[2].kind, PointerActionKind::Move);
    EXPECT_EQ(all[2].x, -10.0f);
    EXPECT_EQ(all[2].y, 1000.0f);
    EXPECT_EQ(all[3].kind, PointerActionKind::Up);
    EXPECT_EQ(all[3].line, 6);
    EXPECT_TRUE(script.Finished());
}

TEST(InputScript, UnreadableLinesNameFileLineAndProblem) {
    struct Case {
        const char* line;
        // Only a fragment of the message, looked up with find, so the wording around it may
        // change.
        const char* problem;
    };
    // Some rows are valid JSON that fails on range: 18446744073709551615 is 2^64 - 1, beyond a
    // signed 64-bit frame, and 1e300 does not fit a float coordinate.
    const Case cases[] = {
        {"{\"frame\": 1, \"click\": \"A\"", "not valid JSON"},
        {"frame 1 click A", "not valid JSON"},
        {"[1, 2]", "expected a JSON object"},
        {"{\"click\": \"A\"}", "needs \"frame\" or \"time\""},
        {"{\"frame\": 1, \"time\": 2, \"up\": true}", "both \"frame\" and \"time\""},
        {"{\"frame\": 1}", "needs one action"},
        {"{\"frame\": 1, \"up\": true, \"click\": \"A\"}", "more than one action"},
        {"{\"frame\": 1, \"down\": [1, 2], \"move\": [3, 4]}", "more than one action"},
        {"{\"frame\": -1, \"up\": true}", "\"frame\" must not be negative"},
        {"{\"frame\": 1.5, \"up\": true}", "\"frame\" must be a whole number"},
        {"{\"frame\": \"1\", \"up\": true}", "\"frame\" must be a whole number"},
        {"{\"frame\": 18446744073709551615, \"up\": true}", "\"frame\" is too large"},
        {"{\"time\": -0.1, \"up\": true}", "\"time\" must be a finite number >= 0"},
        {"{\"time\": \"soon\", \"up\": true}", "\"time\" must be a number"},
        {"{\"frame\": 1, \"click\": 5}", "\"click\" must be the name"},
        {"{\"frame\": 1, \"click\": \"\"}", "\"click\" must be the name"},
        {"{\"frame\": 1, \"down\": [1]}", "\"down\" must be [x, y]"},
        {"{\"frame\": 1, \"down\": [1, 2, 3]}", "\"down\" must be [x, y]"},
        {"{\"frame\": 1, \"move\": [\"1\", 2]}", "\"move\" must be [x, y]"},
        {"{\"frame\": 1, \"move\": {\"x\": 1, \"y\": 2}}", "\"move\" must be [x, y]"},
        {"{\"frame\": 1, \"move\": [1e300, 2]}", "\"move\" must be [x, y]"},
        {"{\"frame\": 1, \"up\": false}", "\"up\" must be true"},
        {"{\"frame\": 1, \"up\": 1}", "\"up\" must be true"},
        {"{\"frame\": 1, \"clik\": \"A\"}", "unknown key \"clik\""},
    };
    for (const Case& c : cases) {
        // The bad line comes second, after a good one and a blank one, so the number must count both.
        const std::string text = std::string("{\"frame\": 0, \"up\": true}\n\n") + c.line + "\n";
        const InputScriptParse parsed = InputScript::Parse(text, "scripts/run.jsonl");
        EXPECT_FALSE(parsed.script.has_value()) << c.line;
        // Must be an ASSERT, because the next checks index errors[0].
        ASSERT_EQ(parsed.errors.size(), 1u) << c.line;
        // rfind with position 0 can match only at the start, so this is a starts-with test.
        EXPECT_EQ(parsed.errors[0].rfind("scripts/run.jsonl:3: ", 0), 0u) << parsed.errors[0];
        EXPECT_NE(parsed.errors[0].find(c.problem), std::string::npos) << parsed.errors[0];
    }
}

// A key with an escaped line break once split its error over two lines of the game's output.
TEST(InputScript, UnknownKeysAreQuotedWithTheirEscapesOnOneLine) {
    const std::filesystem::path fixture =
        std::filesystem::path(SCOOTER_TEST_DATA) / "input" / "unknown_keys_with_escapes.jsonl";
    const InputScriptParse loaded = InputScript::Load(fixture);
    const std::string file = fixture.string();
    const std::vector<std::string> expected = {
        file + ":1: unknown key \"dow\\n\"",
        file + ":2: unknown key \"up\\r\\ntrue\"",
        file + ":3: unknown key \"say \\\"hi\\\"\"",
        file + ":4: unknown key \"\\u0007bell\"",
    };
    // Comparing the whole list also proves that there are no extra errors and that they come in
    // file order.
    EXPECT_EQ(loaded.errors, expected);
}

TEST(InputScript, EveryBadLineIsReported) {
    const InputScriptParse parsed = InputScript::Parse("{}\n{\"frame\": 2, \"up\": true}\nnope\n", "f");
    EXPECT_EQ(parsed.errors.size(), 2u);
    EXPECT_EQ(parsed.errors[0].rfind("f:1: ", 0), 0u);
    EXPECT_EQ(parsed.errors[1].rfind("f:3: ", 0), 0u);
}

// Hostile scripts: a line nested a hundred thousand levels deep, a megabyte of garbage lines. Each gives a
// bounded report, not a crash or a screenful per byte.
TEST(InputScript, HostileScriptsGiveBoundedReports) {
    // The brackets balance, so depth is what gets reported and not broken syntax.
    const std::string deep =
        "{\"frame\": 1, \"down\": " + std::string(100000, '[') + std::string(100000, ']') + "}\n";
    const InputScriptParse nested = InputScript::Parse(deep, "f");
    EXPECT_EQ(nested.errors, std::vector<std::string>{"f:1: brackets nest deeper than 100 levels"});

    std::string garbage;
    for (int i = 0; i < 100000; ++i)
        garbage += "x\n";
    const InputScriptParse many = InputScript::Parse(garbage, "f");
    EXPECT_FALSE(many.script);
    // Twenty lines get their own message and the 21st sums up the rest: 100000 - 20 = 99980.
    ASSERT_EQ(many.errors.size(), 21u);
    EXPECT_EQ(many.errors[19], "f:20: not valid JSON");
    EXPECT_EQ(many.errors[20], "f: and 99980 more lines that cannot be read");
}

TEST(ScriptedPointer, AHugeNameIsCutInItsMessage) {
    const std::string name(1'000'000, 'N');
    ScriptedPointer pointer(MustParse("{\"frame\": 0, \"click\": \"" + name + "\"}\n"));
    PointerState state;
    const std::string error = pointer.Update(
        0, 0.0, [](std::string_view) { return std::nullopt; }, state);
    // Of the million characters, 36 are quoted and then the dots, while the end of the sentence
    // survives the cut.
    EXPECT_EQ(error, "input.jsonl:1: no active UI object named \"" + std::string(36, 'N') + "... to click");
}

TEST(InputScript, ActionsComeDueOnceInFileOrder) {
    InputScript script = MustParse(
        "{\"frame\": 2, \"down\": [1, 1]}\n"    // line 1
        "{\"time\": 0.05, \"move\": [2, 2]}\n"  // line 2
        "{\"frame\": 1, \"move\": [3, 3]}\n"    // line 3: earlier frame than line 1, later in the file
        "{\"frame\": 2, \"up\": true}\n"        // line 4
        "{\"time\": 0.1, \"up\": true}\n");     // line 5
    struct Step {
        std::int64_t frame;
        double time;
        std::vector<int> lines;
    };
    const Step steps[] = {
        {0, 0.0, {}},    {1, 0.0333, {3}}, {2, 0.0666, {1, 2, 4}},  // time 0.05 first passed here
        {3, 0.0999, {}},                                            // just short of 0.1
        {4, 0.1, {5}},                                              // exactly the time counts
        {5, 0.2, {}},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(Lines(script.TakeDue(step.frame, step.time)), step.lines) << "frame " << step.frame;
    }
    EXPECT_TRUE(script.Finished());
}

TEST(InputScript, MissedFramesCatchUp) {
    InputScript script = MustParse("{\"frame\": 3, \"up\": true}\n{\"frame\": 5, \"up\": true}\n");
    // The first call comes at frame 10, after both actions were due, so they arrive together and
    // in order; the next call shows they are not played again.
    EXPECT_EQ(Lines(script.TakeDue(10, 1.0)), (std::vector<int>{1, 2}));
    EXPECT_TRUE(script.TakeDue(11, 1.1).empty());
}

TEST(InputScript, LoadReadsAFileAndReportsOneThatCannotBeRead) {
    test::TempDir dir;
    std::ofstream(dir / "in.jsonl") << "\xEF\xBB\xBF{\"frame\": 0, \"click\": \"Go\"}\n";
    const InputScriptParse loaded = InputScript::Load(dir / "in.jsonl");
    ASSERT_TRUE(loaded.script.has_value()) << loaded.errors.front();
    EXPECT_EQ(loaded.script->Size(), 1u);

    const InputScriptParse missing = InputScript::Load(dir / "absent.jsonl");
    ASSERT_EQ(missing.errors.size(), 1u);
    EXPECT_NE(missing.errors[0].find("absent.jsonl"), std::string::npos);
    EXPECT_EQ(InputScript::Load(dir.Path()).errors.size(), 1u) << "a folder is not a script";
}

// Mutated scripts must come back as a script or as errors, never a crash (run this under the sanitizers).
TEST(InputScript, SurvivesMangledBytes) {
    const std::string seed =
        "{\"frame\": 0, \"click\": \"StartButton\"}\n{\"time\": 1.5, \"down\": [270, 800]}\n"
        "{\"frame\": 99, \"move\": [1, 2]}\n{\"frame\": 100, \"up\": true}\n";
    // A fixed seed gives the same edits on every run, so a failing round can be reproduced.
    std::mt19937 rng(1234);
    for (int round = 0; round < 3000; ++round) {
        std::string bytes = seed;
        const int edits = 1 + static_cast<int>(rng() % 6);
        for (int e = 0; e < edits; ++e) {
            const size_t at = rng() % bytes.size();
            switch (rng() % 3) {
                case 0:
                    bytes[at] = static_cast<char>(rng());
                    break;
                case 1:
                    // The count may run past the end; erase clamps it to what is left.
                    bytes.erase(at, 1 + rng() % 4);
                    break;
                default:
                    // The literal holds 13 characters, so the index 0 to 12 never picks its
                    // terminating null.
                    bytes.insert(at, 1, "{}[]\",:-.e0\n\\"[rng() % 13]);
                    break;
            }
            // An empty string would make the next edit's rng() % bytes.size() divide by zero.
            if (bytes.empty()) bytes = "x";
        }
        const InputScriptParse parsed = InputScript::Parse(bytes, "fuzz");
        // The two flags must differ: either there is a script and no errors, or errors and no
        // script.
        ASSERT_NE(parsed.script.has_value(), !parsed.errors.empty());
        if (parsed.script) {
            // TakeDue changes the script and parsed is const, so the draining works on a copy.
            InputScript script = *parsed.script;
            script.TakeDue(1000000, 1e9);
            EXPECT_TRUE(script.Finished());
        }
    }
}

TEST(ScriptedPointer, PlaysPressesMovesAndOneFrameClicks) {
    ScriptedPointer pointer(
        MustParse("{\"frame\": 1, \"click\": \"StartButton\"}\n"
                  "{\"frame\": 3, \"down\": [100, 200]}\n"
                  "{\"frame\": 4, \"move\": [120, 210]}\n"
                  "{\"frame\": 5, \"up\": true}\n"));
    // Returning nullopt means that no object has this name, which Update turns into an error; a
    // point is where the click lands.
    const ScriptedPointer::Locate locate = [](std::string_view name) -> std::optional<ScreenPoint> {
        if (name == "StartButton") return ScreenPoint{270, 1500};
        return std::nullopt;
    };
    struct Expect {
        bool pressed, down, up;
        float x, y;
    };
    // The row index is the frame number. The release in row 2 has no script line of its own: it is
    // the second half of the click, and it must be over before the down on frame 3 can count as a
    // new press. After a release x and y keep their last values, as row 6 shows.
    const Expect frames[] = {
        {false, false, false, 0, 0},      // 0: nothing yet
        {true, true, false, 270, 1500},   // 1: click presses the button's centre
        {false, false, true, 270, 1500},  // 2: and lets go one frame later
        {true, true, false, 100, 200},    // 3
        {true, false, false, 120, 210},   // 4: a drag
        {false, false, true, 120, 210},   // 5
        {false, false, false, 120, 210},  // 6
    };
    // Declared outside the loop, because each Update builds on the state the previous frame left.
    PointerState state;
    for (std::int64_t frame = 0; frame < static_cast<std::int64_t>(std::size(frames)); ++frame) {
        // The division is in floating point, though these script lines are all keyed by frame, so
        // the time decides nothing here.
        EXPECT_EQ(pointer.Update(frame, frame / 60.0, locate, state), "");
        const Expect& e = frames[frame];
        EXPECT_EQ(state.pressed, e.pressed) << "frame " << frame;
        EXPECT_EQ(state.pressedThisFrame, e.down) << "frame " << frame;
        EXPECT_EQ(state.releasedThisFrame, e.up) << "frame " << frame;
        EXPECT_EQ(state.x, e.x) << "frame " << frame;
        EXPECT_EQ(state.y, e.y) << "frame " << frame;
    }
    EXPECT_TRUE(pointer.Finished());
}

TEST(ScriptedPointer, ClickOnAMissingObjectIsAnErrorWithItsLine) {
    ScriptedPointer pointer(MustParse("\n{\"frame\": 0, \"click\": \"Nowhere\"}\n"));
    PointerState state;
    const std::string error = pointer.Update(
        0, 0.0, [](std::string_view) { return std::nullopt; }, state);
    EXPECT_EQ(error, "input.jsonl:2: no active UI object named \"Nowhere\" to click");
    EXPECT_FALSE(state.pressed);
    // The failed click is used up and leaves no release waiting, so the script still ends.
    EXPECT_TRUE(pointer.Finished());
}

TEST(PointerState, PressAndReleaseInOneFrameKeepBothEdges) {
    PointerState state;
    state.BeginFrame();
    state.Press(5, 6);
    state.Press(7, 8);  // still down: only moves
    // Release clears the pressed level but leaves the press edge set, so a tap shorter than a
    // frame can still be seen.
    state.Release();
    EXPECT_TRUE(state.pressedThisFrame);
    EXPECT_TRUE(state.releasedThisFrame);
    EXPECT_FALSE(state.pressed);
    // The second Press moved x from 5 to 7, and Release keeps it there.
    EXPECT_EQ(state.x, 7.0f);
    // Clears both edges left from the frame before; without it the checks below would see the old
    // ones.
    state.BeginFrame();
    state.Release();  // already up: no new edge
    EXPECT_FALSE(state.pressedThisFrame);
    EXPECT_FALSE(state.releasedThisFrame);
}

}  // namespace
}  // namespace engine
