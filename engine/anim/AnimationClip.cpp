/*
 * Turns clip JSON into an AnimationClip and keeps the clip's length, event order and playback time
 * consistent. LoadClip parses the text and hands it to ReadClip, which reads tracks, then events,
 * then the explicit length. Problems are collected in the shared ValueReader while reading goes
 * on, so one load can report several of them, and a clip with an error is dropped at the end. Push
 * and Pop calls must stay paired, since they build the location that an error is reported under.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>

#include "engine/anim/AnimatedProperty.h"
#include "engine/core/JsonLimits.h"
#include "engine/data/ValueReader.h"

namespace engine {
namespace {

// Starting from 0 means a track whose curves are all empty adds nothing to the clip's length.
float EndOf(const ClipTrack& track) {
    float end = 0;
    for (const Curve& c : track.curves)
        end = std::max(end, c.EndTime());
    return end;
}

// Property is compared by pointer, and it stays null for other kinds, so those are told apart by
// path and kind alone.
bool SameTarget(const ClipTrack& a, const ClipTrack& b) {
    return a.path == b.path && a.kind == b.kind && a.property == b.property;
}

// A list of `channels` curves, each a curve or null.
void ReadCurves(ValueReader& r, const Json& j, size_t channels, std::vector<Curve>& out) {
    if (!j.is_array() || j.size() != channels) {
        detail::ReadError(
            r, channels == 3 ? "a list of three curves (or nulls)" : "a list of curves, one per channel", j);
        return;
    }
    // Every channel gets a slot first, so a null entry leaves an empty curve in its place and
    // later channels keep their index: [x, null, z] still has z at index 2.
    out.assign(channels, Curve());
    for (size_t i = 0; i < channels; ++i) {
        if (j[i].is_null()) continue;
        r.Push("[" + std::to_string(i) + "]");
        ValueTraits<Curve>::Read(out[i], j[i], r);
        r.Pop();
    }
}

void ReadTrack(ValueReader& r, const Json& j, AnimationClip& clip) {
    if (!r.CheckObject(j, {"path", "position", "rotation", "scale", "active", "property", "curves"})) return;
    ClipTrack track;
    r.Read(j, "path", track.path, true);
    static const struct {
        const char* key;
        TrackKind kind;
    } kinds[] = {{"position", TrackKind::Position},
                 {"rotation", TrackKind::Rotation},
                 {"scale", TrackKind::Scale},
                 {"active", TrackKind::Active},
                 {"property", TrackKind::Property}};
    // Counts the kinds named instead of stopping at the first, so a track with both "position" and
    // "scale" gives 2 and one with neither gives 0; both are refused.
    int found = 0;
    for (const auto& k : kinds)
        if (j.contains(k.key)) {
            track.kind = k.kind;
            ++found;
        }
    if (found != 1) {
        r.Error("a track animates exactly one of position, rotation, scale, active or property");
        return;
    }
    if (track.kind != TrackKind::Property && j.contains("curves")) {
        r.Error("\"curves\" belongs to property tracks only");
        return;
    }
    switch (track.kind) {
        case TrackKind::Position:
        case TrackKind::Rotation:
        case TrackKind::Scale: {
            const char* key = track.kind == TrackKind::Position   ? "position"
                              : track.kind == TrackKind::Rotation ? "rotation"
                                                                  : "scale";
            r.Push(key);
            ReadCurves(r, j[key], 3, track.curves);
            r.Pop();
            break;
        }
        case TrackKind::Active:
            track.curves.assign(1, Curve());
            r.Read(j, "active", track.curves[0]);
            break;
        case TrackKind::Property: {
            std::string name;
            if (!r.Read(j, "property", name)) return;
            // The lookup happens at load time, so the property must already be registered by then.
            track.property = AnimatedProperty::Find(name);
            if (!track.property) {
                std::string known;
                for (const auto& n : AnimatedProperty::Names())
                    known += (known.empty() ? "" : ", ") + n;
                r.Push("property");
                r.Error("unknown property " + Quoted(name) + " (known: " + (known.empty() ? "none" : known) +
                        ")");
                r.Pop();
                return;
            }
            if (!j.contains("curves")) {
                r.Error("missing \"curves\"");
                return;
            }
            r.Push("curves");
            // The property fixes the number of curves: a colour registered with 4 channels needs a
            // list of four, with null for a channel left at rest.
            ReadCurves(r, j["curves"], static_cast<size_t>(track.property->channels), track.curves);
            r.Pop();
            break;
        }
    }
    // Two tracks on one target would both drive the same value, so the second is an error rather
    // than an override.
    for (const ClipTrack& t : clip.Tracks())
        if (SameTarget(t, track)) {
            r.Error("a second track for the same value of " + Quoted(track.path));
            return;
        }
    clip.AddTrack(std::move(track));
}

void ReadEvent(ValueReader& r, const Json& j, std::vector<ClipEvent>& out) {
    if (!r.CheckObject(j, {"time", "function", "arg"})) return;
    ClipEvent e;
    const bool timed = r.Read(j, "time", e.time, true);
    r.Read(j, "function", e.function, true);
    r.Read(j, "arg", e.arg);
    if (timed && e.time < 0) r.Error("event time must not be negative");
    if (j.contains("function") && e.function.empty()) r.Error("event function must not be empty");
    // Added even after an error, which is harmless because ReadClip then discards the whole clip.
    out.push_back(std::move(e));
}

}  // namespace

void AnimationClip::AddTrack(ClipTrack track) {
    _length = std::max(_length, EndOf(track));
    _tracks.push_back(std::move(track));
}

void AnimationClip::AddEvent(ClipEvent event) {
    _length = std::max(_length, event.time);
    // upper_bound puts the new event after those with an equal time, so events sharing a time keep
    // the order they were added in.
    auto at = std::upper_bound(_events.begin(), _events.end(), event.time,
                               [](float t, const ClipEvent& e) { return t < e.time; });
    _events.insert(at, std::move(event));
}

// Works in double until the end, so a long playback time keeps its precision. With length 2, a
// time of 5 gives 1 when looping and 2 when not; a time of exactly 2 wraps to 0 when looping.
float AnimationClip::LocalTime(double time, bool loop) const {
    if (_length <= 0) return 0;
    if (!loop) return static_cast<float>(std::clamp(time, 0.0, static_cast<double>(_length)));
    double t = std::fmod(time, static_cast<double>(_length));
    // fmod keeps the sign of the time: -0.5 in a clip of length 2 stays -0.5 and becomes 1.5 here.
    if (t < 0) t += _length;
    return static_cast<float>(t);
}

std::shared_ptr<AnimationClip> LoadClip(std::string_view json, const std::string& name, std::string& error) {
    ValueReader r("clip '" + name + "'");
    Json j;
    std::shared_ptr<AnimationClip> clip;
    if (r.Parse(json, j)) clip = ReadClip(r, j, name);
    if (!clip) error = r.Errors();
    return clip;
}

std::shared_ptr<AnimationClip> ReadClip(ValueReader& r, const Json& j, const std::string& name) {
    // The reader may already hold errors from a controller around an inline clip, so only those
    // added from here on decide whether this clip fails.
    const size_t errorsBefore = r.ErrorCount();
    if (!r.CheckObject(j, {"name", "length", "loop", "tracks", "events"})) return nullptr;
    std::string clipName = name;
    r.Read(j, "name", clipName);
    auto clip = std::make_shared<AnimationClip>(clipName);
    bool loop = false;
    r.Read(j, "loop", loop);
    clip->SetLoop(loop);

    if (j.contains("tracks")) {
        r.Push("tracks");
        const Json& tracks = j["tracks"];
        if (!tracks.is_array()) detail::ReadError(r, "a list of tracks", tracks);
        for (size_t i = 0; tracks.is_array() && i < tracks.size(); ++i) {
            r.Push("[" + std::to_string(i) + "]");
            ReadTrack(r, tracks[i], *clip);
            r.Pop();
        }
        r.Pop();
    }
    std::vector<ClipEvent> events;
    if (j.contains("events")) {
        r.Push("events");
        const Json& list = j["events"];
        if (!list.is_array()) detail::ReadError(r, "a list of events", list);
        for (size_t i = 0; list.is_array() && i < list.size(); ++i) {
            r.Push("[" + std::to_string(i) + "]");
            ReadEvent(r, list[i], events);
            r.Pop();
        }
        r.Pop();
    }
    for (ClipEvent& e : events)
        clip->AddEvent(std::move(e));

    // Read last because AddTrack and AddEvent grow the length. An explicit value replaces the
    // grown one and may cut keys off: keys up to 2 s with "length" 1.5 play only to 1.5. Events
    // past it are errors instead.
    float length = 0;
    if (r.Read(j, "length", length)) {
        if (length < 0) r.Error("length must not be negative");
        for (const ClipEvent& e : clip->Events())
            if (e.time > length)
                r.Error("event " + Quoted(e.function) + " at " + std::to_string(e.time) +
                        " s is past the length");
        clip->SetLength(length);
    }
    if (clipName.empty()) r.Error("missing \"name\"");
    if (r.ErrorCount() != errorsBefore) return nullptr;
    return clip;
}

}  // namespace engine
