/*
 * Checks that parsing JSON files ahead of time on a worker changes nothing but who does the
 * parsing. Each test lists files for a JsonPrefetch, waits for the worker, then asks for parses by
 * key together with the text the caller holds. Values and messages must match a direct parse of
 * that text, and Served() tells how many requests were met from the worker's results. The last
 * test goes the same way through Assets and the scene reader.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/Assets.h"
#include "engine/data/JsonPrefetch.h"
#include "engine/data/JsonText.h"
#include "engine/data/SceneReader.h"
#include "tests/engine/platform/TempDir.h"

namespace engine {
namespace {

// Holds both results of a parse, so the direct and the prefetched way can be compared on messages
// as well as value.
struct Parsed {
    std::optional<Json> value;
    std::vector<std::string> messages;
};

// The yardstick: a plain parse of the same text under the same name. The messages are copied out
// after the parse has filled the sink.
Parsed Direct(const std::string& text, const std::string& name) {
    ErrorSink errors;
    Parsed p{ParseJson(text, name, errors), {}};
    p.messages = errors.Messages();
    return p;
}

// Same shape as Direct, but the request goes through the prefetch with a key to look up and the
// text to fall back on.
Parsed Through(JsonPrefetch& prefetch, const std::string& key, const std::string& text,
               const std::string& name) {
    ErrorSink errors;
    Parsed p{prefetch.Parse(key, text, name, errors), {}};
    p.messages = errors.Messages();
    return p;
}

// Whatever the worker did with a file, the caller sees what parsing the text it holds gives.
TEST(JsonPrefetch, HandsOutTheSameValueAndMessagesAsParsingTheTextOnce) {
    struct Case {
        const char* name;
        std::string onDisk;
        std::string asked;  // the text the caller read
        // Whether the worker's parse may be used, which holds when the text on disk equals the
        // text asked for. Bad JSON counts as served too, since its messages are handed over.
        bool served;
    };
    const std::vector<Case> cases = {
        {"a sound file", R"({"objects": [{"id": 1, "name": "A"}]})",
         R"({"objects": [{"id": 1, "name": "A"}]})", true},
        {"bad JSON", "{\"objects\": [\n  {\"id\": 1,,}\n]}", "{\"objects\": [\n  {\"id\": 1,,}\n]}", true},
        {"a key given twice", R"({"a": 1, "a": 2})", R"({"a": 1, "a": 2})", true},
        {"changed since the worker read it", R"({"v": 1})", R"({"v": 2})", false},
        {"changed into bad JSON", R"({"v": 1})", R"({"v": )", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        dir.Write("f.json", c.onDisk);
        JsonPrefetch prefetch({{"f.json", (dir / "f.json").string(), "data/f.json"}});
        // Without the wait, Served() would depend on how far the worker had got.
        prefetch.WaitForAll();
        const Parsed got = Through(prefetch, "f.json", c.asked, "data/f.json");
        const Parsed want = Direct(c.asked, "data/f.json");
        EXPECT_EQ(got.value, want.value);
        EXPECT_EQ(got.messages, want.messages);
        EXPECT_EQ(prefetch.Served(), c.served ? 1 : 0);
    }
}

TEST(JsonPrefetch, EachParseIsHandedOutOnceAndUnknownOrUnreadableFilesAreParsedByTheCaller) {
    test::TempDir dir;
    dir.Write("a.json", R"({"n": 1})");
    // The second entry names a file that was never written, so the worker has nothing to hand out
    // for it.
    JsonPrefetch prefetch({{"a.json", (dir / "a.json").string(), "a.json"},
                           {"gone.json", (dir / "gone.json").string(), "gone.json"}});
    prefetch.WaitForAll();
    EXPECT_EQ(Through(prefetch, "a.json", R"({"n": 1})", "a.json").value, Json::parse(R"({"n": 1})"));
    // Asked again (the value went out the first time): parsed from the text given.
    EXPECT_EQ(Through(prefetch, "a.json", R"({"n": 1})", "a.json").value, Json::parse(R"({"n": 1})"));
    EXPECT_EQ(Through(prefetch, "gone.json", R"({"n": 3})", "gone.json").value, Json::parse(R"({"n": 3})"));
    EXPECT_EQ(Through(prefetch, "other.json", R"([4])", "other.json").value, Json::parse("[4]"));
    // Four requests, one served: the repeat, the unreadable file and the unlisted key were all
    // parsed from the caller's text.
    EXPECT_EQ(prefetch.Served(), 1);
}

TEST(JsonPrefetch, AssetsLoadTemplatesAndScenesFromTheParsesMadeAhead) {
    test::TempDir dir;
    dir.Write("templates/box.json", R"({"objects": [{"id": 1, "name": "Box"}]})");
    dir.Write("scenes/main.json",
        R"({"objects": [{"id": 1, "name": "Holder"}, {"id": 2, "template": "templates/box.json", "parent": 1}]})");
    // The grammar is fine here; the fault is the key "name" given twice in one object.
    dir.Write("templates/broken.json", R"({"objects": [{"id": 1, "name": "B", "name": "C"}]})");
    Assets assets(dir.Path().string());
    assets.PrefetchDataFiles();
    // Waiting before the scene is read makes the count at the end exact.
    assets.Prefetch()->WaitForAll();
    Scene scene;
    ErrorSink errors;
    // Reading the scene also loads templates/box.json, which object 2 is an instance of.
    ASSERT_NE(ReadSceneFile(scene, "scenes/main.json", assets, errors), nullptr);
    EXPECT_TRUE(errors.Messages().empty());
    EXPECT_NE(scene.Find("Box"), nullptr);
    // A broken template is reported as it would be without the worker, naming its file.
    EXPECT_EQ(assets.Template("templates/broken.json", errors).file, nullptr);
    ASSERT_EQ(errors.Messages().size(), 1u);
    EXPECT_NE(errors.Messages()[0].find("broken.json"), std::string::npos) << errors.Messages()[0];
    EXPECT_NE(errors.Messages()[0].find("\"name\" appears twice"), std::string::npos) << errors.Messages()[0];
    ASSERT_NE(assets.Prefetch(), nullptr);
    // One each for the scene, the box template and the broken template.
    EXPECT_EQ(assets.Prefetch()->Served(), 3);
}

}  // namespace
}  // namespace engine
