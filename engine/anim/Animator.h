#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationAssets.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/AvatarGoal.h"
#include "engine/anim/PoseMixer.h"
#include "engine/anim/TwoBoneIK.h"
#include "engine/core/Component.h"

namespace engine {

class AnimationSystem;

/// Where a layer's playback is: which state, how far into it, how long it is.
struct AnimatorStateInfo {
    int nameHash = 0;
    /// Seconds played over the state's length; keeps counting past 1 (a looping state's whole passes).
    float normalizedTime = 0;
    /// Seconds of one pass (the clip's length; 1 for a state without a clip or with a still pose).
    float length = 0;
    /// The state's speed with its parameter and the animator's speed multiplied in.
    float speed = 1;
    bool loop = false;

    /// True when the state has that name.
    bool IsName(std::string_view name) const;
};

/// Plays an AnimatorController on its object's descendants: per-animator parameter values, one state
/// machine per layer with cross-fades, clip events sent to the components of its object, and a hand IK pass
/// after sampling. Driven by the scene's AnimationSystem in the animation step of the frame.
///
/// Disabled (or on an inactive object) it does nothing at all: the pose stays as it was, no event fires and
/// the state machines keep their place until it is enabled again (a ragdoll takes over the same nodes).
class Animator : public Component {
public:
    Animator() = default;
    ~Animator() override;

    /// The hash that addresses parameters and states (FNV-1a of the name); compute it once.
    static constexpr int StringToHash(std::string_view name) {
        uint32_t h = 2166136261u;
        for (char c : name) {
            h ^= static_cast<uint8_t>(c);
            h *= 16777619u;
        }
        return static_cast<int>(h);
    }

    static void Describe(Fields<Animator>& f);

    /// The controller played.
    const std::shared_ptr<const AnimatorController>& Controller() const { return _controller; }
    /// Replaces the controller: parameters go to their defaults and every layer to its default state.
    void SetController(std::shared_ptr<const AnimatorController> controller);

    /// Parameter values by name hash or by name. Setting a parameter the controller lacks does nothing.
    void SetBool(int hash, bool value);
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
    void SetInteger(int hash, int value);
    void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value); }
    void SetFloat(int hash, float value);
    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
    /// Sets a trigger: it stays set until a transition that tests it is taken, or ResetTrigger.
    void SetTrigger(int hash);
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
    void ResetTrigger(int hash);
    void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
    bool GetBool(int hash) const;
    int GetInteger(int hash) const;
    float GetFloat(int hash) const;
    /// True while a trigger is set and not consumed.
    bool IsTriggerSet(int hash) const;
    /// True when the controller has a parameter with that hash.
    bool HasParameter(int hash) const;

    /// Plays a state from a normalized time, at once (no fade; a fade under way is dropped). Playing the
    /// state that is playing restarts it. Layer -1 takes the first layer that has the state. An unknown state
    /// is reported as a warning and changes nothing.
    void Play(std::string_view stateName, int layer = 0, float normalizedTime = 0);
    void Play(int stateHash, int layer = 0, float normalizedTime = 0);
    /// Cross-fades to a state over `seconds` from its start.
    void CrossFade(std::string_view stateName, float seconds, int layer = 0);

    /// The state a layer is in (the source of a cross-fade under way).
    AnimatorStateInfo GetCurrentStateInfo(int layer) const;
    /// The destination of the cross-fade under way (empty info when none).
    AnimatorStateInfo GetNextStateInfo(int layer) const;
    /// True while the layer cross-fades.
    bool IsInTransition(int layer) const;
    /// Number of layers of the controller.
    int LayerCount() const;
    /// A layer's weight (the first layer always counts fully).
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);

    /// The controller's clips (with their names and lengths); empty without a controller.
    const std::vector<std::shared_ptr<const AnimationClip>>& Clips() const;

    /// Playback speed of every layer, 1 by default.
    float Speed() const { return _speed; }
    void SetSpeed(float speed) { _speed = speed; }

    /// The arm a hand goal bends (editor-set as _leftArm and _rightArm).
    const TwoBoneChain& IKChain(AvatarGoal goal) const {
        return goal == AvatarGoal::LeftHand ? _leftArm : _rightArm;
    }
    void SetIKChain(AvatarGoal goal, const TwoBoneChain& chain) {
        (goal == AvatarGoal::LeftHand ? _leftArm : _rightArm) = chain;
    }
    /// IK goals, set from AnimatorIKListener::OnAnimatorIK; weights 0..1, zero at the start of each frame.
    void SetIKPosition(AvatarGoal goal, Vec3 worldPosition);
    void SetIKRotation(AvatarGoal goal, Quat worldRotation);
    void SetIKPositionWeight(AvatarGoal goal, float weight);
    void SetIKRotationWeight(AvatarGoal goal, float weight);
    Vec3 GetIKPosition(AvatarGoal goal) const;
    float GetIKPositionWeight(AvatarGoal goal) const;
    float GetIKRotationWeight(AvatarGoal goal) const;

    /// Looks the clips' tracks up again below this object (after its hierarchy changed); rest values are
    /// taken from the pose at that moment.
    void Rebind();

    void OnEnable() override;
    void OnDisable() override;

    // The animation step, called by AnimationSystem.
    /// Registers with the system (once); done on enable, or by a system added after this turned live.
    void JoinSystem(AnimationSystem& system);
    /// Forgets the system (it is going away).
    void LeaveSystem() { _system = nullptr; }
    /// Runs the state machines by dt seconds and queues the clip events passed.
    void UpdateStates(float dt, AnimationSystem& events);
    /// Samples the layers and writes the pose.
    void WritePose();
    /// Resets the goals, asks the IK listeners of this object for new ones and bends the arms.
    void RunIK();

