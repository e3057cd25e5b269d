/*
 * Tests the check that finds references marked as required but left unset. Two small component
 * types and a record declare required and optional references, alone and inside a list, a map and
 * a nested record. A scene text fills some of them and leaves others out. One test runs
 * CheckRequiredRefs on the loaded file and compares every path it reports; the other writes the
 * same scene to a temporary project and expects CheckData to count the same errors.
 */
#include "engine/data/RequiredRefs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Reflect.h"
#include "engine/core/Scene.h"
#include "engine/data/Assets.h"
#include "engine/data/DataTools.h"
#include "engine/data/ErrorSink.h"
#include "engine/data/JsonText.h"
#include "engine/data/SceneReader.h"
#include "tests/engine/platform/TempDir.h"

using namespace engine;

namespace {

// A record with one required and one optional reference, used to show that the check looks inside
// list elements.
struct Leg {
    Ref<Node> foot;
    Ref<Node> sock;
    static void Describe(Fields<Leg>& f) {
        f.RequiredField("foot", &Leg::foot);
        f.Field("sock", &Leg::sock);
    }
};

class Walker : public Component {
public:
    Ref<Node> _goal;
    Ref<Node> _hint;
    std::vector<Ref<Node>> _stops;
    std::vector<Leg> _legs;
    std::map<std::string, Ref<Node>> _marks;
    static void Describe(Fields<Walker>& f) {
        f.RequiredField("_goal", &Walker::_goal);
        f.Field("_hint", &Walker::_hint);
        // On a list or map the mark applies to the elements: a null entry is an error, an empty
        // list is not.
        f.RequiredField("_stops", &Walker::_stops);
        // The list itself is not marked, yet each leg's foot still is, through the record's own
        // description.
        f.Field("_legs", &Walker::_legs);
        f.RequiredField("_marks", &Walker::_marks);
    }
};

class Runner : public Walker {
public:
    float _pace = 1;
    static void Describe(Fields<Runner>& f) {
        // Takes over the base's fields together with their required marks, which is why a Runner
        // without _goal is reported.
        f.Base<Walker>();
        f.Field("_pace", &Runner::_pace);
    }
};

class RequiredRefsTest : public ::testing::Test {
protected:
    // The scene text names the types by these strings, so they must be registered before any test
    // reads it.
    void SetUp() override {
        Registry::Register<Walker>("RequiredTestWalker");
        Registry::Register<Runner>("RequiredTestRunner");
    }
};

// "Lost" misses four: _goal, the null second stop, the foot of its second leg and mark "a". "Set"
// has everything it needs. "Heir" gives no fields at all and misses only _goal, as its list and
// map are empty. That makes five.
const char* kScene = R"({"objects": [
  {"id": 1, "name": "Post"},
  {"id": 2, "name": "Lost", "components": [{"type": "RequiredTestWalker",
    "_stops": [{"ref": 1}, null], "_legs": [{"foot": {"ref": 1}}, {"sock": {"ref": 1}}], "_marks": {"a": null}}]},
  {"id": 3, "name": "Set", "components": [{"type": "RequiredTestWalker", "_goal": {"ref": 1}, "_stops": [],
    "_legs": [{"foot": {"ref": 1}}], "_marks": {"a": {"ref": 1}}}]},
  {"id": 4, "name": "Heir", "components": [{"type": "RequiredTestRunner"}]}
]})";

}  // namespace

TEST_F(RequiredRefsTest, EveryUnsetReferenceOfARequiredFieldIsNamedByItsPath) {
    Scene scene;
    // No folder is needed, because the scene names no template or asset.
    Assets assets("");
    ErrorSink errors;
    // An unset required reference doesn't stop the load; it is found only by the separate check.
    // Nothing is born here, as the check needs just the field values.
    auto file = ReadSceneText(scene, kScene, "walk.json", assets, errors, {.birth = false});
    ASSERT_TRUE(file) << errors.Text();
    // A sink of its own, so that only the messages of the check are compared.
    ErrorSink found;
    CheckRequiredRefs(*file, found);
    // An optional reference (_hint, a leg's sock) and an empty required list are fine; a derived type keeps
    // its base's marks.
    EXPECT_EQ(
        found.Messages(),
        (std::vector<std::string>{
            "walk.json: object 2 \"Lost\": component RequiredTestWalker: field _goal: a required reference "
            "is not set",
            "walk.json: object 2 \"Lost\": component RequiredTestWalker: field _stops[1]: a required "
            "reference is not set",
            "walk.json: object 2 \"Lost\": component RequiredTestWalker: field _legs[1].foot: a required "
            "reference is not set",
            "walk.json: object 2 \"Lost\": component RequiredTestWalker: field _marks.a: a required "
            "reference is not set",
            "walk.json: object 4 \"Heir\": component RequiredTestRunner: field _goal: a required reference "
            "is not set"}));
}

TEST_F(RequiredRefsTest, TheDataCheckReportsUnsetRequiredReferences) {
    test::TempDir dir;
    ASSERT_TRUE(WriteTextFile((dir / "project.json").string(),
                              R"({"boot": "Walk", "layers": ["Default"], "physicsStep": 0.02,
                                 "scenes": {"Walk": "scenes/walk.json"}, "tags": ["Untagged"]})"));
    // The project file sits in the folder's root; the scene needs its subfolder made before it is
    // written.
    std::filesystem::create_directories(dir / "scenes");
    ASSERT_TRUE(WriteTextFile((dir / "scenes/walk.json").string(), kScene));
    std::ostringstream out;
    // Four errors from "Lost" and one from "Heir". The text is printed on failure, since the count
    // alone wouldn't say which is missing.
    EXPECT_EQ(CheckData(dir.Path().string(), out), 5) << out.str();
    EXPECT_NE(
        out.str().find("scenes/walk.json: object 4 \"Heir\": component RequiredTestRunner: field _goal"),
        std::string::npos)
        << out.str();
}
