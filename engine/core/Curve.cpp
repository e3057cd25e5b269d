/*
 * Builds and samples keyed curves and converts them to and from JSON. Sampling uses a binary
 * search, so keys must stay sorted by time: the constructor sorts them and AddKey inserts at the
 * right place. Reading collects keys in a local list, builds the curve, and only then works out
 * straight-line tangents, because a slope needs the neighbours on both sides.
 */
#include "engine/core/Curve.h"

#include <algorithm>
#include <string>

namespace engine {

Curve::Curve(std::vector<Keyframe> keys) : _keys(std::move(keys)) {
    // The sort is stable so that keys at the same time keep their given order, which decides the
    // direction of a step.
    std::stable_sort(_keys.begin(), _keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

Curve Curve::Constant(float value) {
    return Curve({{0, value, 0, 0}});
}

Curve Curve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times would divide by zero; with slope 0 the two keys form a step that gives v0 up to
    // t0 and v1 after it.
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
    return Curve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

void Curve::AddKey(const Keyframe& key) {
    auto at = std::upper_bound(_keys.begin(), _keys.end(), key.time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    _keys.insert(at, key);
}

void Curve::SetLinearTangents(size_t index) {
    if (index >= _keys.size()) return;
    auto slope = [this](size_t a, size_t b) {
        const float dt = _keys[b].time - _keys[a].time;
        // A step has no duration, so its slope counts as 0.
        return dt > 0 ? (_keys[b].value - _keys[a].value) / dt : 0.0f;
    };
    Keyframe& k = _keys[index];
    const bool hasPrev = index > 0, hasNext = index + 1 < _keys.size();
    // An end key has one neighbour and uses that slope on both sides; a lone key gets 0. For keys
    // (0, 0), (2, 4), (3, 4) the middle one gets 2 arriving and 0 leaving.
    k.inTangent = hasPrev ? slope(index - 1, index) : hasNext ? slope(index, index + 1) : 0;
    k.outTangent = hasNext ? slope(index, index + 1) : k.inTangent;
}

float Curve::Evaluate(float t) const {
    if (_keys.empty()) return 0;
    // A t strictly between the first and last key passes both returns, so the search below finds a
    // later key that also has one before it.
    if (t <= _keys.front().time) return _keys.front().value;
    if (t >= _keys.back().time) return _keys.back().value;
    // The first key after t; the segment starts at the key before it, so its duration is never zero.
    auto next = std::upper_bound(_keys.begin(), _keys.end(), t,
                                 [](float x, const Keyframe& k) { return x < k.time; });
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    const float dt = b.time - a.time;
    const float s = (t - a.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    // The Hermite weights: h00 and h01 add up to 1 and blend the values, h10 and h11 add the
    // slopes. At s = 0.5 they are 0.5, 0.125, 0.5 and -0.125, so flat tangents give the average of
    // the two values.
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    // Tangents are per second; over a segment of dt seconds they scale by dt.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

void ValueTraits<Curve>::Read(Curve& v, const Json& j, ReadContext& ctx) {
    if (!j.is_array()) {
        detail::ReadError(ctx, "a list of keys [[time, value, inTangent, outTangent], ...]", j);
        return;
    }
    std::vector<Keyframe> keys;
    std::vector<size_t> linear;
    bool ok = true;
    for (size_t i = 0; i < j.size(); ++i) {
        const Json& k = j[i];
        ctx.Push("[" + std::to_string(i) + "]");
        const bool shaped = k.is_array() && (k.size() == 2 || k.size() == 4) &&
                            std::all_of(k.begin(), k.end(), [](const Json& n) { return n.is_number(); });
        if (!shaped) {
            detail::ReadError(ctx, "[time, value] or [time, value, inTangent, outTangent]", k);
            ok = false;
        } else {
            Keyframe key;
            key.time = k[0].get<float>();
            key.value = k[1].get<float>();
            if (k.size() == 4) {
                key.inTangent = k[2].get<float>();
                key.outTangent = k[3].get<float>();
            } else {
                // The index stays right after the constructor's sort, since only lists already in
                // time order get that far and equal times are not swapped.
                linear.push_back(keys.size());
            }
            if (!keys.empty() && key.time < keys.back().time) {
                ctx.Error("key times must not decrease (" + std::to_string(key.time) + " after " +
                          std::to_string(keys.back().time) + ")");
                ok = false;
            }
            keys.push_back(key);
        }
        ctx.Pop();
    }
    // A bad list leaves the caller's curve as it was.
    if (!ok) return;
    v = Curve(std::move(keys));
    for (size_t i : linear)
        v.SetLinearTangents(i);
}

Json ValueTraits<Curve>::Write(const Curve& v, WriteContext& ctx) {
    Json out = Json::array();
    for (const Keyframe& k : v.Keys())
        out.push_back(Json::array(
            {ValueTraits<float>::Write(k.time, ctx), ValueTraits<float>::Write(k.value, ctx),
             ValueTraits<float>::Write(k.inTangent, ctx), ValueTraits<float>::Write(k.outTangent, ctx)}));
    return out;
}

}  // namespace engine
