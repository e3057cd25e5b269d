/*
 * Tests the two passes over a project's data folder: CheckData, which loads the files and reports
 * faults, and BakeData, which writes back values that components recompute when edited. Both
 * return an error count and print to a stream, and the tests compare that text exactly. Bake tests
 * work on a scratch copy of a fixture and compare snapshots of the folder from before and after.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "app/Registration.h"
#include "engine/data/DataRules.h"
#include "engine/data/DataTools.h"
#include "engine/data/JsonText.h"
#include "tests/engine/data/DataTestTypes.h"

using namespace engine;
using namespace datatest;
namespace fs = std::filesystem;

namespace {

// Changes the first occurrence only. A missing pattern fails the test but returns the text as it
// was, so later checks may fail too.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Every file of a folder by relative path, with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
    // Comparing two of these maps catches added and removed files as well as changed bytes, though
    // not empty folders.
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file())
            out[fs::relative(e.path(), dir).generic_string()] = *ReadTextFile(e.path().string());
    return out;
}

class DataToolsTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterTypes(); }
    void TearDown() override {
        // Empty when the test made no copy, so there is nothing to remove.
        if (!_copy.empty()) fs::remove_all(_copy);
    }
    // A scratch copy of a fixture folder that the bake pass may write to.
    std::string CopyOf(const std::string& fixture) {
        // Process id and test name keep test processes that run at the same time out of each
        // other's folders.
        _copy = fs::temp_directory_path() / ("scooter-bake-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier run with the same id would make the copy fail, since
        // fs::copy doesn't overwrite by default.
        fs::remove_all(_copy);
        fs::copy(fixture, _copy, fs::copy_options::recursive);
        return _copy.string();
    }
    void Write(const std::string& rel, const std::string& text) {
        ASSERT_TRUE(WriteTextFile(_copy / rel, text));
    }
    // The file must exist: the optional is dereferenced without a check.
    std::string Read(const std::string& rel) { return *ReadTextFile((_copy / rel).string()); }

    fs::path _copy;
};

}  // namespace

TEST_F(DataToolsTest, CheckDataOnTheShippedAssetsFindsNothing) {
    RegisterAllTypes();  // the shipped data names every engine and game type, as the game registers them
    std::ostringstream out;
    EXPECT_EQ(CheckData(SCOOTER_ASSETS, out), 0);
    EXPECT_EQ(out.str(), "");
}

TEST_F(DataToolsTest, CheckDataReportsEveryBrokenFileOnce) {
    // The good fixture lists one scene without its file (the loader's tests load it by name): a project
    // that names a file which is not there is a fault the check reports.
    std::ostringstream good;
    EXPECT_EQ(CheckData(GoodAssets(), good), 1);
    EXPECT_EQ(good.str(), GoodAssets() + "/scenes/missing.json: file not found\n");

    const std::string d = BadAssets() + "/";
    std::ostringstream out;
    // Seven messages, one per line. loop_a is loaded first and pulls in loop_b, which meets loop_a
    // again. The cycle is therefore reported in loop_b, and loop_a then says that loop_b did not
    // load. In the same way two_roots.json states its own fault and broken.json just names the
    // template that failed.
    EXPECT_EQ(CheckData(BadAssets(), out), 7);
    // anim/controller.json is not a scene or template.
    EXPECT_EQ(
        out.str(),
        d +
            "other/looks_like_template.json: object 1 \"Odd\": component DataTestMover: field _speed: "
            "expected "
            "a number, got \"fast\"\n" +
            d +
            "templates/loop_b.json: object 2: template \"templates/loop_a.json\" contains an instance of "
            "itself\n" +
            d + "templates/loop_a.json: object 2: template \"templates/loop_b.json\" did not load\n" + d +
            "templates/two_roots.json: a template has exactly one root object, this file has 2\n" + d +
            "scenes/broken.json: object 1 \"Pair\": template \"templates/two_roots.json\" did not load\n" +
            d + "scenes/broken.json: object 2 \"Thing\": unknown layer \"Rig\"\n" + d +
            "scenes/later.json: file not found\n");

    std::ostringstream noProject;
    // A folder without a project file ends in this single error.
    EXPECT_EQ(CheckData(BadAssets() + "/anim", noProject), 1);
    EXPECT_EQ(noProject.str(), d + "anim/project.json: file not found\n");
}

TEST_F(DataToolsTest, RulesRunOnEveryFileThatLoaded) {
    std::vector<std::string> seen;
    const size_t rule = DataRules::Add([&](const LoadedFile& file, ErrorSink& errors) {
        seen.push_back(file.path);
        for (SceneObject* o : file.Objects())
            if (o->Name() == "Watcher") errors.Add(file.displayName + ": no watchers allowed");
    });
    std::ostringstream out;
    const int count = CheckData(GoodAssets(), out);
    // The rule list outlives this test and the lambda refers to the local vector, so the rule has
    // to go before the function returns.
    DataRules::Remove(rule);
    // One error from the rule and one for the missing scene, which never loaded and so is absent
    // from the paths seen.
    EXPECT_EQ(count, 2);
    EXPECT_EQ(out.str(), GoodAssets() + "/scenes/level.json: no watchers allowed\n" + GoodAssets() +
                             "/scenes/missing.json: file not found\n");
    // The visiting order isn't under test. Duplicates would still show, so a template used by
    // several files must reach the rule once.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"scenes/level.json", "scenes/menu.json", "templates/bus.json",
                                              "templates/mover.json", "templates/person.json",
                                              "templates/ping.json", "templates/pong.json"}));
}

TEST_F(DataToolsTest, BakeWithNothingToChangeLeavesEveryFileByteIdentical) {
    const std::string dir = CopyOf(GoodAssets());
    // Not canonical, and still left exactly as it is.
    Write("scenes/menu.json", "{\"objects\": [{\"id\": 1,    \"name\": \"Title\"}]}");
    const auto before = Snapshot(dir);
    std::ostringstream out;
    EXPECT_EQ(BakeData(dir, out), 0);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(Snapshot(dir), before);
}

TEST_F(DataToolsTest, BakeWritesBackOnlyTheValuesOnEditChanged) {
    const std::string dir = CopyOf(GoodAssets());
    // Only _base is edited, which leaves the stored _double out of date: 6 where 2 * 4 = 8 is due.
    // Bake has to repair that.
    const std::string person = Replace(Read("templates/person.json"), "\"_base\": 3,", "\"_base\": 4,");
    const std::string level = Replace(Read("scenes/level.json"), "{\"_base\": 5,", "{\"_base\": 6,");
    // This override sets _base alone, so bake must add a _double key: 2 * 7 = 14 differs from the
    // template's 8 and can't be left to it.
    const std::string extra = R"({
  "objects": [
    {
      "id": 1,
      "name": "Extra",
      "template": "templates/person.json",
      "overrides": {
        "2": {
          "components": {
            "DataTestDoubler": {"_base": 7}
          }
        }
      }
    }
  ]
}
)";
    Write("templates/person.json", person);
    Write("scenes/level.json", level);
    Write("scenes/extra.json", extra);
    // Taken after the edits and before the bake, so everything except the three replaced values
    // has to stay byte for byte the same.
    auto expected = Snapshot(dir);
    expected["templates/person.json"] = Replace(person, "\"_double\": 6", "\"_double\": 8");
    expected["scenes/level.json"] = Replace(level, "\"_double\": 10", "\"_double\": 12");
    expected["scenes/extra.json"] = Replace(extra, "{\"_base\": 7}", "{\"_base\": 7, \"_double\": 14}");

    std::ostringstream out;
    EXPECT_EQ(BakeData(dir, out), 0);
    // Templates are baked before anything copies them: Bus B and the bus template record no override.
    EXPECT_EQ(out.str(), "baked " + dir + "/templates/person.json (1 value changed)\nbaked " + dir +
                             "/scenes/extra.json (1 value changed)\nbaked " + dir +
                             "/scenes/level.json (1 value changed)\n");
    EXPECT_EQ(Snapshot(dir), expected);

    // A second pass finds nothing to do.
    std::ostringstream again;
    EXPECT_EQ(BakeData(dir, again), 0);
    EXPECT_EQ(again.str(), "");
    EXPECT_EQ(Snapshot(dir), expected);
}

TEST_F(DataToolsTest, BakeWritesNoFileThatHasErrors) {
    const std::string dir = CopyOf(BadAssets());
    const auto before = Snapshot(dir);
    std::ostringstream out;
    // Counted separately from CheckData, which gives 7 for the same fixture; don't assume that the
    // two numbers match.
    EXPECT_EQ(BakeData(dir, out), 6);
    // Messages can carry the folder's path, which includes the test name, so neither may contain
    // the lower-case word searched for here.
    EXPECT_EQ(out.str().find("baked"), std::string::npos);
    EXPECT_EQ(Snapshot(dir), before);
}
