/*
 * Keeps the process-wide table of component types and uses their field and method descriptions to
 * load, save, copy and call components generically. Types enter through Registry::Add, which
 * indexes them by name and by C++ type. ReadFields then matches JSON keys to fields, and each
 * field's ops lead to readers and writers such as the ValueTraits functions here. A reader that
 * rejects a plain value reports it to the context and leaves the old value in place, so one bad
 * field doesn't stop the rest from loading.
 */
#include "engine/core/Reflect.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/core/JsonLimits.h"
#include "engine/core/SceneObject.h"

namespace engine {
namespace {

// The vector owns the types and both maps borrow from it. Holding them by unique_ptr keeps those
// pointers valid when the vector grows.
struct RegistryData {
    std::vector<std::unique_ptr<ComponentType>> types;
    std::unordered_map<std::string, ComponentType*> byName;
    std::unordered_map<std::type_index, ComponentType*> byType;
};

RegistryData& Data() {
    // Built on first use, so types can be registered from static initialisers in other source
    // files, whatever order those run in.
    static RegistryData data;
    return data;
}

// The length must match exactly. On failure, out may already hold the leading numbers, so callers
// read into a scratch array and assign only on success.
bool ReadNumbers(const Json& j, float* out, size_t n) {
    if (!j.is_array() || j.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) return false;
        // A number past a float's range would turn into infinity and spread through the physics.
        const double d = j[i].get<double>();
        if (!std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max()) return false;
        out[i] = static_cast<float>(d);
    }
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Writes floats rounded to 6 significant digits so a bake pass does not churn files with float noise.
Json Rounded(float v) {
    // JSON has no notation for infinity or NaN, so they are written as 0. Otherwise the step is
    // 1e-6 whatever the size: 0.1234567 becomes 0.123457, and 0.0000004 becomes 0.
    if (!std::isfinite(v)) return 0;
    double scaled = std::round(static_cast<double>(v) * 1e6) / 1e6;
    if (scaled == 0) scaled = 0;  // no "-0.0"
    return scaled;
}

}  // namespace

const FieldInfo* ComponentType::FindField(const std::string& fieldName) const {
    for (const auto& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

const MethodInfo* ComponentType::FindMethod(const std::string& methodName) const {
    for (const auto& m : methods)
        if (m.name == methodName) return &m;
    return nullptr;
}

const ComponentType& Registry::Add(std::unique_ptr<ComponentType> type) {
    RegistryData& d = Data();
    // Entry i describes field i. StampRefOrigins relies on that pairing and hands out the
    // addresses of these entries, so the list must not change once components have been stamped.
    for (const auto& f : type->fields)
        type->fieldOrigins.push_back({type->name, f.name});
    ComponentType* t = type.get();
    d.types.push_back(std::move(type));
    // Registering a name again points the lookup at the newer type, while All still lists both.
    d.byName[t->name] = t;
    d.byType[t->type] = t;
    return *t;
}

const ComponentType* Registry::Find(const std::string& name) {
    auto& m = Data().byName;
    auto it = m.find(name);
    return it == m.end() ? nullptr : it->second;
}

const ComponentType* Registry::Find(std::type_index type) {
    auto& m = Data().byType;
    auto it = m.find(type);
    return it == m.end() ? nullptr : it->second;
}

std::vector<const ComponentType*> Registry::All() {
    std::vector<const ComponentType*> out;
    for (const auto& t : Data().types)
        out.push_back(t.get());
    return out;
}

void StampRefOrigins(Component& component) {
    const ComponentType& type = component.Type();
    for (size_t i = 0; i < type.fields.size(); ++i) {
        const RefOrigin* origin = &type.fieldOrigins[i];
        type.fields[i].ops->visitRefs(type.fields[i].access(&component),
                                      [origin](RefBase& r, const RefTarget&) { r.SetOrigin(origin); });
    }
}

// Both components must be of the same type: the accessors come from the source's type and are
// applied to the target unchecked.
void CopyFields(const Component& from, Component& to) {
    const ComponentType& type = from.Type();
    for (const auto& f : type.fields)
        f.ops->copy(f.access(const_cast<Component*>(&from)), f.access(&to));
}

bool MethodBinding::Invoke() const {
    // The target is a weak handle, so a component destroyed since the binding was made ends here
    // with false instead of a call. The method is looked up by name on the component's actual type
    // at each call.
    Component* c = target.Get();
    if (!c || method.empty()) return false;
    const MethodInfo* m = c->Type().FindMethod(method);
    if (!m) return false;
    m->invoke(c, arg);
    return true;
}

namespace detail {
void ReadFields(void* record, const std::vector<FieldInfo>& fields, const Json& obj, ReadContext& ctx,
                const char* unknown) {
    // The loop runs over the JSON keys, not the fields, so a field missing from the JSON keeps the
    // value it had. An unknown key is reported under its own name and the remaining keys are still
    // read.
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        const auto field = std::find_if(fields.begin(), fields.end(),
                                        [&](const FieldInfo& f) { return f.name == it.key(); });
        ctx.Push(it.key());
        if (field == fields.end())
            ctx.Error(unknown);
        else
            field->ops->read(field->access(record), it.value(), ctx);
        ctx.Pop();
    }
}

void ReadError(ReadContext& ctx, const char* expected, const Json& got) {
    ctx.Error(std::string("expected ") + expected + ", got " + ShownJson(got));
}
}  // namespace detail

void ValueTraits<int>::Read(int& v, const Json& j, ReadContext& ctx) {
    if (j.is_number_integer()) {
        const auto n = j.get<int64_t>();
        // The value is checked while still 64 bits wide: 3000000000 would change its value if
        // narrowed first.
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) {
            ctx.Error("integer out of the 32-bit range: " + ShownJson(j));
            return;
        }
        v = static_cast<int>(n);
        return;
    }
    detail::ReadError(ctx, "an integer", j);
}

void ValueTraits<std::uint32_t>::Read(std::uint32_t& v, const Json& j, ReadContext& ctx) {
    if (!j.is_number_integer()) return detail::ReadError(ctx, "an integer", j);
    const auto n = j.get<int64_t>();
    // 4294967295 is the last value accepted; -1 and 4294967296 are both reported.
    if (n < 0 || n > std::numeric_limits<std::uint32_t>::max()) {
        ctx.Error("integer out of the range 0 to 4294967295: " + ShownJson(j));
        return;
    }
    v = static_cast<std::uint32_t>(n);
}

void ValueTraits<float>::Read(float& v, const Json& j, ReadContext& ctx) {
    // Whole numbers count too, so 2 reads as 2.0. A value like 1e39 is finite as a double but
    // beyond a float's range, and is refused.
    if (j.is_number()) {
        const double d = j.get<double>();
        if (!std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max()) {
            ctx.Error("number out of range: " + ShownJson(j));
            return;
        }
        v = static_cast<float>(d);
        return;
    }
    detail::ReadError(ctx, "a number", j);
}

Json ValueTraits<float>::Write(const float& v, WriteContext&) {
    return Rounded(v);
}
Json ValueTraits<Vec2>::Write(const Vec2& v, WriteContext&) {
    return Json::array({Rounded(v.x), Rounded(v.y)});
}
Json ValueTraits<Vec3>::Write(const Vec3& v, WriteContext&) {
    return Json::array({Rounded(v.x), Rounded(v.y), Rounded(v.z)});
}

void ValueTraits<Vec2>::Read(Vec2& v, const Json& j, ReadContext& ctx) {
    float f[2];
    if (ReadNumbers(j, f, 2))
        v = {f[0], f[1]};
    else
        detail::ReadError(ctx, "[x, y]", j);
}

void ValueTraits<Vec3>::Read(Vec3& v, const Json& j, ReadContext& ctx) {
    float f[3];
    if (ReadNumbers(j, f, 3))
        v = {f[0], f[1], f[2]};
    else
        detail::ReadError(ctx, "[x, y, z]", j);
}

void ValueTraits<Quat>::Read(Quat& v, const Json& j, ReadContext& ctx) {
    float f[3];
    // Files hold rotations as three angles, never as four quaternion components.
    if (ReadNumbers(j, f, 3))
        v = EulerToQuat({f[0], f[1], f[2]});
    else
        detail::ReadError(ctx, "Euler degrees [pitch, yaw, roll]", j);
}

Json ValueTraits<Quat>::Write(const Quat& v, WriteContext&) {
    // Degrees through a float quaternion and back carry noise around 1e-5 (10 reads back as 9.999999);
    // a ten-thousandth of a degree is finer than anything placed by hand and keeps written files stable.
    const Vec3 e = QuatToEuler(v);
    auto degrees = [](float d) {
        double r = std::round(static_cast<double>(d) * 1e4) / 1e4;
        // 359.99996 rounds up to 360, the same angle as 0, so both are written as 0. The
        // assignment also turns -0 into plain 0.
        if (r == 0 || r == 360) r = 0;
        return Json(r);
    };
    return Json::array({degrees(e.x), degrees(e.y), degrees(e.z)});
}

void ValueTraits<Color>::Read(Color& v, const Json& j, ReadContext& ctx) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            float c[4] = {1, 1, 1, 1};
            bool ok = true;
            // Each pass reads one pair of digits. "#ff8000" gives 1, 128/255 and 0 in three
            // passes, and alpha keeps its initial 1.
            for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
                const int hi = HexDigit(s[1 + i * 2]), lo = HexDigit(s[2 + i * 2]);
                if (hi < 0 || lo < 0)
                    ok = false;
                else
                    c[i] = (hi * 16 + lo) / 255.0f;
            }
            if (ok) {
                v = {c[0], c[1], c[2], c[3]};
                return;
            }
        }
        ctx.Error("bad colour " + Quoted(s) + " (expected #rrggbb or #rrggbbaa)");
        return;
    }
    float f[4] = {1, 1, 1, 1};
    // The two calls accept different lengths, so a three-number array leaves alpha at 1.
    if (ReadNumbers(j, f, 3) || ReadNumbers(j, f, 4)) {
        v = {f[0], f[1], f[2], f[3]};
        return;
    }
    detail::ReadError(ctx, "a colour", j);
}

