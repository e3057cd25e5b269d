/*
 * Provides the lookups and building calls of a controller and loads one from JSON. LoadController
 * parses the text and lets ControllerReader go through parameters, clips and layers in that order,
 * because states and conditions turn names into indices of the lists read before them. Problems
 * are gathered in one ValueReader, whose Push and Pop keep the path of the entry being read, and
 * reading goes on after most of them so a load can report several. A controller is returned only
 * when no error was recorded. References between its parts are plain vector positions, so entries
 * must keep their order.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/JsonLimits.h"

namespace engine {

// Returns the first match, or -1. Animator uses the same index for its own parameter values.
int AnimatorController::FindParameter(int hash) const {
    for (size_t i = 0; i < _parameters.size(); ++i)
        if (_parameters[i].hash == hash) return static_cast<int>(i);
    return -1;
}

// The range check lets callers pass a layer number they have not tested, such as the one given to
// CrossFade.
int AnimatorController::FindState(int layer, int nameHash) const {
    if (layer < 0 || layer >= static_cast<int>(_layers.size())) return -1;
    const auto& states = _layers[layer].states;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].nameHash == nameHash) return static_cast<int>(i);
    return -1;
}

// Reads the name through the pointer, so the list must not hold a null clip.
int AnimatorController::FindClip(std::string_view name) const {
    for (size_t i = 0; i < _clips.size(); ++i)
        if (_clips[i]->Name() == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::AddParameter(std::string name, ParameterType type) {
    AnimatorParameter p;
    // Hashed before the next line moves the name away. Duplicates are not looked for here; with
    // two equal hashes FindParameter would find the earlier one.
    p.hash = Animator::StringToHash(name);
    p.name = std::move(name);
    p.type = type;
    _parameters.push_back(std::move(p));
    return static_cast<int>(_parameters.size()) - 1;
}

int AnimatorController::AddClip(std::shared_ptr<const AnimationClip> clip) {
    _clips.push_back(std::move(clip));
    return static_cast<int>(_clips.size()) - 1;
}

int AnimatorController::AddLayer(std::string name, float weight) {
    AnimatorLayer layer;
    layer.name = std::move(name);
    layer.weight = weight;
    _layers.push_back(std::move(layer));
    return static_cast<int>(_layers.size()) - 1;
}

// The layer must exist already, and so must the clip: an empty or unknown clip name gives -1, a
// state that plays without a clip and does not loop. Otherwise looping is taken over from the
// clip.
int AnimatorController::AddState(int layer, std::string name, std::string_view clip, float speed) {
    AnimatorState s;
    s.nameHash = Animator::StringToHash(name);
    s.name = std::move(name);
    s.clip = clip.empty() ? -1 : FindClip(clip);
    s.loop = s.clip >= 0 && _clips[s.clip]->Loop();
    s.speed = speed;
    _layers[layer].states.push_back(std::move(s));
    return static_cast<int>(_layers[layer].states.size()) - 1;
}

namespace {

// State of one load. Parameters and clips are collected here and copied to the controller at the
// end, while finished layers go into it directly. It holds references to the reader and the
// controller, so both must outlive it.
struct ControllerReader {
    ValueReader& r;
    AnimatorController& c;
    std::vector<AnimatorParameter> parameters;
    std::vector<std::shared_ptr<const AnimationClip>> clips;

    // Calls f for the entries of an optional or required array. A missing key is an error only
    // when required, a value that is not an array is an error in both cases, and a required array
    // must not be empty.
    template <class F>
    void EachOf(const Json& parent, const char* key, const char* what, bool required, F&& f) {
        auto it = parent.find(key);
        if (it == parent.end()) {
            if (required) r.Error(std::string("missing \"") + key + "\"");
            return;
        }
        // Pushed after the early return above, so that this and the Pop at the end stay paired on
        // every path.
        r.Push(key);
        if (!it->is_array()) {
            detail::ReadError(r, what, *it);
        } else {
            if (required && it->empty()) r.Error(std::string("needs at least one entry"));
            detail::EachEntry(*it, r, [&](size_t, const Json& entry) { f(entry); });
        }
        r.Pop();
    }

    // The position found here is also the final index, since LoadController adds the parameters to
    // a new controller in this same order.
    int ParameterIndex(const std::string& name) const {
        for (size_t i = 0; i < parameters.size(); ++i)
            if (parameters[i].name == name) return static_cast<int>(i);
        return -1;
    }

    void ReadParameter(const Json& j) {
        if (!r.CheckObject(j, {"name", "type", "default"})) return;
        AnimatorParameter p;
        std::string type;
        const bool named = r.Read(j, "name", p.name, true);
        const bool typed = r.Read(j, "type", type, true);
        // Tested after both reads, so an entry with a bad name and a bad type reports both.
        if (!named || !typed) return;
        static const std::pair<const char*, ParameterType> types[] = {{"float", ParameterType::Float},
                                                                      {"int", ParameterType::Int},
                                                                      {"bool", ParameterType::Bool},
                                                                      {"trigger", ParameterType::Trigger}};
        auto t =
            std::find_if(std::begin(types), std::end(types), [&](const auto& e) { return type == e.first; });
        if (t == std::end(types)) {
            r.Push("type");
            r.Error("unknown parameter type " + Quoted(type) + " (expected float, int, bool or trigger)");
            r.Pop();
            return;
        }
        p.type = t->second;
        p.hash = Animator::StringToHash(p.name);
        // The type decides how the default is read, so it has to be known by now. Without the key
        // the defaults of AnimatorParameter stay.
        if (j.contains("default")) {
            switch (p.type) {
                case ParameterType::Float:
                    r.Read(j, "default", p.defaultFloat);
                    break;
                case ParameterType::Int:
                    r.Read(j, "default", p.defaultInt);
                    break;
                case ParameterType::Bool:
                    r.Read(j, "default", p.defaultBool);
                    break;
                case ParameterType::Trigger:
                    r.Error("a trigger has no default");
                    break;
            }
        }
        for (const auto& other : parameters) {
            if (other.name == p.name) {
                r.Error("a second parameter named " + Quoted(p.name));
                return;
            }
            // Animator addresses parameters by hash alone. Two names with one hash would leave the
            // second out of reach, so the load is refused.
            if (other.hash == p.hash) {
                r.Error("parameters " + Quoted(p.name) + " and " + Quoted(other.name) +
                        " have the same name hash");
                return;
            }
        }
        parameters.push_back(std::move(p));
    }

    // An entry is either a string, the path of a clip to load, or an object holding the clip
    // itself.
    void ReadClipEntry(const Json& j) {
        std::shared_ptr<const AnimationClip> clip;
        if (j.is_string()) {
            // The cast is not checked at run time: the loader must return an AnimationClip for the
            // kind "clip".
            clip = std::static_pointer_cast<const AnimationClip>(r.LoadAsset("clip", j.get<std::string>()));
        } else if (j.is_object()) {
            clip = ReadClip(r, j, "");
        } else {
            detail::ReadError(r, "an inline clip or the path of a clip file", j);
        }
        if (!clip) return;
        // States refer to clips by name, so a name may stand for one clip only.
        for (const auto& other : clips)
            if (other->Name() == clip->Name()) {
                r.Error("a second clip named " + Quoted(clip->Name()));
                return;
            }
        clips.push_back(std::move(clip));
    }

    // Adds the condition only when it is complete. Each failure returns early, and the error it
    // recorded makes the whole load fail.
    void ReadCondition(const Json& j, std::vector<TransitionCondition>& out) {
        if (!r.CheckObject(j, {"parameter", "mode", "value"})) return;
        std::string name;
        if (!r.Read(j, "parameter", name, true)) return;
        TransitionCondition cond;
        cond.parameter = ParameterIndex(name);
        if (cond.parameter < 0) {
            r.Push("parameter");
            r.Error("no parameter " + Quoted(name));
            r.Pop();
            return;
        }
        const ParameterType type = parameters[cond.parameter].type;
        // The mode used when the key is left out: a trigger is tested for being set and a bool for
        // being true. Numbers have no natural default, so the empty string makes the key required.
        std::string mode = type == ParameterType::Trigger ? "trigger"
                           : type == ParameterType::Bool  ? "true"
                                                          : "";
        if (!r.Read(j, "mode", mode, mode.empty())) {
            // A failed read is fine when the key is absent and a default exists. A key that is
            // present but unreadable ends the condition here.
            if (j.contains("mode") || mode.empty()) return;
        }
        static const std::pair<const char*, ConditionMode> modes[] = {
            {"trigger", ConditionMode::If},         {"true", ConditionMode::If},
            {"false", ConditionMode::IfNot},        {"greater", ConditionMode::Greater},
            {"less", ConditionMode::Less},          {"equals", ConditionMode::Equals},
            {"notEquals", ConditionMode::NotEquals}};
        auto m =
            std::find_if(std::begin(modes), std::end(modes), [&](const auto& e) { return mode == e.first; });
        const bool numeric = type == ParameterType::Float || type == ParameterType::Int;
        // The end test comes first because m must not be dereferenced otherwise. Triggers and
        // bools are compared by text, since "trigger" and "true" map to the same ConditionMode.
        // The number test relies on Greater and the other comparisons being declared after If and
        // IfNot.
        const bool fits =
            m != std::end(modes) && (type == ParameterType::Trigger ? mode == "trigger"
                                     : type == ParameterType::Bool  ? (mode == "true" || mode == "false")
                                                                    : m->second >= ConditionMode::Greater);
        if (!fits) {
            r.Push("mode");
            r.Error("mode " + Quoted(mode) + " does not fit the " +
                    (type == ParameterType::Trigger ? "trigger"
                     : type == ParameterType::Bool  ? "bool"
                                                    : "number") +
                    " parameter " + Quoted(name) + " (expected " +
                    (type == ParameterType::Trigger ? "trigger"
                     : type == ParameterType::Bool  ? "true or false"
                                                    : "greater, less, equals or notEquals") +
                    ")");
            r.Pop();
            return;
        }
        cond.mode = m->second;
        if (numeric) {
            if (type == ParameterType::Int) {
                int v = 0;
                if (!r.Read(j, "value", v, true)) return;
                // Kept as a float because Animator::Passes converts int parameters to float before
                // it compares.
                cond.threshold = static_cast<float>(v);
            } else if (!r.Read(j, "value", cond.threshold, true)) {
                return;
            }
        } else if (j.contains("value")) {
            r.Error("a " + std::string(type == ParameterType::Bool ? "bool" : "trigger") +
                    " condition takes no value");
            return;
        }
        out.push_back(cond);
    }

    // Needs the layer's states to have their names already, as the destination is stored as a
    // position in that list. Both kinds of transition share this code, but canTransitionToSelf is
    // accepted for any-state ones only.
    void ReadTransition(const Json& j, const AnimatorLayer& layer, bool anyState,
                        std::vector<StateTransition>& out) {
        const bool shaped =
            anyState ? r.CheckObject(
                           j, {"to", "conditions", "exitTime", "duration", "offset", "canTransitionToSelf"})
                     : r.CheckObject(j, {"to", "conditions", "exitTime", "duration", "offset"});
        if (!shaped) return;
        StateTransition t;
        std::string to;
        if (r.Read(j, "to", to, true)) {
            auto s = std::find_if(layer.states.begin(), layer.states.end(),
                                  [&](const AnimatorState& st) { return st.name == to; });
            if (s == layer.states.end()) {
                r.Push("to");
                r.Error("no state " + Quoted(to) + " in layer " + Quoted(layer.name));
                r.Pop();
            } else {
                t.destination = static_cast<int>(s - layer.states.begin());
            }
        }
        EachOf(j, "conditions", "a list of conditions", false,
               [&](const Json& c) { ReadCondition(c, t.conditions); });
        // The result of the read tells whether an exit time was given, so an explicit 0 still
        // counts as one.
        t.hasExitTime = r.Read(j, "exitTime", t.exitTime);
        r.Read(j, "duration", t.duration);
        r.Read(j, "offset", t.offset);
        r.Read(j, "canTransitionToSelf", t.canTransitionToSelf);
        if (t.exitTime < 0) r.Error("exitTime must not be negative");
        if (t.duration < 0) r.Error("duration must not be negative");
        // The offset is a fraction of the destination's length, not seconds: 0.5 starts a 2 second
        // state at 1 s. The duration above it is in seconds.
        if (t.offset < 0 || t.offset > 1) r.Error("offset is a normalized time in [0, 1]");
        // Animator tests exit times just for a state's own transitions, so one given here would be
        // ignored.
        if (anyState && t.hasExitTime) r.Error("an any-state transition has no exit time");
        // Such a transition would pass at the first chance, because an empty condition list counts
        // as met.
        if (!t.hasExitTime && !j.contains("conditions"))
            r.Error("a transition needs conditions or an exit time");
        // Added even after an error; LoadController then throws the whole controller away, so a
        // half-read transition does not reach an Animator.
        out.push_back(std::move(t));
    }

    // Second pass over a state whose name is already in the layer. It fills s in place and adds
    // nothing to layer.states, so s stays valid while its transitions are read.
    void ReadState(const Json& j, AnimatorState& s, const AnimatorLayer& layer) {
        std::string clip;
        if (r.Read(j, "clip", clip)) {
            auto it =
                std::find_if(clips.begin(), clips.end(), [&](const auto& c) { return c->Name() == clip; });
            if (it == clips.end()) {
                r.Push("clip");
                r.Error("no clip " + Quoted(clip) + " in this controller");
                r.Pop();
            } else {
                s.clip = static_cast<int>(it - clips.begin());
                // The clip's own setting is the starting value. The "loop" key is read further
                // down so that it can override it.
                s.loop = (*it)->Loop();
            }
        }
        r.Read(j, "speed", s.speed);
        std::string speedParameter;
        if (r.Read(j, "speedParameter", speedParameter)) {
            s.speedParameter = ParameterIndex(speedParameter);
            // Animator reads the speed from the float field of the value, so an int or bool
            // parameter would not work here.
            if (s.speedParameter < 0 || parameters[s.speedParameter].type != ParameterType::Float) {
                r.Push("speedParameter");
                r.Error("no float parameter " + Quoted(speedParameter));
                r.Pop();
                s.speedParameter = -1;
            }
        }
        r.Read(j, "loop", s.loop);
        EachOf(j, "transitions", "a list of transitions", false,
               [&](const Json& t) { ReadTransition(t, layer, false, s.transitions); });
    }

    void ReadLayer(const Json& j) {
        if (!r.CheckObject(j, {"name", "weight", "ikPass", "defaultState", "states", "anyState"})) return;
        AnimatorLayer layer;
        r.Read(j, "name", layer.name, true);
        r.Read(j, "weight", layer.weight);
        r.Read(j, "ikPass", layer.ikPass);
        // Names first, so transitions may lead to states listed after them.
        EachOf(j, "states", "a list of states", true, [&](const Json& s) {
            AnimatorState st;
            if (!r.CheckObject(s, {"name", "clip", "speed", "speedParameter", "loop", "transitions"})) return;
            if (!r.Read(s, "name", st.name, true)) return;
            for (const auto& other : layer.states)
                if (other.name == st.name) {
                    r.Error("a second state named " + Quoted(st.name));
                    return;
                }
            // Play, CrossFade and IsName find the state by this hash, so it must come from the
            // same function they use.
            st.nameHash = Animator::StringToHash(st.name);
            layer.states.push_back(std::move(st));
        });
        // Walks the JSON again rather than layer.states, because entries rejected in the first
        // pass leave the two lists out of step. The state is therefore found by name, while the
        // path in errors shows the position in the JSON.
        if (auto states = j.find("states"); states != j.end() && states->is_array()) {
            r.Push("states");
            for (size_t i = 0; i < states->size(); ++i) {
                const Json& s = (*states)[i];
                // Passes over entries the first pass has refused. The contains test must come
                // before s["name"], since looking up a missing key in a const object is undefined.
                if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) continue;
                auto st = std::find_if(layer.states.begin(), layer.states.end(), [&](const AnimatorState& x) {
                    return x.name == s["name"].get<std::string>();
                });
                if (st == layer.states.end()) continue;
                r.Push("[" + std::to_string(i) + "]");
                ReadState(s, *st, layer);
                r.Pop();
            }
            r.Pop();
        }
        // Read after the states, because the destinations are looked up among them.
        EachOf(j, "anyState", "a list of transitions", false,
               [&](const Json& t) { ReadTransition(t, layer, true, layer.anyState); });
        std::string defaultState;
        // Without the key the layer keeps the default index set by AnimatorLayer.
        if (r.Read(j, "defaultState", defaultState)) {
            auto s = std::find_if(layer.states.begin(), layer.states.end(),
                                  [&](const AnimatorState& st) { return st.name == defaultState; });
            if (s == layer.states.end()) {
                r.Push("defaultState");
                r.Error("no state " + Quoted(defaultState));
                r.Pop();
            } else {
                layer.defaultState = static_cast<int>(s - layer.states.begin());
            }
        }
        // Refused rather than clamped, unlike Animator::SetLayerWeight, so a mistake in the data
        // is noticed.
        if (layer.weight < 0 || layer.weight > 1) r.Error("weight must be in [0, 1]");
        // std::move is just a cast here. The contents move in the assignment, after AddLayer has
        // copied the name, and they replace the whole new layer, weight included.
        c.Layer(c.AddLayer(layer.name)) = std::move(layer);
    }
};

}  // namespace

// Returns null and fills error when anything went wrong; on success error is left untouched. The
// name becomes the controller's name and is also shown in the messages.
std::shared_ptr<AnimatorController> LoadController(std::string_view json, const std::string& name,
                                                   std::string& error, const NestedAssetLoader& loader) {
    ValueReader r("controller '" + name + "'", loader);
    Json j;
    // Text that does not parse, or a root of the wrong shape, ends the load at once, as there is
    // nothing sensible to read on.
    if (!r.Parse(json, j) || !r.CheckObject(j, {"parameters", "clips", "layers"})) {
        error = r.Errors();
        return nullptr;
    }
    auto controller = std::make_shared<AnimatorController>(name);
    ControllerReader cr{r, *controller, {}, {}};
    cr.EachOf(j, "parameters", "a list of parameters", false, [&](const Json& p) { cr.ReadParameter(p); });
    cr.EachOf(j, "clips", "a list of clips", false, [&](const Json& c) { cr.ReadClipEntry(c); });
    cr.EachOf(j, "layers", "a list of layers", true, [&](const Json& l) { cr.ReadLayer(l); });
    // Checked once after the three sections, so that mistakes from different parts are reported
    // together.
    if (!r.Ok()) {
        error = r.Errors();
        return nullptr;
    }
    for (auto& p : cr.parameters) {
        const int i = controller->AddParameter(p.name, p.type);
        // AddParameter takes no default values, so the complete entry is written over the one it
        // made.
        controller->Parameter(i) = p;
    }
    // Same order as in the reader, which keeps the clip indices stored in the states correct.
    for (auto& clip : cr.clips)
        controller->AddClip(clip);
    return controller;
}

}  // namespace engine
