/*
 * Tests reading scene and template files into live objects. A text goes through ReadSceneFile or
 * ReadSceneText with an Assets that supplies templates and other files, and comes out as a
 * LoadedFile or as messages in an ErrorSink. The tests cover field values, nested template
 * instances with overrides, references within and across files, the order of creation calls, and
 * failure. A failed load must name each mistake and leave the scene as it was. Templates live in a
 * store scene of their own and are never born.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/data/Assets.h"
#include "engine/data/JsonText.h"
#include "engine/data/SceneReader.h"
#include "tests/engine/data/DataTestTypes.h"

using namespace engine;
using namespace datatest;

namespace {

// Falls back to the defaults on failure, because the result initialises a fixture member, where an
// ASSERT cannot be used.
ProjectSettings FixtureProject() {
    ErrorSink errors;
    auto p = ProjectSettings::Load(GoodAssets() + "/project.json", errors);
    EXPECT_TRUE(p) << errors.Text();
    return p ? *p : ProjectSettings::Defaults();
}

// The name may be a path such as "Driver/Hat", looked up from this object's node. Gives null when
// nothing matches, so callers check before they use it.
SceneObject* Child(SceneObject& o, const std::string& name) {
    Node* n = o.GetNode().Find(name);
    return n ? &n->Owner() : nullptr;
}

// Each test gets a fresh scene, error sink and asset store, while type registration and the
// creation log are shared by the whole process.
class SceneReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTypes();
        CreationLog().clear();
    }
    // Returns null on failure after printing the messages. Callers wrap it in ASSERT_TRUE, which a
    // helper with a return value can't use itself.
    std::shared_ptr<LoadedFile> LoadLevel() {
        auto file = ReadSceneFile(scene, "scenes/level.json", assets, errors);
        EXPECT_TRUE(file) << errors.Text();
        return file;
    }
    // Messages with the fixture folder left out, so tables read as the files do.
    std::vector<std::string> Messages() const {
        std::vector<std::string> out;
        // Works on copies, so the sink keeps the full paths for tests that look at them.
        for (std::string m : errors.Messages()) {
            const std::string dir = assets.Dir() + "/";
            // Takes out every occurrence, since a message can name more than one file. For example
            // "<dir>/templates/nope.json: file not found" becomes "templates/nope.json: file not
            // found".
            for (size_t at; (at = m.find(dir)) != std::string::npos;)
                m.erase(at, dir.size());
            out.push_back(m);
        }
        return out;
    }

    // Declared before the scene and so destroyed after it: objects in the scene can hold
    // references into the template store that lives here.
    Assets assets{GoodAssets(), FixtureProject()};
    Scene scene;
    ErrorSink errors;
};

}  // namespace

TEST_F(SceneReaderTest, EveryKindOfFieldIsReadFromTheFile) {
    auto file = LoadLevel();
    ASSERT_TRUE(file);
    // Tests for "Watcher" first, so a missing parent fails the ASSERT below instead of being
    // dereferenced.
    SceneObject* everything = scene.Find("Watcher") ? Child(*scene.Find("Watcher"), "Everything") : nullptr;
    ASSERT_TRUE(everything);
    EXPECT_EQ(everything->Tag(), "Gate");
    EXPECT_EQ(everything->Layer(), 9);
    const Node& n = everything->GetNode();
    EXPECT_EQ(n.LocalPosition(), Vec3(1, 2, 3));
    EXPECT_EQ(n.LocalScale(), Vec3(1, 2, 1));
    // Angles are compared with a tolerance of 0.001, not exactly, as rotation arithmetic leaves
    // small rounding errors.
    EXPECT_NEAR(n.LocalEulerAngles().x, 10, 1e-3);
    EXPECT_NEAR(n.LocalEulerAngles().y, 20, 1e-3);
    EXPECT_NEAR(n.LocalEulerAngles().z, 30, 1e-3);
    EXPECT_EQ(scene.Find("Spawner")->GetNode().LocalScale(), Vec3(2));

    auto* a = everything->GetComponent<AllKinds>();
    ASSERT_TRUE(a);
    // The component is disabled in the file, yet all its fields are still read.
    EXPECT_FALSE(a->Enabled());
    EXPECT_TRUE(a->_flag);
    EXPECT_EQ(a->_count, -12);
    EXPECT_FLOAT_EQ(a->_ratio, 0.125f);
    EXPECT_EQ(a->_label, "ünïcode \"quoted\"");
    EXPECT_EQ(a->_mood, Mood::Sleepy);
    EXPECT_EQ(a->_size, Vec2(3, 4));
    EXPECT_EQ(a->_offset, Vec3(0.25f, -1, 3.5f));
    EXPECT_NEAR(QuatToEuler(a->_turn).y, 45, 1e-3);
    // A colour byte is divided by 255, so 128 gives about 0.502 and an alpha of 64 about 0.251.
    EXPECT_NEAR(a->_tint.g, 128 / 255.0f, 1e-6);
    EXPECT_NEAR(a->_tint.a, 64 / 255.0f, 1e-6);
    EXPECT_EQ(a->_home.at, Vec3(0, 0, 9));
    EXPECT_FLOAT_EQ(a->_home.wait, 2);
    // WasSet() tells a reference the file never gave from one that was given.
    EXPECT_FALSE(a->_home.look.WasSet());
    // An ASSERT, because the elements are indexed below.
    ASSERT_EQ(a->_route.size(), 2u);
    EXPECT_EQ(a->_route[0].look.Get(), &everything->GetNode());
    // The outer parentheses are needed: without them the preprocessor would split the macro's
    // arguments at the commas inside the map.
    EXPECT_EQ((std::map<std::string, float>{{"a", 1}, {"b", 0.5f}}), a->_weights);
    EXPECT_EQ(a->_anchor.Get(), &scene.Find("World")->GetNode());
    // The target is the parent of the object that refers to it, so references may point up the
    // tree as well as down.
    EXPECT_EQ(a->_buddy.Get(), scene.Find("Watcher"));
    ASSERT_TRUE(a->_sprite);
    EXPECT_EQ(a->_sprite->text, "dot");
    // A reference to an instance names its root; the root's first Mover is the one meant.
    SceneObject* busA = Child(*scene.Find("World"), "Bus A");
    ASSERT_TRUE(busA);
    EXPECT_EQ(a->_mover.Get(), busA->GetComponent<Mover>());
    // A route point can look at an object three files deep: level -> bus -> person -> hat.
    EXPECT_EQ(a->_route[1].look.Get(), &Child(*busA, "Driver/Blue Hat")->GetNode());
}

// The chain is level, bus, person. Each file may override what the one below it set, and the
// outermost value wins. Bus A is overridden by the level in places where Bus B is not, so
// comparing the two also shows that an override stays within its own instance.
TEST_F(SceneReaderTest, TemplateInstancesNestTwoDeepWithOverridesAtEachLevel) {
    ASSERT_TRUE(LoadLevel());
    SceneObject* world = scene.Find("World");
    SceneObject* busA = Child(*world, "Bus A");
    SceneObject* busB = Child(*world, "Bus B");
    ASSERT_TRUE(busA && busB);
    // The instance's own pose, name and active flag replace the template root's.
    EXPECT_EQ(busA->GetNode().LocalPosition(), Vec3(0, 0, 5));
    // ActiveSelf() is the object's own flag, so this doesn't depend on whether its parents are
    // active.
    EXPECT_FALSE(busB->ActiveSelf());
    EXPECT_NEAR(busB->GetNode().LocalEulerAngles().y, 90, 1e-3);
    // Level overrides the bus root's Mover; Bus B keeps the template's value.
    EXPECT_FLOAT_EQ(busA->GetComponents<Mover>()[0]->_speed, 9.5f);
    // Both buses come from one template; had the level's 9.5 been written into the template
    // itself, this bus would show it too.
    EXPECT_FLOAT_EQ(busB->GetComponents<Mover>()[0]->_speed, 8.0f);

    // The bus template renamed the person root and relabelled its hat; the level renamed Bus A's hat and
    // changed its count on top. Bus B has the bus template's values only.
    SceneObject* hatA = Child(*busA, "Driver/Blue Hat");
    // Still named "Hat", because only Bus A's copy was renamed.
    SceneObject* hatB = Child(*busB, "Driver/Hat");
    ASSERT_TRUE(hatA && hatB);
    EXPECT_EQ(hatA->GetComponent<AllKinds>()->_label, "driver hat");
    EXPECT_EQ(hatA->GetComponent<AllKinds>()->_count, 7);
    // The level raised the base to 5 on this hat alone; the other keeps the person template's 3.
    EXPECT_EQ(hatA->GetComponent<Doubler>()->_base, 5);
    EXPECT_EQ(hatB->GetComponent<AllKinds>()->_label, "driver hat");
    EXPECT_EQ(hatB->GetComponent<AllKinds>()->_count, 3);
    EXPECT_EQ(hatB->GetComponent<Doubler>()->_base, 3);
    // Tag and layer come from the person template.
    EXPECT_EQ(Child(*busA, "Driver")->Tag(), "Player");
    // The value is a layer index; the file names the layer and the project settings turn the name
    // into a number.
    EXPECT_EQ(Child(*busA, "Driver")->Layer(), 6);
}

// Two kinds of reference are told apart here. A reference by id is moved along with its copy, so
// each instance points at its own objects. A reference to a template is not copied with the
// instance; it points at the one stored root.
TEST_F(SceneReaderTest, ReferencesPointIntoTheirOwnInstanceAndTemplatesIntoTheStore) {
    ASSERT_TRUE(LoadLevel());
    SceneObject* busA = Child(*scene.Find("World"), "Bus A");
    SceneObject* busB = Child(*scene.Find("World"), "Bus B");
    SceneObject* driverA = Child(*busA, "Driver");
    SceneObject* hatA = Child(*busA, "Driver/Blue Hat");
    SceneObject* hatB = Child(*busB, "Driver/Hat");

    // Inside the copy: the hat's references name its own person, never the template's or the other bus's.
    auto* hat = hatA->GetComponent<AllKinds>();
    EXPECT_EQ(hat->_anchor.Get(), &driverA->GetNode());
    EXPECT_EQ(hat->_mover.Get(), driverA->GetComponent<Mover>());
    // A method binding's target is a reference like the others and has to land on the copy's own
    // component.
    EXPECT_EQ(hat->_onHit.target.Get(), hat);
    EXPECT_EQ(hat->_route[0].look.Get(), &driverA->GetNode());
    EXPECT_EQ(driverA->GetComponent<Mover>()->_next.Get(), driverA->GetComponent<Mover>());
    // The same field in the other bus leads to that bus's driver, which shows that the two copies
    // share nothing here.
    EXPECT_EQ(hatB->GetComponent<AllKinds>()->_mover.Get(), Child(*busB, "Driver")->GetComponent<Mover>());
    // The bus file refers into its nested person by a path of ids.
    auto* rail = Child(*busA, "Rail")->GetComponent<AllKinds>();
    EXPECT_EQ(rail->_mover.Get(), driverA->GetComponent<Mover>());
    EXPECT_EQ(rail->_anchor.Get(), &hatA->GetNode());

    // The level file refers three levels deep and binds a method on an object inside an instance.
    auto* watcher = scene.Find("Watcher")->GetComponent<AllKinds>();
    EXPECT_EQ(watcher->_mover.Get(), driverA->GetComponent<Mover>());
    EXPECT_EQ(watcher->_buddy.Get(), busB);
    // Invoke() answers whether a method was called. The effect is read on the rail, an object
    // inside Bus A, so the binding must have crossed from the level file into the instance.
    EXPECT_TRUE(watcher->_onHit.Invoke());
    EXPECT_EQ(rail->lastCount, 5);

    // Template references point at the template's root in the store, which never runs.
    auto* spawner = scene.Find("Spawner")->GetComponent<Spawner>();
    ASSERT_TRUE(spawner->_prefab);
    // Compares the addresses of the two scenes, which shows that the prefab lives in the store and
    // not in the scene under test.
    EXPECT_EQ(&spawner->_prefab->Owner().GetScene(), &assets.TemplateStore());
    EXPECT_EQ(spawner->_prefab->Owner().Name(), "Person");
    // Being born would start the template's components, and a template is there only to be copied.
    EXPECT_FALSE(spawner->_prefab->Owner().Born());
    auto* busPrefab = busA->GetComponent<Spawner>()->_prefab.Get();
    ASSERT_TRUE(busPrefab);
    // This reference stands in the bus template and was copied into Bus A, yet it still leads to
    // the store.
    EXPECT_EQ(&busPrefab->GetScene(), &assets.TemplateStore());
    EXPECT_FLOAT_EQ(busPrefab->_speed, 4);
}

TEST_F(SceneReaderTest, CreationCallsComeInFileOrderOnlyOnceTheFileLoaded) {
    ASSERT_TRUE(LoadLevel());
    // Bus B is inactive: its components are made but not created.
    EXPECT_EQ(CreationLog(),
              (std::vector<std::string>{"Mover:Bus A", "Mover:Driver", "AllKinds:Blue Hat", "AllKinds:Rail",
                                        "AllKinds:Watcher", "AllKinds:Everything"}));
    // Loading the level has loaded its templates as well; none of their objects may have been born
    // by that.
    for (const LoadedFile* t : assets.Templates())
        for (SceneObject* o : t->Objects())
            EXPECT_FALSE(o->Born()) << t->path;
}

// Covers a binding read from the shared level file and one written out here. Each is invoked by
// hand and the effect read from the target's last recorded argument.
TEST_F(SceneReaderTest, MethodBindingsCallTheNamedMethodWithTheirArgument) {
    ASSERT_TRUE(LoadLevel());
    auto* everything = Child(*scene.Find("Watcher"), "Everything")->GetComponent<AllKinds>();
    EXPECT_TRUE(everything->_onHit.Invoke());
    // The binding sits on "Everything" but acts on "Watcher", so the result is read from the other
    // object.
    EXPECT_FLOAT_EQ(scene.Find("Watcher")->GetComponent<AllKinds>()->lastBoost, 0.5f);

    // A whole number is a fine float argument.
    auto file =
        ReadSceneText(scene, R"({"objects": [{"id": 1, "name": "B", "components": [{"type": "DataTestAll",
        "_onHit": {"target": {"ref": 1, "component": "DataTestAll"}, "method": "Boost", "arg": 2}}]}]})",
                      "int.json", assets, errors);
    ASSERT_TRUE(file) << errors.Text();
    // The object's binding targets its own component, so the same pointer serves for the call and
    // the result.
    auto* b = file->Objects()[0]->GetComponent<AllKinds>();
    EXPECT_TRUE(b->_onHit.Invoke());
    EXPECT_FLOAT_EQ(b->lastBoost, 2.0f);
}

// A reference to a template makes no copy, so ping can name pong while pong names ping without
// endless nesting. Naming itself is refused, for the reason the expected message gives.
TEST_F(SceneReaderTest, TemplatesMayReferToEachOtherButNotToThemselves) {
    const TemplateLookup ping = assets.Template("templates/ping.json", errors);
    ASSERT_TRUE(ping.file) << errors.Text();
    const TemplateLookup pong = assets.Template("templates/pong.json", errors);
    ASSERT_TRUE(pong.file) << errors.Text();
    SceneObject* pingRoot = ping.file->root.Get();
    SceneObject* pongRoot = pong.file->root.Get();
    // Both directions are compared by address, so neither side was loaded a second time or left
    // unset on the way round the circle.
    EXPECT_EQ(pingRoot->GetComponent<Spawner>()->_prefab.Get(), pongRoot->GetComponent<Mover>());
    EXPECT_EQ(pongRoot->GetComponent<Spawner>()->_prefab.Get(), pingRoot->GetComponent<Mover>());

    // Sets by hand the options for reading a template: it goes into the store and nothing is born.
    ReadOptions asTemplate;
    asTemplate.isTemplate = true;
    asTemplate.birth = false;
    // The name passed in equals the path that _prefab refers to, and that match makes the
    // reference one to itself. The DataTestMover is there so that the prefab's component type is
    // not what fails.
    EXPECT_FALSE(ReadSceneText(assets.TemplateStore(),
                               R"({"objects": [{"id": 1, "name": "Self", "components": [
        {"type": "DataTestSpawner", "_prefab": {"template": "templates/self.json"}}, {"type": "DataTestMover"}]}]})",
                               "templates/self.json", assets, errors, asTemplate));
    EXPECT_EQ(Messages(),
              std::vector<std::string>{
                  "templates/self.json: object 1 \"Self\": component DataTestSpawner: field _prefab: a "
                  "template cannot refer to itself as a template (its copies would refer to themselves)"});
}

// A path starts with an id in this file, and each further id is looked up in the template of the
// instance before it. [1, 2, 2] is thus the bus, the person inside it, then object 2 of the person
// file, the hat.
TEST_F(SceneReaderTest, PathsOfIdsReachIntoNestedInstances) {
    // [1, 2] is the person instance inside the bus; [1, 2, 1] is that person's root by its own id: the same.
    auto file = ReadSceneText(scene, R"({"objects": [{"id": 1, "template": "templates/bus.json"},
        {"id": 2, "name": "W", "parent": [1, 2, 2], "components": [{"type": "DataTestAll",
          "_buddy": {"ref": [1, 2]}, "_anchor": {"ref": [1, 2, 1]}}]}]})",
                              "paths.json", assets, errors);
    ASSERT_TRUE(file) << errors.Text();
    // Objects() lists the file's own entries in file order. The objects inside the bus are not
    // among them, so index 1 is "W".
    SceneObject* bus = file->Objects()[0];
    SceneObject* driver = &bus->GetNode().Find("Driver")->Owner();
    auto* w = file->Objects()[1]->GetComponent<AllKinds>();
    EXPECT_EQ(w->_buddy.Get(), driver);
    EXPECT_EQ(w->_anchor.Get(), &driver->GetNode());
    // A parent can be an object inside an instance too.
    EXPECT_EQ(file->Objects()[1]->Parent(), &bus->GetNode().Find("Driver/Hat")->Owner());
}

// Puts the mistake in the last object of the file, so a great deal has been made by the time it is
// found and all of it has to be undone.
TEST_F(SceneReaderTest, FailedLoadLeavesTheSceneAsItWas) {
    scene.CreateObject("Existing");
    // Templates stay in the store even when the load that asked for them fails. Loading them now
    // keeps them out of the difference in LiveCount() measured below.
    ASSERT_TRUE(assets.Template("templates/bus.json", errors).file);
    const size_t objects = scene.ObjectCount();
    // The scene's own count would miss an object that was taken out of the scene but never
    // destroyed; the live count catches it.
    const size_t live = Object::LiveCount();
    // The level's objects and instances are all made before the last object's error is found.
    std::string text = *ReadTextFile(GoodAssets() + "/scenes/level.json");
    // The pattern must match the fixture's text exactly; a tag that the project doesn't list is
    // then slipped in after it.
    const std::string last = "\"name\": \"Spawner\",";
    text.replace(text.find(last), last.size(), last + " \"tag\": \"Nope\",");
    // The text carries the level's real name, so messages read as if the file itself were wrong.
    EXPECT_FALSE(ReadSceneText(scene, text, "scenes/level.json", assets, errors));
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"scenes/level.json: object 6 \"Spawner\": unknown tag \"Nope\""});
    EXPECT_EQ(scene.ObjectCount(), objects);
    EXPECT_EQ(Object::LiveCount(), live);
    EXPECT_TRUE(CreationLog().empty());
    // Runs a frame to show that no creation call was left waiting for one.
    scene.Frame(0.02f);
    EXPECT_TRUE(CreationLog().empty());
}

namespace {

// One row of the table: a label printed when the row fails, the text to read, and every message
// expected, in order.
struct Malformed {
    const char* what;
    std::string content;
    std::vector<std::string> messages;
};

// One object with an AllKinds component whose extra fields are `fields`.
std::string WithFields(const std::string& fields) {
    // The object has id 12 so that messages and references can name it. The second object, "B",
    // has no components, which gives references something that exists but lacks the type they
    // want.
    return R"({"objects": [{"id": 12, "name": "StartButton", "components": [{"type": "DataTestAll", )" +
           fields + "}]}, {\"id\": 2, \"name\": \"B\"}]}";
}
// The common start of each message about a field of that object; a row adds the field's path and
// the complaint.
const std::string kPrefix = "bad.json: object 12 \"StartButton\": component DataTestAll: field ";

}  // namespace

// A number too large for a double is not a parse error to the JSON library but an out-of-range one, which
// once went past the loader's handler and ended the game.
TEST_F(SceneReaderTest, NumberBeyondADoubleIsOneMessageWithItsLine) {
    const auto text = ReadTextFile(std::string(SCOOTER_TEST_DATA) + "/scenes/number_beyond_double.json");
    ASSERT_TRUE(text);
    // Scenes and templates are both tried, and both must give the same single message.
    for (const bool isTemplate : {false, true}) {
        // The sink keeps its messages between reads, so without this the second round would show
        // two.
        errors.Clear();
        ReadOptions options;
        options.isTemplate = isTemplate;
        // The failure has to come back as null with a message; an exception leaving the reader
        // would fail the test.
        EXPECT_EQ(ReadSceneText(scene, *text, "big.json", assets, errors, options), nullptr);
        EXPECT_EQ(Messages(),
                  std::vector<std::string>{"big.json: line 3, column 45: number overflow parsing '1e400'"});
        EXPECT_EQ(scene.ObjectCount(), 0u);
    }
}

// Rows go from the text itself through objects, components and single fields to references,
// assets, templates and overrides. To add a check to the reader, add a row with the exact message
// it gives.
TEST_F(SceneReaderTest, MalformedFilesGiveOneMessageNamingFileObjectComponentAndField) {
    const Malformed cases[] = {
        {"invalid JSON",
         "{\n  \"objects\": [\n    {\"id\": 1 \"name\": \"A\"}\n  ]\n}",
         {"bad.json: line 3, column 19: syntax error while parsing object - unexpected string literal; "
          "expected '}'"}},
        {"truncated",
         "{\"objects\": [",
         {"bad.json: line 1, column 14: syntax error while parsing value - "
          "unexpected end of input; expected '[', '{', or a literal"}},
        {"key twice",
         R"({"objects": [{"id": 1, "name": "A", "name": "B"}]})",
         {"bad.json: key \"name\" appears twice in one object"}},
        {"not a scene", "[]", {"bad.json: expected {\"objects\": [...]}, got []"}},
        {"unknown top-level key", R"({"objects": [], "extra": 1})", {"bad.json: unknown key \"extra\""}},
        {"object not an object", R"({"objects": [3]})", {"bad.json: objects[0]: expected an object, got 3"}},
        {"missing id", R"({"objects": [{"name": "A"}]})", {"bad.json: objects[0] \"A\": missing id"}},
        {"id zero",
         R"({"objects": [{"id": 0}]})",
         {"bad.json: objects[0]: id must be a whole number from 1, got 0"}},
        {"id not whole",
         R"({"objects": [{"id": 1.5}]})",
         {"bad.json: objects[0]: id must be a whole number from 1, got 1.5"}},
        {"duplicate id",
         R"({"objects": [{"id": 3, "name": "A"}, {"id": 3, "name": "B"}]})",
         {"bad.json: object 3 \"B\": duplicate id 3 (also object 3 \"A\")"}},
        {"unknown object key",
         R"({"objects": [{"id": 1, "name": "A", "colour": 1}]})",
         {"bad.json: object 1 \"A\": unknown key \"colour\""}},
        {"unknown tag",
         R"({"objects": [{"id": 1, "name": "A", "tag": "Gates"}]})",
         {"bad.json: object 1 \"A\": unknown tag \"Gates\""}},
        {"unknown layer",
         R"({"objects": [{"id": 1, "name": "A", "layer": "Water"}]})",
         {"bad.json: object 1 \"A\": unknown layer \"Water\""}},
        {"bad position",
         R"({"objects": [{"id": 1, "name": "A", "position": [1, 2]}]})",
         {"bad.json: object 1 \"A\": position: expected [x, y, z], got [1,2]"}},
        {"bad active",
         R"({"objects": [{"id": 1, "name": "A", "active": 1}]})",
         {"bad.json: object 1 \"A\": active: expected true or false, got 1"}},
        {"missing parent",
         R"({"objects": [{"id": 1, "name": "A", "parent": 9}]})",
         {"bad.json: object 1 \"A\": parent 9 does not exist"}},
        {"parent cycle",
         R"({"objects": [{"id": 1, "name": "A", "parent": 2}, {"id": 2, "name": "B", "parent": 1}]})",
         {"bad.json: object 2 \"B\": parent 1 makes a cycle"}},
        {"own parent",
         R"({"objects": [{"id": 1, "name": "A", "parent": 1}]})",
         {"bad.json: object 1 \"A\": parent 1 makes a cycle"}},
        {"unknown component type",
         R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "Jetpack"}]}]})",
         {"bad.json: object 1 \"A\": unknown component type \"Jetpack\""}},
        {"component without type",
         R"({"objects": [{"id": 1, "name": "A", "components": [{"_x": 1}]}]})",
         {"bad.json: object 1 \"A\": components[0]: missing \"type\""}},
        {"unknown field", WithFields(R"("_speed": 3)"), {kPrefix + "_speed: unknown field"}},
        {"wrong type: string", WithFields(R"("_label": 3)"), {kPrefix + "_label: expected a string, got 3"}},
        {"wrong type: float",
         WithFields(R"("_ratio": "fast")"),
         {kPrefix + "_ratio: expected a number, got \"fast\""}},
        {"wrong type: int",
         WithFields(R"("_count": 2.5)"),
         {kPrefix + "_count: expected an integer, got 2.5"}},
        {"int out of range",
         WithFields(R"("_count": 4294967296)"),
         {kPrefix + "_count: integer out of the 32-bit range: 4294967296"}},
        {"bad enum name",
         WithFields(R"("_mood": "Happy")"),
         {kPrefix + "_mood: unknown value \"Happy\" (expected one of Calm, Angry, Sleepy)"}},
        {"bad colour",
         WithFields(R"("_tint": "#12345")"),
         {kPrefix + "_tint: bad colour \"#12345\" (expected #rrggbb or #rrggbbaa)"}},
        {"bad list element",
         WithFields(R"("_route": [{"wait": 1}, {"wait": "long"}])"),
         {kPrefix + "_route[1].wait: expected a number, got \"long\""}},
        {"unknown record field",
         WithFields(R"("_home": {"speed": 1})"),
         {kPrefix + "_home.speed: unknown field"}},
        {"bad map value",
         WithFields(R"("_weights": {"a": true})"),
         {kPrefix + "_weights.a: expected a number, got true"}},
        {"dangling reference",
         WithFields(R"("_onHit": {"target": {"ref": 99}, "method": "Hit"})"),
         {kPrefix + "_onHit.target: reference to object 99 which does not exist"}},
        {"dangling reference in a list",
         WithFields(R"("_route": [{"look": {"ref": 5}}])"),
         {kPrefix + "_route[0].look: reference to object 5 which does not exist"}},
        {"reference to the wrong type",
         WithFields(R"("_mover": {"ref": 2})"),
         {kPrefix + "_mover: reference to object 2 \"B\" which has no DataTestMover component"}},
        {"named component of the wrong type",
         WithFields(R"("_mover": {"ref": 12, "component": "DataTestAll"})"),
         {kPrefix + "_mover: reference to component DataTestAll of object 12 \"StartButton\", which is not a "
                    "DataTestMover"}},
        {"named component missing",
         WithFields(R"("_onHit": {"target": {"ref": 2, "component": "DataTestAll"}, "method": "Hit"})"),
         {kPrefix + "_onHit.target: reference to object 2 \"B\" which has no component DataTestAll"}},
        {"unknown component in a reference",
         WithFields(R"("_mover": {"ref": 12, "component": "Wheel"})"),
         {kPrefix + "_mover: unknown component type \"Wheel\""}},
        {"component named for a node",
         WithFields(R"("_anchor": {"ref": 2, "component": "DataTestAll"})"),
         {kPrefix + "_anchor: a reference to a Node names no component"}},
        {"malformed reference",
         WithFields(R"("_buddy": 2)"),
         {kPrefix + "_buddy: expected {\"ref\": id}, {\"template\": path} or null, got 2"}},
        {"unknown method",
         WithFields(R"("_onHit": {"target": {"ref": 12, "component": "DataTestAll"}, "method": "Jump"})"),
         {kPrefix + "_onHit: component DataTestAll has no method \"Jump\""}},
        {"wrong method argument",
         WithFields(
             R"("_onHit": {"target": {"ref": 12, "component": "DataTestAll"}, "method": "SetCount", "arg": "x"})"),
         {kPrefix + "_onHit: method \"SetCount\" takes an int argument, got a string argument"}},
        {"method without target",
         WithFields(R"("_onHit": {"method": "Hit"})"),
         {kPrefix + "_onHit: method \"Hit\" has no target"}},
        {"missing asset",
         WithFields(R"("_sprite": "sprites/none.png")"),
         {kPrefix + "_sprite: sprite \"sprites/none.png\" not found"}},
        {"asset outside the folder",
         WithFields(R"("_sprite": "../secret")"),
         {kPrefix + "_sprite: path \"../secret\" must name a file inside the assets folder"}},
        {"missing template",
         R"({"objects": [{"id": 1, "template": "templates/nope.json"}]})",
         {"templates/nope.json: file not found",
          "bad.json: object 1: template \"templates/nope.json\" did not load"}},
        {"missing template in a reference",
         R"({"objects": [{"id": 1, "name": "S", "components": [{"type": "DataTestSpawner", "_prefab": {"template": "templates/gone.json"}}]}]})",
         {"templates/gone.json: file not found",
          "bad.json: object 1 \"S\": component DataTestSpawner: field _prefab: template "
          "\"templates/gone.json\" did not load"}},
        {"template without the type referred to",
         R"({"objects": [{"id": 1, "name": "S", "components": [{"type": "DataTestSpawner", "_prefab": {"template": "templates/bus.json", "component": "DataTestSpawner"}}]}]})",
         {"bad.json: object 1 \"S\": component DataTestSpawner: field _prefab: reference to component "
          "DataTestSpawner of template \"templates/bus.json\", which is not a DataTestMover"}},
        {"components on an instance",
         R"({"objects": [{"id": 1, "template": "templates/mover.json", "components": []}]})",
         {"bad.json: object 1 \"Mover\": a template instance has no components of its own; change them "
          "through "
          "\"overrides\""}},
        {"overrides without a template",
         R"({"objects": [{"id": 1, "name": "A", "overrides": {}}]})",
         {"bad.json: object 1 \"A\": overrides belong to a template instance (an object with \"template\")"}},
        {"override of an unknown object",
         R"({"objects": [{"id": 1, "template": "templates/person.json", "overrides": {"9": {"name": "X"}}}]})",
         {"bad.json: object 1 \"Person\": override 9: no object 9 in templates/person.json"}},
        {"malformed override key",
         R"({"objects": [{"id": 1, "template": "templates/person.json", "overrides": {"02": {}}}]})",
         {"bad.json: object 1 \"Person\": override 02: expected the id of an object of the template (\"3\", "
          "or "
          "\"3/2\" inside a nested instance)"}},
        {"override of a missing component",
         R"({"objects": [{"id": 1, "template": "templates/person.json", "overrides": {"2": {"components": {"DataTestMover": {}}}}}]})",
         {"bad.json: object 1 \"Person\": override 2 \"Hat\": component DataTestMover: the object has no "
          "such component"}},
        {"override of an unknown field",
         R"({"objects": [{"id": 1, "template": "templates/person.json", "overrides": {"2": {"components": {"DataTestAll": {"_speed": 1}}}}}]})",
         {"bad.json: object 1 \"Person\": override 2 \"Hat\": component DataTestAll: field _speed: unknown "
          "field"}},
        {"one component under two keys",
         R"({"objects": [{"id": 1, "template": "templates/person.json", "overrides": {"2": {"components": {"DataTestAll": {}, "DataTestAll#1": {}}}}}]})",
         {"bad.json: object 1 \"Person\": override 2 \"Hat\": component DataTestAll#1: expected a component "
          "type, or "
          "\"Type#2\" for the second of a type"}},
        {"one object under two paths",
         R"({"objects": [{"id": 1, "template": "templates/bus.json", "overrides": {"2": {"name": "X"}, "2/1": {"components": {"DataTestMover": {"_speed": 1}}}}}]})",
         {"bad.json: object 1 \"Bus\": override 2/1 \"X\": another override names the same object (a nested "
          "instance's root is named by the instance's id)"}},
        {"override of the root's header",
         R"({"objects": [{"id": 1, "template": "templates/person.json", "overrides": {"1": {"name": "X"}}}]})",
         {"bad.json: object 1 \"Person\": override 1 \"Person\": name of the instance root is set on the "
          "instance "
          "object itself"}},
        {"dangling reference inside an instance",
         R"({"objects": [{"id": 1, "template": "templates/bus.json"}, {"id": 2, "name": "W", "components": [{"type": "DataTestAll", "_anchor": {"ref": [1, 2, 7]}}]}]})",
         {"bad.json: object 2 \"W\": component DataTestAll: field _anchor: reference to object 1/2/7 which "
          "does "
          "not exist"}},
    };
    for (const Malformed& c : cases) {
        // All rows share one sink, so each has to start from an empty one to be compared on its
        // own.
        errors.Clear();
        // Templates that rows load go into the store, not into this scene, so the count has to
        // stay the same.
        const size_t objects = scene.ObjectCount();
        // Every row must fail to load. The label tells which one didn't, as the loop gives no
        // other hint.
        EXPECT_FALSE(ReadSceneText(scene, c.content, "bad.json", assets, errors)) << c.what;
        EXPECT_EQ(Messages(), c.messages) << c.what;
        // Objects made before the mistake was found must be gone again.
        EXPECT_EQ(scene.ObjectCount(), objects) << c.what;
    }
}

TEST_F(SceneReaderTest, AssetsLoadOnceThroughTheLoaderOfTheirKind) {
    std::string error;
    auto a = assets.Asset("testsprite", "sprites/dot.txt", error);
    ASSERT_TRUE(a) << error;
    // The same pointer comes back, so the second request was answered with the asset already
    // loaded.
    EXPECT_EQ(assets.Asset("testsprite", "sprites/dot.txt", error), a);
    // The way back from a loaded asset to the kind and path it was asked for by.
    EXPECT_EQ(assets.AssetSource(a.get()),
              std::make_pair(std::string("testsprite"), std::string("sprites/dot.txt")));
    // A kind nothing registers: the game's own kinds ("mesh") are registered by other tests of this binary.
    EXPECT_FALSE(assets.Asset("hologram", "meshes/bus.obj", error));
    // The reason is handed back through the string argument; this call takes no error sink.
    EXPECT_EQ(error, "unknown asset kind \"hologram\"");
}

// Reading doesn't stop at the first mistake. The three objects hold seven between them, and each
// gets its own message.
TEST_F(SceneReaderTest, EveryErrorOfAFileIsReported) {
    // Object "A" has a bad tag, a bad field and a dangling reference; "B" repeats an id; "C" has a
    // missing parent and an unknown component type.
    const std::string text = R"({"objects": [
        {"id": 1, "name": "A", "tag": "Nope", "components": [{"type": "DataTestAll", "_count": "x", "_mover": {"ref": 8}}]},
        {"id": 1, "name": "B"},
        {"id": 2, "name": "C", "parent": 5, "components": [{"type": "Ghost"}]}
    ]})";
    EXPECT_FALSE(ReadSceneText(scene, text, "many.json", assets, errors));
    // The order shows the stages of a read. Duplicate ids come first, then the contents of each
    // object in file order, then parents, and references last. That is why the two field errors of
    // "A" are far apart: _count can be judged at once, while _mover needs all objects to exist.
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "many.json: object 1 \"B\": duplicate id 1 (also object 1 \"A\")",
                              "many.json: object 1 \"A\": unknown tag \"Nope\"",
                              "many.json: object 1 \"A\": component DataTestAll: field _count: expected an "
                              "integer, got \"x\"",
                              "many.json: object 2 \"C\": unknown component type \"Ghost\"",
                              "many.json: object 2 \"C\": parent 5 does not exist",
                              "many.json: object 1 \"A\": component DataTestAll: field _mover: reference to "
                              "object 8 which does not exist",
                          }));
}

TEST_F(SceneReaderTest, DamagedFilesNeverCrashAndNeverLeaveAnythingBehind) {
    // Cheap fuzzing: random damage to a real file must end in a clean load or in errors with nothing made.
    const std::string original = *ReadTextFile(GoodAssets() + "/scenes/level.json");
    // The fixed seed makes a failure repeatable, since each run draws the same sequence from the
    // generator.
    std::mt19937 random(1234);
    // Objects are left unborn, so the ones from a load that succeeds can be discarded again below.
    ReadOptions unborn;
    unborn.birth = false;
    // Four kinds of damage take turns, which gives 75 rounds of each.
    for (int i = 0; i < 300; ++i) {
        std::string text = original;
        // Positions run from 0 to the last character. The text is a fresh copy each round, so
        // damage doesn't add up.
        std::uniform_int_distribution<size_t> at(0, text.size() - 1);
        switch (i % 4) {
            case 0:
                // Cuts the file short. The new length is at most one less than the old, so
                // something is always lost.
                text.resize(at(random));
                break;
            case 1:
                // Puts one of 11 characters in place of another, chiefly JSON punctuation, since
                // that is likely to change the structure. The number 11 must match the length of
                // the string.
                text[at(random)] = static_cast<char>(" \"{}[],:0a-"[random() % 11]);
                break;
            case 2:
                // Removes 1 to 8 characters; erase stops at the end of the text by itself.
                text.erase(at(random), 1 + random() % 8);
                break;
            default: {
                // Copies a piece of 1 to 30 characters to another place, which can repeat keys,
                // ids or whole values. The source position is drawn in a statement of its own,
                // because the order in which function arguments are evaluated is not fixed.
                const size_t from = at(random);
                text.insert(at(random), text.substr(from, 1 + random() % 30));
            }
        }
        errors.Clear();
        const size_t objects = scene.ObjectCount();
        auto file = ReadSceneText(scene, text, "scenes/level.json", assets, errors, unborn);
        // Some damage is harmless, such as a changed letter in a label, so either outcome is
        // accepted as long as it is consistent.
        if (file) {
            // A file that loaded must not have left a message behind.
            EXPECT_TRUE(errors.Empty());
            // Through the file's references: discarding a root takes its children with it.
            for (const auto& e : file->ids.entries)
                if (SceneObject* o = e.object.Get(); o && !o->GetNode().Parent()) scene.DiscardUnborn(*o);
        } else {
            // A failure without a reason is an error too. The damaged text is printed so that the
            // case can be tried by itself.
            EXPECT_FALSE(errors.Empty()) << text;
            // Reads the sink directly, not through Messages(), because the folder at the start of
            // each message is the thing being checked.
            for (const auto& m : errors.Messages())
                EXPECT_EQ(m.rfind(assets.Dir() + "/", 0), 0u) << m;
        }
        // Holds for both outcomes: a failed load undoes its own objects, and those of a good one
        // were discarded just above.
        EXPECT_EQ(scene.ObjectCount(), objects) << text;
    }
}