Json ValueTraits<Color>::Write(const Color& v, WriteContext&) {
    // Clamping keeps every channel to two hex digits; 0.5 scales to 127.5 and rounds to 128,
    // written as 80.
    auto byte = [](float f) { return static_cast<int>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255)); };
    char buf[16];
    // The test is on the rounded byte, so an alpha of 0.999 also counts as opaque and takes the
    // short form.
    if (byte(v.a) == 255)
        std::snprintf(buf, sizeof buf, "#%02x%02x%02x", byte(v.r), byte(v.g), byte(v.b));
    else
        std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", byte(v.r), byte(v.g), byte(v.b), byte(v.a));
    return std::string(buf);
}

void ValueTraits<MethodArg>::Read(MethodArg& v, const Json& j, ReadContext& ctx) {
    // Integers are tested before numbers in general, because is_number is true for them as well
    // and would turn 3 into a float.
    if (j.is_boolean())
        v.value = j.get<bool>();
    else if (j.is_number_integer())
        v.value = j.get<int>();
    else if (j.is_number())
        v.value = j.get<float>();
    else if (j.is_string())
        v.value = j.get<std::string>();
    else if (j.is_null())
        v.value = std::monostate{};
    else
        detail::ReadError(ctx, "a bool, number or string", j);
}

