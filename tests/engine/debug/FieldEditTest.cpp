/*
 * Checks the editing of component fields by name with JSON values. FieldEdit::Set finds the field
 * through the component's described type, then either stores the value, calls OnEdit and returns
 * empty text, or returns an error and leaves the field alone. The Tunable component has one field
 * of each kind under test and records from inside OnEdit what the watched field held. A test must
 * therefore set watched to a described field before it calls Set.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/debug/FieldEdit.h"

using namespace engine;

namespace {

enum class Mood { Calm, Angry };

}  // namespace

// A specialization has to be declared in a namespace that encloses the template, so the unnamed
// namespace is closed before this and opened again after it.
template <>
struct engine::EnumNames<Mood> {
    // These names are the texts an edit accepts and a read returns, and the refusal message lists
    // them in this order.
    static constexpr std::array<std::pair<Mood, const char*>, 2> names{
        {{Mood::Calm, "Calm"}, {Mood::Angry, "Angry"}}};
};

namespace {

// Keeps what each OnEdit saw, so a test can tell the hook ran after the value was stored.
class Tunable : public Component {
public:
    float _speed = 1.5f;
    int _count = 3;
    std::uint32_t _seed = 1;
    bool _on = false;
    std::string _label = "a";
    Vec3 _offset{1, 2, 3};
    Color _tint{1, 0, 0, 1};
    Mood _mood = Mood::Calm;
    // This and the list below are described like the others but cannot be edited, so they exercise
    // the refusal of a known field.
    Ref<Node> _target;
    std::vector<int> _list{1, 2};

    std::vector<Json> edits;
    std::string watched;

    // Dereferences the result of FindField, which is null for an unknown name, so watched must be
    // valid whenever an edit might be accepted.
    void OnEdit() override { edits.push_back(FieldEdit::Read(*this, *Type().FindField(watched))); }

    static void Describe(Fields<Tunable>& f) {
        f.Field("_speed", &Tunable::_speed);
        f.Field("_count", &Tunable::_count);
        f.Field("_seed", &Tunable::_seed);
        f.Field("_on", &Tunable::_on);
        f.Field("_label", &Tunable::_label);
        f.Field("_offset", &Tunable::_offset);
        f.Field("_tint", &Tunable::_tint);
        f.Field("_mood", &Tunable::_mood);
        f.Field("_target", &Tunable::_target);
        f.Field("_list", &Tunable::_list);
    }
};

class FieldEditTest : public ::testing::Test {
protected:
    // Members are initialised in order of declaration: the object is created in the scene and the
    // component on the object, so these three lines cannot be reordered.
    Scene scene;
    SceneObject& object = scene.CreateObject("tuned");
    Tunable& tunable = object.AddComponent<Tunable>();
};

TEST_F(FieldEditTest, AcceptedEditStoresTheValueThenCallsOnEditOnce) {
    struct Case {
        const char* field;
        Json value;
        Json readBack;
    };
    // What is read back may differ in form from what was set. The colour [0, 1, 0] has no alpha,
    // becomes opaque and reads as "#00ff00", while an alpha of 80 is kept in the text. The mood
    // accepts a number but reads as its name. The seed 4000000000 is above 2147483647, so it would
    // not survive a signed 32-bit step.
    const std::vector<Case> cases = {
        {"_speed", 4.25, 4.25},
        {"_count", -7, -7},
        {"_seed", 4000000000LL, 4000000000LL},
        {"_on", true, true},
        {"_label", "rider", "rider"},
        {"_offset", Json::array({0.5, -1, 9}), Json::array({0.5, -1, 9})},
        {"_tint", Json::array({0, 1, 0}), "#00ff00"},
        {"_tint", "#0000ff80", "#0000ff80"},
        {"_mood", "Angry", "Angry"},
        {"_mood", 0, "Calm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.value.dump());
        // The component is shared by all cases, so the record is emptied to let the count below
        // speak for one edit.
        tunable.edits.clear();
        tunable.watched = c.field;
        EXPECT_EQ(FieldEdit::Set(tunable, c.field, c.value), "");
        ASSERT_EQ(tunable.edits.size(), 1u);
        // Had the hook run before the value was stored, the first case would show the old 1.5 here
        // instead of 4.25.
        EXPECT_EQ(tunable.edits[0], c.readBack);  // what OnEdit saw
        EXPECT_EQ(FieldEdit::Read(tunable, *tunable.Type().FindField(c.field)), c.readBack);
    }
}

TEST_F(FieldEditTest, RefusedEditLeavesTheFieldAndSkipsOnEdit) {
    struct Case {
        const char* field;
        Json value;
        const char* errorPart;
    };
    // Values are refused rather than converted: 2.5 is not rounded, -1 does not wrap round to
    // 4294967295, and 1 does not pass for true.
    const std::vector<Case> cases = {
        {"_speed", "fast", "expected a number"},
        {"_count", 2.5, "expected an integer"},
        {"_count", 5000000000LL, "32-bit"},
        {"_seed", -1, "range 0 to 4294967295"},
        {"_seed", 5000000000LL, "range 0 to 4294967295"},
        {"_seed", 1.5, "expected an integer"},
        {"_on", 1, "true or false"},
        {"_offset", Json::array({1, 2}), "[x, y, z]"},
        {"_tint", "#12345", "bad colour"},
        {"_mood", "Sleepy", "expected one of Calm, Angry"},
        {"_target", nullptr, "not edited here"},
        {"_list", Json::array({3}), "not edited here"},
        {"_nope", 1, "no field \"_nope\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.value.dump());
        tunable.edits.clear();
        // Stays on a field that exists even when the case names one that does not, so an unwanted
        // OnEdit would be recorded and reported by the check below.
        tunable.watched = "_speed";
        // Null for "_nope", which has no value to compare before and after.
        const FieldInfo* field = tunable.Type().FindField(c.field);
        const Json before = field ? FieldEdit::Read(tunable, *field) : Json();
        const std::string error = FieldEdit::Set(tunable, c.field, c.value);
        // An accepted edit returns empty text, in which no part can be found, so this also fails
        // if Set wrongly succeeds.
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
        EXPECT_TRUE(tunable.edits.empty());
        if (field) {
            EXPECT_EQ(FieldEdit::Read(tunable, *field), before);
        }
    }
}

TEST_F(FieldEditTest, ReadShowsReferencesByTheirTargetsName) {
    const FieldInfo& target = *tunable.Type().FindField("_target");
    // An unset reference reads as JSON null, not as empty text.
    EXPECT_EQ(FieldEdit::Read(tunable, target), nullptr);
    SceneObject& other = scene.CreateObject("Wheel");
    tunable._target = &other.GetNode();
    EXPECT_NE(FieldEdit::Read(tunable, target).get<std::string>().find("Wheel"), std::string::npos);
    EXPECT_FALSE(FieldEdit::Editable(target));
    EXPECT_TRUE(FieldEdit::Editable(*tunable.Type().FindField("_mood")));
}

}  // namespace
