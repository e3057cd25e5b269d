#pragma once

#include <vector>

#include "engine/core/Reflect.h"

namespace engine {

/// One key of a curve: a value at a time, with the slopes (value per second) arriving and leaving.
struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
    bool operator==(const Keyframe&) const = default;
};

/// A value over time drawn through keys: cubic Hermite between neighbouring keys, held at the first and
/// last key's value outside their range. Two keys at the same time make a step.
class Curve {
public:
    Curve() = default;
    /// A curve through these keys; they are put in time order.
    explicit Curve(std::vector<Keyframe> keys);
    /// A curve that is `value` everywhere.
    static Curve Constant(float value);
    /// A straight ramp from (t0, v0) to (t1, v1), flat outside.
    static Curve Linear(float t0, float v0, float t1, float v1);

    /// Adds a key, keeping the keys in time order (after any key at the same time).
    void AddKey(const Keyframe& key);
    /// Sets the tangents of key `index` so both neighbouring segments are straight lines.
    void SetLinearTangents(size_t index);
    /// The keys in time order.
    const std::vector<Keyframe>& Keys() const { return _keys; }
    /// True when the curve has no keys (it evaluates to 0).
    bool Empty() const { return _keys.empty(); }
    /// Time of the last key (0 when empty).
    float EndTime() const { return _keys.empty() ? 0 : _keys.back().time; }

    /// The value at time t.
    float Evaluate(float t) const;

    bool operator==(const Curve&) const = default;

private:
    std::vector<Keyframe> _keys;
};

/// A curve is written as its list of keys, `[[time, value, inTangent, outTangent], ...]`, in time order.
/// A key written as `[time, value]` gets tangents that make its neighbouring segments straight, so hand-made
/// ramps need no slopes. Written back, every key has all four numbers.
template <>
struct ValueTraits<Curve> : BasicTraits<Curve> {
    static constexpr const char* kKind = "curve";
    static void Read(Curve& v, const Json& j, ReadContext& ctx);
    static Json Write(const Curve& v, WriteContext& ctx);
};

}  // namespace engine