Json ValueTraits<MethodArg>::Write(const MethodArg& v, WriteContext&) {
    return std::visit(
        [](const auto& a) -> Json {
            if constexpr (std::is_same_v<std::decay_t<decltype(a)>, std::monostate>)
                return nullptr;
            else
                return a;
        },
        v.value);
}

void ValueTraits<MethodBinding>::Read(MethodBinding& v, const Json& j, ReadContext& ctx) {
    if (j.is_null()) {
        v = {};
        return;
    }
    if (!j.is_object()) {
        detail::ReadError(ctx, "{\"target\": ..., \"method\": ...}", j);
        return;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        ctx.Push(it.key());
        if (it.key() == "target")
            ValueTraits<Ref<Component>>::Read(v.target, it.value(), ctx);
        else if (it.key() == "method")
            ValueTraits<std::string>::Read(v.method, it.value(), ctx);
        else if (it.key() == "arg")
            ValueTraits<MethodArg>::Read(v.arg, it.value(), ctx);
        else {
            ctx.Error("unknown field");
        }
        ctx.Pop();
    }
    // Called after the loop because the keys may come in any order, so target, method and argument
    // are seen together. A null binding returns earlier and doesn't get here.
    ctx.OnMethodBinding(v);
}

Json ValueTraits<MethodBinding>::Write(const MethodBinding& v, WriteContext& ctx) {
    Json out = Json::object();
    out["target"] = ValueTraits<Ref<Component>>::Write(v.target, ctx);
    out["method"] = v.method;
    // An empty argument is left out rather than written as null.
    if (!std::holds_alternative<std::monostate>(v.arg.value))
        out["arg"] = ValueTraits<MethodArg>::Write(v.arg, ctx);
    return out;
}

}  // namespace engine
