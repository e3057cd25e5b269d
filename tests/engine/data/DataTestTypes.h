/*
 * Supplies component types covering many kinds of field, a value record and a small text asset for
 * tests of the data files. The types name their fields and methods in Describe, and RegisterTypes
 * enters the components in the registry and adds the loader for the "testsprite" kind. A sprite
 * field passes through the ValueTraits specialisation, which hands the path to the context, and
 * the loader turns the path into a Sprite. RegisterTypes has to run before data that uses these
 * types or this kind is read. Mover and AllKinds also log their creation, so tests can check the
 * order.
 */
#pragma once

// Test-only component types that use every kind of field the data files can hold, and a small asset kind.

#include <array>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Reflect.h"
#include "engine/core/Scene.h"
#include "engine/data/AssetLoaders.h"
#include "engine/data/Assets.h"
#include "engine/data/JsonText.h"

namespace datatest {

enum class Mood { Calm = 0, Angry = 1, Sleepy = 2 };

/// A tiny asset: the text of a file under the assets folder.
struct Sprite {
    std::string path;
    std::string text;
};

}  // namespace datatest

// The array length is fixed by hand: a fourth Mood needs its own entry and a length of 4. Raising
// the length alone would leave an entry with a null name.
template <>
struct engine::EnumNames<datatest::Mood> {
    static constexpr std::array<std::pair<datatest::Mood, const char*>, 3> names{{
        {datatest::Mood::Calm, "Calm"},
        {datatest::Mood::Angry, "Angry"},
        {datatest::Mood::Sleepy, "Sleepy"},
    }};
};

// Has to stand before AllKinds, because an explicit specialisation must be declared ahead of the
// first use that would instantiate the general template.
template <>
struct engine::ValueTraits<std::shared_ptr<datatest::Sprite>>
    : engine::BasicTraits<std::shared_ptr<datatest::Sprite>> {
    // Separate from the asset kind: loading and writing below use "testsprite", the name the
    // loader is registered under.
    static constexpr const char* kKind = "sprite";
    static void Read(std::shared_ptr<datatest::Sprite>& v, const Json& j, ReadContext& ctx) {
        // Null empties the field and a string replaces it with whatever LoadAsset returns, even if
        // that is null. Any other JSON reports an error and leaves the old value in place.
        if (j.is_null()) {
            v.reset();
        } else if (j.is_string()) {
            // The cast is unchecked, so whatever serves "testsprite" must return a pointer made
            // from a datatest::Sprite.
            v = std::static_pointer_cast<datatest::Sprite>(ctx.LoadAsset("testsprite", j.get<std::string>()));
        } else {
            detail::ReadError(ctx, "the path of a sprite", j);
        }
    }
    static Json Write(const std::shared_ptr<datatest::Sprite>& v, WriteContext& ctx) {
        return ctx.WriteAsset("testsprite", v);
    }
};

namespace datatest {

/// Every OnCreate of the test types, in call order ("Type:object name").
inline std::vector<std::string>& CreationLog() {
    // A static inside an inline function is one object for the whole program, so all files that
    // include this header share the log. Nothing here clears it; entries pile up until a caller
    // does.
    static std::vector<std::string> log;
    return log;
}

class Mover : public engine::Component {
public:
    float _speed = 2;
    engine::Ref<Mover> _next;
    static void Describe(engine::Fields<Mover>& f) {
        f.Field("_speed", &Mover::_speed);
        f.Field("_next", &Mover::_next);
    }
    void OnCreate() override { CreationLog().push_back("Mover:" + Owner().Name()); }
};

/// A value record with a reference inside.
struct Waypoint {
    engine::Vec3 at{0};
    float wait = 0;
    // Through this field references also occur nested in _home and inside the elements of _route,
    // not just directly on a component.
    engine::Ref<engine::Node> look;
    static void Describe(engine::Fields<Waypoint>& f) {
        f.Field("at", &Waypoint::at);
        f.Field("wait", &Waypoint::wait);
        f.Field("look", &Waypoint::look);
    }
};

class AllKinds : public engine::Component {
public:
    bool _flag = false;
    // Defaults such as 3, 1.5 and "none" are not zero or empty, so a field that was left alone can
    // be told from one read as zero.
    int _count = 3;
    float _ratio = 1.5f;
    std::string _label = "none";
    Mood _mood = Mood::Calm;
    engine::Vec2 _size{1, 2};
    engine::Vec3 _offset{0};
    engine::Quat _turn{1, 0, 0, 0};
    engine::Color _tint;
    Waypoint _home;
    std::vector<Waypoint> _route;
    std::map<std::string, float> _weights;
    engine::Ref<engine::Node> _anchor;
    engine::Ref<engine::SceneObject> _buddy;
    engine::Ref<Mover> _mover;
    engine::MethodBinding _onHit;
    std::shared_ptr<Sprite> _sprite;

