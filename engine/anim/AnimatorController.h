#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/data/ValueReader.h"

namespace engine {

/// The kinds of controller parameters.
enum class ParameterType { Float, Int, Bool, Trigger };

/// A named value that transitions test and state speeds read.
struct AnimatorParameter {
    std::string name;
    int hash = 0;  // Animator::StringToHash(name)
    ParameterType type = ParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

/// How a condition tests its parameter.
enum class ConditionMode {
    If,         // a bool is true, or a trigger is set
    IfNot,      // a bool is false
    Greater,    // a number is greater than the threshold
    Less,       // a number is less than the threshold
    Equals,     // a number equals the threshold
    NotEquals,  // a number differs from the threshold
};

/// One test of a transition.
struct TransitionCondition {
    int parameter = 0;  // index into the controller's parameters
    ConditionMode mode = ConditionMode::If;
    float threshold = 0;
};

/// A way out of a state (or out of any state of a layer).
struct StateTransition {
    int destination = 0;  // state index in the layer
    std::vector<TransitionCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;                // normalized time of the source state
    float duration = 0;                // cross-fade seconds; 0 switches at once
    float offset = 0;                  // normalized time the destination starts at
    bool canTransitionToSelf = false;  // any-state transitions only: may restart the state it is in
};

/// One state of a layer.
struct AnimatorState {
    std::string name;
    int nameHash = 0;
    int clip = -1;  // index into the controller's clips; -1 plays nothing
    float speed = 1;
    int speedParameter = -1;  // float parameter multiplied into the speed, or -1
    bool loop = false;
    std::vector<StateTransition> transitions;
};

/// A state machine whose pose overrides the layers below it by its weight.
struct AnimatorLayer {
    std::string name;
    float weight = 1;  // the first layer always counts fully
    bool ikPass = true;
    int defaultState = 0;
    std::vector<AnimatorState> states;
    std::vector<StateTransition> anyState;
};

/// A controller asset: parameters, layers of states with clips, and transitions. Immutable once loaded and
/// shared by every animator that uses it; each animator keeps its own parameter values and playback.
class AnimatorController {
public:
    explicit AnimatorController(std::string name = {}) : _name(std::move(name)) {}

    const std::string& Name() const { return _name; }
    const std::vector<AnimatorParameter>& Parameters() const { return _parameters; }
    const std::vector<AnimatorLayer>& Layers() const { return _layers; }
    /// Every clip its states may play.
    const std::vector<std::shared_ptr<const AnimationClip>>& Clips() const { return _clips; }

    /// The index of the parameter with that name hash, or -1.
    int FindParameter(int hash) const;
    /// The index of the state with that name hash in a layer, or -1.
    int FindState(int layer, int nameHash) const;
    /// The index of the clip with that name, or -1.
    int FindClip(std::string_view name) const;

    /// Building in code (tests, generated controllers). Names are hashed here.
    int AddParameter(std::string name, ParameterType type);
    AnimatorParameter& Parameter(int index) { return _parameters[index]; }
    int AddClip(std::shared_ptr<const AnimationClip> clip);
    int AddLayer(std::string name, float weight = 1);
    AnimatorLayer& Layer(int index) { return _layers[index]; }
    /// Adds a state playing a clip (by name; empty plays nothing); returns its index in the layer.
    int AddState(int layer, std::string name, std::string_view clip = {}, float speed = 1);
    AnimatorState& State(int layer, int state) { return _layers[layer].states[state]; }

private:
    std::string _name;
    std::vector<AnimatorParameter> _parameters;
    std::vector<AnimatorLayer> _layers;
    std::vector<std::shared_ptr<const AnimationClip>> _clips;
};

/// Reads a controller from JSON (assets/animation/*.json). On failure returns nullptr and sets `error` to
/// every problem found, one per line. Clips given by path are loaded through `loader` with kind "clip".
///
/// {
///   "parameters": [{"name": "speed", "type": "float", "default": 0},       float, int, bool or trigger
///                  {"name": "jump", "type": "trigger"}],
///   "clips": [{"name": "Idle", "loop": true, "tracks": [...]},              an inline clip (LoadClip form)
///             "animation/clips/run.json"],                                 or a clip file
///   "layers": [{
///     "name": "Base", "weight": 1, "ikPass": true,                         weight and ikPass optional
///     "defaultState": "Idle",                                              optional: the first state
///     "states": [{"name": "Idle", "clip": "Idle", "speed": 1, "speedParameter": "speed", "loop": true,
///                 "transitions": [transition, ...]}],                     all but "name" optional
///     "anyState": [transition, ...]
///   }]
/// }
/// transition: {"to": "Run", "conditions": [condition, ...], "exitTime": 0.9, "duration": 0.25,
///              "offset": 0, "canTransitionToSelf": false}
///   without "exitTime" the transition waits for its conditions only; it needs one or the other.
/// condition: {"parameter": "jump"}                                        a trigger, or a bool that is true
///            {"parameter": "onScooter", "mode": "false"}                  modes: true, false, trigger,
///            {"parameter": "bodies", "mode": "greater", "value": 2}       greater, less, equals, notEquals
///
/// A state's "loop" defaults to its clip's own flag. Transitions do not interrupt a cross-fade under way;
/// any-state transitions are tried before the state's own, each list in order, and the first that passes
/// wins. The triggers of the conditions of a transition taken are consumed.
std::shared_ptr<AnimatorController> LoadController(std::string_view json, const std::string& name,
                                                   std::string& error, const NestedAssetLoader& loader = {});

}  // namespace engine
