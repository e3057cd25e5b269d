#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Curve.h"
#include "engine/core/Reflect.h"

namespace engine {

struct AnimatedProperty;

/// What a clip track drives on its node.
enum class TrackKind {
    Position,  // local position, curves x, y, z
    Rotation,  // local rotation as Euler degrees, curves pitch x, yaw y, roll z
    Scale,     // local scale, curves x, y, z
    Active,    // the scene object's own active flag, one curve read as set above one half
    Property,  // a registered component property (AnimatedProperty), one curve per channel
};

/// One animated value of a descendant.
struct ClipTrack {
    /// Path of the node below the animated object ("Hips/Spine/Head"); empty for the object itself.
    std::string path;
    TrackKind kind = TrackKind::Position;
    /// The property of a Property track.
    const AnimatedProperty* property = nullptr;
    /// One curve per channel; an empty curve leaves that channel at its rest value.
    std::vector<Curve> curves;
};

/// A method called by name on the animated object's components when playback passes a time of the clip.
struct ClipEvent {
    float time = 0;
    std::string function;
    MethodArg arg;
};

/// Keyframed tracks on the descendants of an object, plus events. Immutable once loaded and shared by every
/// animator that plays it.
class AnimationClip {
public:
    explicit AnimationClip(std::string name = {}) : _name(std::move(name)) {}

    /// The clip's name (what a controller's states and Clips() call it).
    const std::string& Name() const { return _name; }
    /// Length in seconds.
    float Length() const { return _length; }
    /// True when the clip repeats by default.
    bool Loop() const { return _loop; }
    const std::vector<ClipTrack>& Tracks() const { return _tracks; }
    /// Events in time order.
    const std::vector<ClipEvent>& Events() const { return _events; }

    /// Building in code (tests, generated clips). The length grows to cover every key and event added.
    void SetLength(float seconds) { _length = seconds; }
    void SetLoop(bool loop) { _loop = loop; }
    void AddTrack(ClipTrack track);
    void AddEvent(ClipEvent event);

    /// The time inside the clip for a playback time: wrapped when looping, held at the ends otherwise.
    float LocalTime(double time, bool loop) const;

    /// Calls f(event) for each event that playback passes going forward from `from` to `to` (seconds of
    /// playback, not wrapped), in order, once per pass of a looping clip. Events exactly at `from` count only
    /// with `includeFrom` (playback that has just started there); events exactly at `to` count.
    template <class F>
    void ForEachEventBetween(double from, double to, bool loop, bool includeFrom, F&& f) const;

private:
    std::string _name;
    float _length = 0;
    bool _loop = false;
    std::vector<ClipTrack> _tracks;
    std::vector<ClipEvent> _events;
};

/// Reads a clip from JSON. `name` is used when the file has no "name". On failure returns nullptr and sets
/// `error` to every problem found, one per line.
///
/// {
///   "name": "wave",            optional
///   "length": 1.5,             optional: default the last key or event time
///   "loop": true,              optional, default false
///   "tracks": [
///     {"path": "Hips",            "position": [x, y, z]},
///     {"path": "Hips/Spine/Head", "rotation": [pitch, yaw, roll]},   Euler degrees per axis
///     {"path": "Hips",            "scale":    [x, y, z]},
///     {"path": "Panel",           "active":   curve},                 shown above one half
///     {"path": "Panel",           "property": "CanvasGroup.alpha", "curves": [curve]}
///   ],
///   "events": [{"time": 0.4, "function": "OnPushOff", "arg": 1}]     "arg" optional: bool, number or text
/// }
///
/// Each curve is an engine::Curve list of keys; null in place of a channel's curve keeps that channel at its
/// rest value. Property names must be registered (AnimatedProperty) before clips are loaded.
std::shared_ptr<AnimationClip> LoadClip(std::string_view json, const std::string& name, std::string& error);

class ValueReader;
/// Reads a clip from parsed JSON (the LoadClip form) into a reader that collects the errors; nullptr when
/// something was wrong. Controllers use it for their inline clips.
std::shared_ptr<AnimationClip> ReadClip(ValueReader& reader, const Json& json, const std::string& name);

template <class F>
void AnimationClip::ForEachEventBetween(double from, double to, bool loop, bool includeFrom, F&& f) const {
    if (_events.empty() || to < from) return;
    auto passed = [&](double t) { return (t > from || (includeFrom && t == from)) && t <= to; };
    if (!loop || _length <= 0) {
        for (const ClipEvent& e : _events)
            if (passed(e.time)) f(e);
        return;
    }
    const double length = _length;
    for (double pass = std::floor(from / length); pass * length <= to; pass += 1)
        for (const ClipEvent& e : _events)
            if (passed(pass * length + e.time)) f(e);
}

}  // namespace engine
