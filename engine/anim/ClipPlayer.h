#pragma once

#include <memory>

#include "engine/anim/AnimationAssets.h"
#include "engine/anim/PoseMixer.h"
#include "engine/core/Component.h"

namespace engine {

class AnimationSystem;

/// Plays one clip on its object's descendants, looping or once as the clip says, with its events sent to
/// the components of its object. It starts from the beginning whenever it is enabled (unless told not to)
/// and on Play(); disabled, it holds the pose where it was.
class ClipPlayer : public Component {
public:
    ClipPlayer() = default;
    ~ClipPlayer() override;

    static void Describe(Fields<ClipPlayer>& f);

    /// The default clip.
    const std::shared_ptr<const AnimationClip>& Clip() const { return _clip; }
    /// Replaces the clip (stopped; Play starts it).
    void SetClip(std::shared_ptr<const AnimationClip> clip);
    /// Whether enabling starts the clip from its beginning (default true).
    void SetPlayOnEnable(bool play) { _playOnEnable = play; }

    /// Plays the clip from its beginning.
    void Play();
    /// Stops where it is; the pose stays.
    void Stop() { _playing = false; }
    /// True while the clip plays (a clip played once stops at its end).
    bool IsPlaying() const { return _playing; }
    /// Seconds since the clip started.
    double Time() const { return _time; }

    void OnEnable() override;
    void OnDisable() override;

    // The animation step, called by AnimationSystem.
    /// Registers with the system (once); done on enable, or by a system added after this turned live.
    void JoinSystem(AnimationSystem& system);
    /// Forgets the system (it is going away).
    void LeaveSystem() { _system = nullptr; }
    /// Advances by dt seconds and queues the clip events passed.
    void UpdateTime(float dt, AnimationSystem& events);
    /// Writes the pose at the current time (while playing, and once more where it stopped).
    void WritePose();

private:
    std::shared_ptr<const AnimationClip> _clip;
    bool _playOnEnable = true;

    PoseMixer _mixer;
    const AnimationClip* _boundClip = nullptr;
    int _slot = -1;
    double _time = 0;
    bool _fresh = true;
    bool _playing = false;
    bool _poseDue = false;
    AnimationSystem* _system = nullptr;
};

}  // namespace engine