private:
    struct Playback {
        int state = -1;
        double time = 0;      // seconds since the state started, from its start offset
        double lastTime = 0;  // `time` before the latest step
        bool fresh = true;    // not stepped since it started: events exactly at its start time still fire
    };
    struct LayerRun {
        Playback current;
        Playback next;
        bool fading = false;
        float fadeElapsed = 0;
        float fadeDuration = 0;
        float weight = 1;
    };
    struct ParamValue {
        float f = 0;
        int i = 0;
        bool b = false;  // bools and triggers
    };
    struct Goal {
        Vec3 position{0};
        Quat rotation{1, 0, 0, 0};
        float positionWeight = 0;
        float rotationWeight = 0;
    };

    void Prepare() const;
    void TryTransitions(int layer);
    void PlayIndex(int layer, int state, float normalizedTime, float fadeSeconds);
    void SampleState(int layer, const Playback& p, float weight);
    const AnimatorController* Ready() const;
    int Param(int hash, ParameterType type) const;
    float StateLength(int layer, int state) const;
    float StateSpeed(int layer, int state) const;
    bool StateLoops(int layer, int state) const;
    void Step(int layer, Playback& p, float dt, AnimationSystem& events);
    bool Passes(const StateTransition& t) const;
    bool ExitTimeReached(int layer, const Playback& p, float exitTime) const;
    void Begin(int layer, const StateTransition& t);
    AnimatorStateInfo Info(int layer, const Playback& p) const;

    // Editor-set.
    std::shared_ptr<const AnimatorController> _controller;
    float _speed = 1;
    TwoBoneChain _leftArm;
    TwoBoneChain _rightArm;

    // Playback, built for the controller on first use.
    mutable std::shared_ptr<const AnimatorController> _prepared;
    mutable std::vector<ParamValue> _params;
    mutable std::vector<LayerRun> _layers;
    mutable bool _bound = false;
    PoseMixer _mixer;
    std::vector<int> _clipSlots;  // mixer slot of each controller clip
    Goal _goals[kAvatarGoalCount];
    AnimationSystem* _system = nullptr;
};

}  // namespace engine
