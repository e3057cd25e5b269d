/*
 * Plays a controller's state machines and turns them into a pose. Code that needs parameter values
 * or layer runs goes through Ready() first, which rebuilds both when the controller pointer has
 * changed, so indices found in the controller also fit _params and _layers. UpdateStates moves the
 * playbacks on, queues clip events and starts transitions; WritePose samples the times it left
 * behind through the mixer; RunIK then bends the arms on top of that pose. The private helpers
 * index the controller without checks and rely on their callers for valid layers and states.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/AnimatorIKListener.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

// Compares hashes, not text. The default info handed out for a missing layer has hash 0, so it
// matches just a name that hashes to 0.
bool AnimatorStateInfo::IsName(std::string_view name) const {
    return nameHash == Animator::StringToHash(name);
}

Animator::~Animator() {
    // The system holds a reference to this object, so it must be told before the memory goes.
    // After OnDisable or LeaveSystem the pointer is null and there is nothing to undo.
    if (_system) _system->Remove(*this);
}

void Animator::Describe(Fields<Animator>& f) {
    f.Field("_controller", &Animator::_controller);
    f.Field("_speed", &Animator::_speed);
    f.Field("_leftArm", &Animator::_leftArm);
    f.Field("_rightArm", &Animator::_rightArm);
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    _controller = std::move(controller);
    Prepare();
}

// Compares pointers, so setting the controller that is already prepared keeps parameter values and
// running states. It is const, working on mutable members, so that getters can trigger the build
// too.
void Animator::Prepare() const {
    if (_prepared == _controller) return;
    _prepared = _controller;
    _params.clear();
    _layers.clear();
    // The mixer slots belong to the previous controller's clips; this makes the next WritePose
    // bind the new ones.
    _bound = false;
    if (!_controller) return;
    for (const AnimatorParameter& p : _controller->Parameters()) {
        ParamValue v;
        v.f = p.defaultFloat;
        v.i = p.defaultInt;
        // Triggers share the b field with bools but start unset, whatever defaultBool says.
        v.b = p.type == ParameterType::Bool && p.defaultBool;
        _params.push_back(v);
    }
    for (const AnimatorLayer& l : _controller->Layers()) {
        LayerRun run;
        run.weight = l.weight;
        // A layer without states runs with state -1. Step, SampleState, Info and TryTransitions
        // test for it before they index the state list.
        run.current.state = l.states.empty() ? -1 : l.defaultState;
        _layers.push_back(run);
    }
}

const AnimatorController* Animator::Ready() const {
    Prepare();
    return _controller.get();
}

// Returns an index into _params, which runs parallel to the controller's parameter list. No
// controller, an unknown hash and a parameter of another type all give -1, so SetFloat on an int
// parameter changes nothing and GetFloat on it returns 0.
int Animator::Param(int hash, ParameterType type) const {
    const AnimatorController* c = Ready();
    if (!c) return -1;
    const int i = c->FindParameter(hash);
    return i >= 0 && c->Parameters()[i].type == type ? i : -1;
}

void Animator::SetBool(int hash, bool value) {
    if (int i = Param(hash, ParameterType::Bool); i >= 0) _params[i].b = value;
}
void Animator::SetInteger(int hash, int value) {
    if (int i = Param(hash, ParameterType::Int); i >= 0) _params[i].i = value;
}
void Animator::SetFloat(int hash, float value) {
    if (int i = Param(hash, ParameterType::Float); i >= 0) _params[i].f = value;
}
void Animator::SetTrigger(int hash) {
    if (int i = Param(hash, ParameterType::Trigger); i >= 0) _params[i].b = true;
}
void Animator::ResetTrigger(int hash) {
    if (int i = Param(hash, ParameterType::Trigger); i >= 0) _params[i].b = false;
}
bool Animator::GetBool(int hash) const {
    const int i = Param(hash, ParameterType::Bool);
    return i >= 0 && _params[i].b;
}
int Animator::GetInteger(int hash) const {
    const int i = Param(hash, ParameterType::Int);
    return i >= 0 ? _params[i].i : 0;
}
float Animator::GetFloat(int hash) const {
    const int i = Param(hash, ParameterType::Float);
    return i >= 0 ? _params[i].f : 0;
}
bool Animator::IsTriggerSet(int hash) const {
    const int i = Param(hash, ParameterType::Trigger);
    return i >= 0 && _params[i].b;
}
bool Animator::HasParameter(int hash) const {
    const AnimatorController* c = Ready();
    return c && c->FindParameter(hash) >= 0;
}

// The result is above 0 in every case, which lets Info and ExitTimeReached divide by it.
float Animator::StateLength(int layer, int state) const {
    const AnimatorState& s = _controller->Layers()[layer].states[state];
    const float length = s.clip >= 0 ? _controller->Clips()[s.clip]->Length() : 0;
    // A state without a clip, or holding a still pose, still runs a nominal second so exit times work.
    return length > 0 ? length : 1.0f;
}

// The three factors multiply: state speed 2, parameter 0.5 and animator speed 1.5 give 1.5. A
// negative product plays the state backwards. The parameter is read from the float field, so it
// has to be a float parameter.
float Animator::StateSpeed(int layer, int state) const {
    const AnimatorState& s = _controller->Layers()[layer].states[state];
    const float parameter = s.speedParameter >= 0 ? _params[s.speedParameter].f : 1.0f;
    return s.speed * parameter * _speed;
}

bool Animator::StateLoops(int layer, int state) const {
    return _controller->Layers()[layer].states[state].loop;
}

// The start time is a fraction of the state's length: 0.25 in a 2 second state starts at 0.5 s.
// With a fade, the current state stays as the source and keeps running; a fade already under way
// loses its old destination and starts counting from 0 again.
void Animator::PlayIndex(int layer, int state, float normalizedTime, float fadeSeconds) {
    LayerRun& run = _layers[layer];
    Playback p;
    p.state = state;
    p.time = p.lastTime = static_cast<double>(normalizedTime) * StateLength(layer, state);
    p.fresh = true;
    if (fadeSeconds <= 0) {
        run.current = p;
        run.fading = false;
    } else {
        run.next = p;
        run.fading = true;
        run.fadeElapsed = 0;
        run.fadeDuration = fadeSeconds;
    }
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    const AnimatorController* c = Ready();
    const int hash = StringToHash(stateName);
    // A negative layer scans upwards from 0 and takes the first match. A given layer gets one
    // look, because the break below ends the loop after it.
    for (int l = layer < 0 ? 0 : layer; c && l < LayerCount(); ++l) {
        if (const int s = c->FindState(l, hash); s >= 0) {
            PlayIndex(l, s, normalizedTime, 0);
            return;
        }
        if (layer >= 0) break;
    }
    Log::Warning("animator on '", Owner().Name(), "': no state \"", stateName, "\"",
                 layer >= 0 ? " on layer " + std::to_string(layer) : std::string());
}

void Animator::Play(int stateHash, int layer, float normalizedTime) {
    const AnimatorController* c = Ready();
    for (int l = layer < 0 ? 0 : layer; c && l < LayerCount(); ++l) {
        if (const int s = c->FindState(l, stateHash); s >= 0) {
            PlayIndex(l, s, normalizedTime, 0);
            return;
        }
        if (layer >= 0) break;
    }
    Log::Warning("animator on '", Owner().Name(), "': no state with hash ", stateHash);
}

// Unlike Play, a negative layer is not searched: FindState rejects it and the warning follows.
// With seconds at 0 or below, PlayIndex switches at once.
void Animator::CrossFade(std::string_view stateName, float seconds, int layer) {
    const AnimatorController* c = Ready();
    const int s = c ? c->FindState(layer, StringToHash(stateName)) : -1;
    if (s < 0) {
        Log::Warning("animator on '", Owner().Name(), "': no state \"", stateName, "\" on layer ", layer);
        return;
    }
    PlayIndex(layer, s, 0, seconds);
}

AnimatorStateInfo Animator::Info(int layer, const Playback& p) const {
    AnimatorStateInfo info;
    if (p.state < 0) return info;
    const AnimatorState& s = _controller->Layers()[layer].states[p.state];
    info.nameHash = s.nameHash;
    info.length = StateLength(layer, p.state);
    // Not wrapped: 5 seconds into a 2 second state gives 2.5, that is two whole passes and a half.
    info.normalizedTime = static_cast<float>(p.time / info.length);
    info.speed = StateSpeed(layer, p.state);
    info.loop = s.loop;
    return info;
}

AnimatorStateInfo Animator::GetCurrentStateInfo(int layer) const {
    if (!Ready() || layer < 0 || layer >= LayerCount()) return {};
    return Info(layer, _layers[layer].current);
}

AnimatorStateInfo Animator::GetNextStateInfo(int layer) const {
    if (!Ready() || layer < 0 || layer >= LayerCount() || !_layers[layer].fading) return {};
    return Info(layer, _layers[layer].next);
}

bool Animator::IsInTransition(int layer) const {
    return Ready() && layer >= 0 && layer < LayerCount() && _layers[layer].fading;
}

// Asking for the count also prepares the layers, so a caller that checks its index against it may
// read _layers straight after.
int Animator::LayerCount() const {
    return Ready() ? static_cast<int>(_layers.size()) : 0;
}

float Animator::GetLayerWeight(int layer) const {
    if (layer == 0) return 1;
    return layer > 0 && layer < LayerCount() ? _layers[layer].weight : 0;
}

// Layer 0 is left out because WritePose gives it full weight regardless of the stored value.
void Animator::SetLayerWeight(int layer, float weight) {
    if (layer > 0 && layer < LayerCount()) _layers[layer].weight = Clamp01(weight);
}

const std::vector<std::shared_ptr<const AnimationClip>>& Animator::Clips() const {
    // Gives callers a valid reference to an empty list when there is no controller.
    static const std::vector<std::shared_ptr<const AnimationClip>> none;
    return _controller ? _controller->Clips() : none;
}

// The goal's enum value is the index into _goals. Positions and rotations last from frame to
// frame, but RunIK zeroes the weights before it asks the listeners, so weights set outside
// OnAnimatorIK have no effect.
void Animator::SetIKPosition(AvatarGoal goal, Vec3 worldPosition) {
    _goals[static_cast<int>(goal)].position = worldPosition;
}
void Animator::SetIKRotation(AvatarGoal goal, Quat worldRotation) {
    _goals[static_cast<int>(goal)].rotation = worldRotation;
}
void Animator::SetIKPositionWeight(AvatarGoal goal, float weight) {
    _goals[static_cast<int>(goal)].positionWeight = Clamp01(weight);
}
void Animator::SetIKRotationWeight(AvatarGoal goal, float weight) {
    _goals[static_cast<int>(goal)].rotationWeight = Clamp01(weight);
}
Vec3 Animator::GetIKPosition(AvatarGoal goal) const {
    return _goals[static_cast<int>(goal)].position;
}
float Animator::GetIKPositionWeight(AvatarGoal goal) const {
    return _goals[static_cast<int>(goal)].positionWeight;
}
float Animator::GetIKRotationWeight(AvatarGoal goal) const {
    return _goals[static_cast<int>(goal)].rotationWeight;
}

void Animator::Rebind() {
    // Nothing is looked up here; the next WritePose resets the mixer and binds the clips again.
    _bound = false;
}

void Animator::OnEnable() {
    if (auto* system = GetScene().GetSystem<AnimationSystem>()) JoinSystem(*system);
}

void Animator::JoinSystem(AnimationSystem& system) {
    // Both OnEnable and the system may call this, so a second call must not register the animator
    // twice.
    if (_system) return;
    _system = &system;
    system.Add(*this);
}

void Animator::OnDisable() {
    if (!_system) return;
    _system->Remove(*this);
    // Cleared so that the destructor does not remove it a second time and a later OnEnable can
    // join again. Layers and parameters are left alone, so playback resumes where it stopped.
    _system = nullptr;
}

void Animator::Step(int layer, Playback& p, float dt, AnimationSystem& events) {
    if (p.state < 0) return;
    const AnimatorState& s = _controller->Layers()[layer].states[p.state];
    double t = p.time + static_cast<double>(dt) * StateSpeed(layer, p.state);
    // Just the lower end is held. Time may run past the length, which exit times above 1 depend
    // on, and a looping state played backwards may go below 0.
    if (!s.loop && t < 0) t = 0;
    // Events fire going forward only; a state played backwards just samples.
    if (s.clip >= 0 && t >= p.time) {
        const auto& clip = _controller->Clips()[s.clip];
        clip->ForEachEventBetween(p.time, t, s.loop, p.fresh,
                                  [&](const ClipEvent& e) { events.QueueEvent(*this, clip, e); });
    }
    // Must follow the event query, which needs the old time as its start. ExitTimeReached compares
    // both times to see whether a pass ended in this step.
    p.lastTime = p.time;
    p.time = t;
    p.fresh = false;
}

// The conditions are joined by "and". An empty list passes, which is how a transition with nothing
// but an exit time gets taken.
bool Animator::Passes(const StateTransition& t) const {
    const auto& params = _controller->Parameters();
    for (const TransitionCondition& c : t.conditions) {
        const ParamValue& v = _params[c.parameter];
        const float number = params[c.parameter].type == ParameterType::Int ? static_cast<float>(v.i) : v.f;
        bool ok = false;
        switch (c.mode) {
            case ConditionMode::If:
                ok = v.b;
                break;
            case ConditionMode::IfNot:
                ok = !v.b;
                break;
            case ConditionMode::Greater:
                ok = number > c.threshold;
                break;
            case ConditionMode::Less:
                ok = number < c.threshold;
                break;
            case ConditionMode::Equals:
                ok = number == c.threshold;
                break;
            case ConditionMode::NotEquals:
                ok = number != c.threshold;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

bool Animator::ExitTimeReached(int layer, const Playback& p, float exitTime) const {
    const double length = StateLength(layer, p.state);
    const double n = p.time / length, before = p.lastTime / length;
    if (n < exitTime) return false;
    if (!StateLoops(layer, p.state) || exitTime >= 1) return true;
    // A looping state offers an exit time below 1 again in every pass: from that point to the pass's end,
    // or in the step that jumped over it into the next pass.
    return n - std::floor(n) >= exitTime || std::floor(n) > std::floor(before);
}

// Uses up the triggers this transition tests, and does so only once it is taken; a trigger whose
// other conditions fail stays set. Layers later in the same update find it already cleared.
void Animator::Begin(int layer, const StateTransition& t) {
    for (const TransitionCondition& c : t.conditions)
        if (_controller->Parameters()[c.parameter].type == ParameterType::Trigger)
            _params[c.parameter].b = false;
    PlayIndex(layer, t.destination, t.offset, t.duration);
}

// The first transition that passes wins, with the any-state list tried before the state's own.
// Begin may overwrite the playback that current refers to, so each branch returns right after it.
void Animator::TryTransitions(int layer) {
    const AnimatorLayer& l = _controller->Layers()[layer];
    const Playback& current = _layers[layer].current;
    for (const StateTransition& t : l.anyState) {
        // Without this, a condition that stays true would restart the state it leads to over and
        // over.
        if (!t.canTransitionToSelf && t.destination == current.state) continue;
        if (Passes(t)) {
            Begin(layer, t);
            return;
        }
    }
    if (current.state < 0) return;
    for (const StateTransition& t : l.states[current.state].transitions) {
        if (t.hasExitTime && !ExitTimeReached(layer, current, t.exitTime)) continue;
        if (Passes(t)) {
            Begin(layer, t);
            return;
        }
    }
}

void Animator::UpdateStates(float dt, AnimationSystem& events) {
    if (!Ready()) return;
    for (int layer = 0; layer < static_cast<int>(_layers.size()); ++layer) {
        LayerRun& run = _layers[layer];
        Step(layer, run.current, dt, events);
        if (run.fading) {
            Step(layer, run.next, dt, events);
            // Fades follow the animator's speed but not the state's: at speed 2 a 0.3 second fade
            // takes 0.15 seconds. The absolute value keeps fades moving forward in reverse
            // playback; at speed 0 they stand still.
            run.fadeElapsed += dt * std::abs(_speed);
            if (run.fadeElapsed >= run.fadeDuration) {
                // The destination keeps the time it reached during the fade, so the pose does not
                // jump.
                run.current = run.next;
                run.fading = false;
            }
        }
        // No transition is looked for during a fade, but the step that finishes one may start
        // another.
        if (!run.fading) TryTransitions(layer);
    }
}

void Animator::SampleState(int layer, const Playback& p, float weight) {
    if (p.state < 0) return;
    const AnimatorState& s = _controller->Layers()[layer].states[p.state];
    if (s.clip < 0) return;
    const AnimationClip& clip = *_controller->Clips()[s.clip];
    _mixer.Sample(_clipSlots[s.clip], clip.LocalTime(p.time, s.loop), weight);
}

void Animator::WritePose() {
    if (!Ready()) return;
    // Slots are added in the order of Clips(), so _clipSlots[i] belongs to clip i. Reset has to
    // come before Bind.
    if (!_bound) {
        _mixer.Reset(GetNode());
        _clipSlots.clear();
        for (const auto& clip : _controller->Clips())
            _clipSlots.push_back(_mixer.Bind(*clip));
        _bound = true;
    }
    _mixer.BeginFrame();
    for (int layer = 0; layer < static_cast<int>(_layers.size()); ++layer) {
        const LayerRun& run = _layers[layer];
        const float weight = layer == 0 ? 1.0f : run.weight;
        // A layer without weight adds nothing to the pose, yet UpdateStates still runs its states
        // and events.
        if (weight <= 0) continue;
        _mixer.BeginLayer();
        // PlayIndex starts a fade only with a duration above 0, so the division is defined. At 0.1
        // s of 0.4 s the destination gets 0.25 and the source 0.75.
        const float fade = run.fading ? Clamp01(run.fadeElapsed / run.fadeDuration) : 0.0f;
        SampleState(layer, run.current, 1 - fade);
        if (run.fading) SampleState(layer, run.next, fade);
        _mixer.EndLayer(weight);
    }
    _mixer.Apply();
}

// Goals are shared by the layers: with several IK layers the listeners are called once for each,
// later values replace earlier ones, and the arms are solved once at the end.
void Animator::RunIK() {
    if (!Ready()) return;
    for (Goal& g : _goals)
        g.positionWeight = g.rotationWeight = 0;
    bool asked = false;
    const auto& layers = _controller->Layers();
    for (int layer = 0; layer < static_cast<int>(layers.size()); ++layer) {
        if (!layers[layer].ikPass) continue;
        // By index: a listener may add components to this object.
        const auto& components = Owner().Components();
        for (size_t i = 0; i < components.size(); ++i) {
            Component* c = components[i].get();
            if (!c->IsLive()) continue;
            if (auto* listener = dynamic_cast<AnimatorIKListener*>(c)) {
                listener->OnAnimatorIK(layer);
                asked = true;
            }
        }
    }
    // With no live listener the arms keep the sampled pose.
    if (!asked) return;
    // Entry i is solved for _goals[i], so this order has to match the values of AvatarGoal.
    const TwoBoneChain* arms[kAvatarGoalCount] = {&_leftArm, &_rightArm};
    for (int i = 0; i < kAvatarGoalCount; ++i) {
        const Goal& g = _goals[i];
        if (g.positionWeight <= 0 && g.rotationWeight <= 0) continue;
        SolveTwoBoneIK(*arms[i], g.position, g.positionWeight, g.rotation, g.rotationWeight);
    }
}

}  // namespace engine
