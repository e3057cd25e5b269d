/*
 * Checks how project settings are read from JSON, looked up by name and made current. Several
 * tests start from Shipped(), which loads the real project.json, so an edit to that asset can fail
 * them without a code change. Others pass short JSON texts to Parse and compare the messages
 * gathered in an ErrorSink, where wording and order both count. The settings in effect belong to a
 * context, so the test that replaces them first opens a FreshContext; the comparison of Current()
 * with the shipped file relies on nothing having replaced them in its own context.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/data/ProjectSettings.h"
#include "tests/helpers/FreshContext.h"

using namespace engine;

namespace {

ProjectSettings Shipped() {
    // A fatal ASSERT cannot be used in a function that returns a value, so a failed load is
    // recorded with its messages and default-constructed settings are returned. The calling test
    // then carries on and may report further failures that stem from this one.
    ErrorSink errors;
    auto p = ProjectSettings::Load(SCOOTER_ASSETS "/project.json", errors);
    EXPECT_TRUE(p) << errors.Text();
    return p ? *p : ProjectSettings{};
}

}  // namespace

TEST(ProjectSettings, ShippedSettingsNameEveryTagLayerAndScene) {
    const ProjectSettings p = Shipped();
    for (const char* tag : {"Untagged", "MainCamera", "Player", "Ground", "JumpPad", "PersonHitbox",
                            "Obstacle", "Finish", "Nitro", "Gate", "Multiplier", "DroppedPeopleContainer"})
        EXPECT_TRUE(p.HasTag(tag)) << tag;
    EXPECT_FALSE(p.HasTag("untagged"));  // exact comparison
    // Index 0 is a real layer and -1 means unknown, so the test is for 0 or more rather than for a
    // true value.
    for (const char* layer : {"Default", "UI", "Rig", "NonCollidableRig", "Ground", "Scooter", "Person",
                              "Trigger", "Obstacle", "Props"})
        EXPECT_GE(p.LayerIndex(layer), 0) << layer;
    EXPECT_EQ(p.LayerIndex("Default"), 0);
    EXPECT_EQ(p.LayerName(p.LayerIndex("Rig")), "Rig");
    EXPECT_EQ(p.LayerIndex("Water"), -1);
    // An index without a name gives empty text, so callers need not check whether a slot is in use
    // before asking.
    EXPECT_EQ(p.LayerName(31), "");
    EXPECT_FLOAT_EQ(p.physicsStep, 0.02f);
    EXPECT_FLOAT_EQ(p.gravity.y, -9.81f);
    // The limit is optional and is dereferenced below, so its absence has to end the test here.
    ASSERT_TRUE(p.fallLimit);
    // Below every level's deepest gap.
    EXPECT_LT(*p.fallLimit, -10.0f);
    EXPECT_EQ(p.bootScene, "Boot");
    EXPECT_EQ(p.SceneFile("Boot"), "scenes/boot.json");
    EXPECT_EQ(p.SceneFile("Game"), "scenes/game.json");
    EXPECT_FALSE(p.SceneFile("Nope"));
}

// The window opens on the colour the loading screen is drawn on, so its first frame does not flash.
TEST(ProjectSettings, BootColourIsTheLoadingScreensBackground) {
    const ProjectSettings p = Shipped();
    const std::ifstream file(SCOOTER_ASSETS "/" + *p.SceneFile(p.bootScene));
    std::stringstream text;
    text << file.rdbuf();
    const nlohmann::json scene = nlohmann::json::parse(text.str());
    // Stays empty if no object named Background has an Image component, which the size check below
    // then catches before any digits are cut out.
    std::string background;
    for (const auto& object : scene["objects"])
        if (object.value("name", "") == "Background")
            for (const auto& component : object["components"])
                if (component.value("type", "") == "Image") background = component.value("_color", "");
    // Seven characters are the # and six digits. A colour with alpha would have nine and is
    // refused here, because the comparison below assumes an alpha of 1.
    ASSERT_EQ(background.size(), 7u) << "the loading screen's background is an opaque #rrggbb";
    // Channel i starts at character 1 + 2 * i, after the #. For "#336699", channel(1) takes "66"
    // from position 3, which is 102 in base 16, and 102 / 255 gives 0.4.
    const auto channel = [&](int i) {
        return std::stoi(background.substr(1 + 2 * i, 2), nullptr, 16) / 255.0f;
    };
    EXPECT_EQ(p.bootColor, (Color{channel(0), channel(1), channel(2), 1.0f}));

    // The colour may be left out of the file. Parsing still succeeds, and an alpha of 0 is how the
    // rest of the program can tell that none was given.
    ErrorSink errors;
    const auto without = ProjectSettings::Parse(
        R"({"boot": "B", "layers": ["Default"], "physicsStep": 0.02, "scenes": {"B": "b.json"}, "tags": ["Untagged"]})",
        "p.json", errors);
    ASSERT_TRUE(without) << errors.Text();
    EXPECT_EQ(without->bootColor.a, 0.0f) << "no colour given: no early frame";
}

TEST(ProjectSettings, CollisionMatrixIsSymmetricAndKeepsFlownRidersOffEverythingButTheWorld) {
    const ProjectSettings p = Shipped();
    // Runs over all layer slots, not just the named ones, so a pair set in one direction only
    // shows up wherever it lies in the matrix.
    for (int a = 0; a < ProjectSettings::kLayerCount; ++a)
        for (int b = 0; b < ProjectSettings::kLayerCount; ++b)
            EXPECT_EQ(p.CollidesWith(a, b), p.CollidesWith(b, a)) << a << " " << b;
    // LayerIndex gives -1 for an unknown name, and a pair with -1 can count as not colliding. An
    // EXPECT_FALSE below therefore proves something only while both its names are listed in the
    // project file.
    auto collides = [&](const char* a, const char* b) {
        return p.CollidesWith(p.LayerIndex(a), p.LayerIndex(b));
    };
    EXPECT_FALSE(collides("UI", "Default"));
    EXPECT_FALSE(collides("UI", "UI"));
    EXPECT_FALSE(collides("Rig", "Rig"));
    EXPECT_FALSE(collides("Rig", "Scooter"));
    EXPECT_TRUE(collides("Rig", "Ground"));
    EXPECT_TRUE(collides("Rig", "Obstacle"));
    EXPECT_TRUE(collides("NonCollidableRig", "Ground"));
    EXPECT_TRUE(collides("NonCollidableRig", "Default"));
    EXPECT_FALSE(collides("NonCollidableRig", "Scooter"));
    EXPECT_FALSE(collides("NonCollidableRig", "Person"));
    EXPECT_TRUE(collides("Scooter", "Person"));
    EXPECT_TRUE(collides("Scooter", "Trigger"));
    EXPECT_FALSE(p.CollidesWith(-1, 0));
    // An empty mask means the layer touches nothing, itself included.
    EXPECT_EQ(p.CollisionMask(p.LayerIndex("UI")), 0u);
    // Bit n of a mask stands for layer n. If Ground had index 4, the two names would give 1 + 16 =
    // 17.
    EXPECT_EQ(p.LayerMask({"Default", "Ground"}), (1u << 0) | (1u << p.LayerIndex("Ground")));
}

TEST(ProjectSettings, BuiltInDefaultsMatchTheShippedFile) {
    // Code that runs before the settings are loaded (and tests that build scenes in code) sees the same
    // names.
    const ProjectSettings shipped = Shipped();
    // Read without loading anything first, so these values come from the code. A change to one of
    // the settings compared below must be made both there and in project.json.
    const ProjectSettings& current = ProjectSettings::Current();
    EXPECT_EQ(current.tags, shipped.tags);
    EXPECT_EQ(current.layers, shipped.layers);
    EXPECT_EQ(current.collisionMasks, shipped.collisionMasks);
    EXPECT_EQ(current.physicsStep, shipped.physicsStep);
    EXPECT_EQ(current.gravity, shipped.gravity);
    EXPECT_EQ(current.fallLimit, shipped.fallLimit);
    EXPECT_EQ(current.scenes, shipped.scenes);
    EXPECT_EQ(current.bootScene, shipped.bootScene);
}

TEST(ProjectSettings, SetCurrentReplacesTheSettingsInEffectInItsContextOnly) {
    test::FreshContext fresh;
    ProjectSettings changed = ProjectSettings::Defaults();
    // The position in the list is the layer's index, which is why the lookup below expects 12.
    changed.layers[12] = "Water";
    ProjectSettings::SetCurrent(changed);
    EXPECT_EQ(ProjectSettings::Current().LayerIndex("Water"), 12);
    {
        // The inner context lives only to the end of this block. After it the outer one is in
        // effect again, with its changed settings intact.
        test::FreshContext other;
        EXPECT_EQ(ProjectSettings::Current().LayerIndex("Water"), -1) << "a fresh context has the defaults";
    }
    EXPECT_EQ(ProjectSettings::Current().LayerIndex("Water"), 12);
}

TEST(ProjectSettings, BadSettingsAreReportedOneMessageEach) {
    // Has no braces, so a case can append one more setting and close the object itself.
    const std::string base =
        R"("boot": "B", "layers": ["Default", "Rig"], "physicsStep": 0.02, "scenes": {"B": "b.json"}, "tags": ["Untagged"])";
    struct Case {
        std::string content;
        std::vector<std::string> messages;
    };
    // One mistake can rightly cause a second message: a scene whose file is the number 3 is not
    // accepted, so boot then names a scene that does not exist. A setting that is missing
    // altogether gets just "missing", without complaints about its contents. In the syntax error,
    // column 10 is the closing brace, counted from 1.
    const Case cases[] = {
        {"{" + base + ", \"gravity\": [0, -9]}", {"p.json: gravity: expected [x, y, z], got [0,-9]"}},
        {"{" + base + ", \"ignoreCollisions\": [[\"Rig\", \"Water\"]]}",
         {"p.json: ignoreCollisions[0]: unknown layer \"Water\""}},
        {"{" + base + ", \"ignoreCollisions\": [[\"Rig\"]]}",
         {"p.json: ignoreCollisions[0]: expected [layer, layer], got [\"Rig\"]"}},
        {"{" + base + ", \"frameRate\": 60}", {"p.json: frameRate: unknown setting"}},
        {"{" + base + ", \"fallLimit\": \"deep\"}", {"p.json: fallLimit: expected a height, got \"deep\""}},
        {"{" + base + ", \"bootColor\": \"blue\"}",
         {"p.json: bootColor: bad colour \"blue\" (expected #rrggbb or #rrggbbaa)"}},
        {R"({"boot": "B", "layers": ["Default", "Rig", "Rig"], "physicsStep": 0.02, "scenes": {"B": "b.json"}, "tags": ["Untagged"]})",
         {"p.json: layers[2]: layer \"Rig\" is listed twice"}},
        {R"({"boot": "B", "layers": ["Default"], "physicsStep": 0, "scenes": {"B": "b.json"}, "tags": ["Untagged"]})",
         {"p.json: physicsStep: expected seconds in (0, 1], got 0"}},
        {R"({"boot": "C", "layers": ["Default"], "physicsStep": 0.02, "scenes": {"B": "b.json"}, "tags": ["Untagged"]})",
         {"p.json: boot: no scene named \"C\" in scenes"}},
        {R"({"boot": "B", "layers": ["Default"], "physicsStep": 0.02, "scenes": {"B": "b.json"}, "tags": ["Player", "Player"]})",
         {"p.json: tags[1]: tag \"Player\" is listed twice",
          "p.json: tags: \"Untagged\" must be listed (objects without a tag carry it)"}},
        {R"({"boot": "B", "layers": [], "physicsStep": 0.02, "scenes": {"B": 3}, "tags": ["Untagged"]})",
         {"p.json: scenes.B: expected a file name, got 3", "p.json: layers: layer 0 needs a name",
          "p.json: boot: no scene named \"B\" in scenes"}},
        {R"({"boot": "B"})",
         {"p.json: tags: missing", "p.json: layers: missing", "p.json: physicsStep: missing",
          "p.json: scenes: missing", "p.json: boot: no scene named \"B\" in scenes"}},
        {"[1]", {"p.json: expected an object of settings, got [1]"}},
        {"{" + base + ", \"ignoreCollisions\": [[\"Rig\", 1], [\"Moon\", \"*\"]]}",
         {"p.json: ignoreCollisions[0]: expected [layer, layer], got [\"Rig\",1]",
          "p.json: ignoreCollisions[1]: unknown layer \"Moon\""}},
        {"{\"boot\": }",
         {"p.json: line 1, column 10: syntax error while parsing value - unexpected '}'; expected "
          "'[', '{', or a literal"}},
    };
    for (const Case& c : cases) {
        // A new sink for each case, since messages left from an earlier one would break the exact
        // comparison.
        ErrorSink errors;
        EXPECT_FALSE(ProjectSettings::Parse(c.content, "p.json", errors)) << c.content;
        EXPECT_EQ(errors.Messages(), c.messages) << c.content;
    }
    std::string layers;
    // Builds "L0" to "L32", which is 33 distinct names and so one more than allowed. Being
    // distinct, they cannot set off the message about a layer listed twice.
    for (int i = 0; i < 33; ++i)
        layers += (i ? ", \"L" : "\"L") + std::to_string(i) + "\"";
    ErrorSink errors;
    EXPECT_FALSE(ProjectSettings::Parse(
        R"({"boot": "B", "layers": [)" + layers +
            R"(], "physicsStep": 0.02, "scenes": {"B": "b.json"}, "tags": ["Untagged"]})",
        "p.json", errors));
    ASSERT_EQ(errors.Count(), 2u);
    // Searching backwards from position 0 can match only at the start, so this pins the beginning
    // of the message and leaves the rest of it free.
    EXPECT_EQ(errors.Messages()[0].rfind("p.json: layers: expected a list of at most 32 names", 0), 0u);
    // The base text must be valid on its own. Otherwise the cases built on it could fail for a
    // reason other than the setting they add.
    ErrorSink none;
    const auto ok = ProjectSettings::Parse("{" + base + "}", "p.json", none);
    ASSERT_TRUE(ok) << none.Text();
    EXPECT_FALSE(ok->fallLimit);  // off unless set
    EXPECT_EQ(ok->LayerIndex("Rig"), 1);
    // Layers collide unless ignoreCollisions says otherwise, and the base text has no such list.
    EXPECT_TRUE(ok->CollidesWith(0, 1));
}