    // Left out of Describe, so these are not data fields: they record which of the methods below
    // ran and with what argument.
    int hits = 0;
    int lastCount = 0;
    float lastBoost = 0;
    void Hit() { ++hits; }
    void SetCount(int n) { lastCount = n; }
    void Boost(float f) { lastBoost = f; }

    // C++ offers no member names at run time, so these strings are the names reflection has to go
    // by. Renaming a member without its string leaves the data name as it was.
    static void Describe(engine::Fields<AllKinds>& f) {
        f.Field("_flag", &AllKinds::_flag);
        f.Field("_count", &AllKinds::_count);
        f.Field("_ratio", &AllKinds::_ratio);
        f.Field("_label", &AllKinds::_label);
        f.Field("_mood", &AllKinds::_mood);
        f.Field("_size", &AllKinds::_size);
        f.Field("_offset", &AllKinds::_offset);
        f.Field("_turn", &AllKinds::_turn);
        f.Field("_tint", &AllKinds::_tint);
        f.Field("_home", &AllKinds::_home);
        f.Field("_route", &AllKinds::_route);
        f.Field("_weights", &AllKinds::_weights);
        f.Field("_anchor", &AllKinds::_anchor);
        f.Field("_buddy", &AllKinds::_buddy);
        f.Field("_mover", &AllKinds::_mover);
        f.Field("_onHit", &AllKinds::_onHit);
        f.Field("_sprite", &AllKinds::_sprite);
        // The three methods take nothing, an int and a float, giving a binding one target of each
        // form.
        f.Method("Hit", &AllKinds::Hit);
        f.Method("SetCount", &AllKinds::SetCount);
        f.Method("Boost", &AllKinds::Boost);
    }
    void OnCreate() override { CreationLog().push_back("AllKinds:" + Owner().Name()); }
};

/// Holds a template to spawn.
class Spawner : public engine::Component {
public:
    engine::Ref<Mover> _prefab;
    static void Describe(engine::Fields<Spawner>& f) { f.Field("_prefab", &Spawner::_prefab); }
};

/// Its editor pass derives one value from another, as game components do in OnEdit.
class Doubler : public engine::Component {
public:
    int _base = 1;
    int _double = 2;
    static void Describe(engine::Fields<Doubler>& f) {
        f.Field("_base", &Doubler::_base);
        f.Field("_double", &Doubler::_double);
    }
    // Overwrites whatever _double held: _base 5 with _double 7 becomes 5 and 10. The defaults 1
    // and 2 already agree.
    void OnEdit() override { _double = _base * 2; }
};

/// Registers the test types and the "testsprite" asset kind (idempotent).
inline void RegisterTypes() {
    // The registered names differ from the class names, for example AllKinds becomes
    // "DataTestAll".
    engine::Registry::Register<Mover>("DataTestMover");
    engine::Registry::Register<AllKinds>("DataTestAll");
    engine::Registry::Register<Spawner>("DataTestSpawner");
    engine::Registry::Register<Doubler>("DataTestDoubler");
    engine::AssetLoaders::Register(
        "testsprite",
        [](engine::Assets& assets, const std::string& path, std::string& error) -> std::shared_ptr<void> {
            const auto text = engine::ReadTextFile(assets.FullPath(path));
            // A missing file is reported through error together with a null result; nothing is
            // thrown here.
            if (!text) {
                error = "sprite \"" + path + "\" not found";
                return nullptr;
            }
            // Stores the path as it was asked for, not the full one. The shared pointer keeps the
            // Sprite deleter even after it turns into shared_ptr<void>.
            return std::make_shared<Sprite>(Sprite{path, *text});
        });
}

/// The fixture assets folders.
inline std::string GoodAssets() {
    // The macro must expand to a string literal, since the two are joined by the compiler as
    // neighbouring literals.
    return SCOOTER_TEST_DATA "/datafiles";
}
inline std::string BadAssets() {
    return SCOOTER_TEST_DATA "/datafiles_bad";
}

}  // namespace datatest
