#pragma once

#include <memory>
#include <set>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Scene.h"

namespace engine {

class Animator;
class ClipPlayer;

/// The animation step of the frame (step 6): every live Animator runs its state machines, then every
/// animator and clip player writes its pose, then the clip events passed this frame are sent (in the
/// order they were passed), then the animators' IK pass runs. A scene animates only once this system has
/// been added to it; animators and clip players enabled before that are picked up when it is added.
class AnimationSystem : public System {
public:
    explicit AnimationSystem(Scene& scene);
    ~AnimationSystem() override;
    /// The scene's animation system, added on first use.
    static AnimationSystem& Of(Scene& scene);

    void Animate(float dt) override;

    /// Registration, done by the components themselves when they turn live or stop being live.
    void Add(Animator& animator);
    void Remove(Animator& animator);
    void Add(ClipPlayer& player);
    void Remove(ClipPlayer& player);
    /// Queues a clip event of a component's clip, sent after this frame's poses are written. It is dropped
    /// if the component is no longer live by then.
    void QueueEvent(Component& source, const std::shared_ptr<const AnimationClip>& clip,
                    const ClipEvent& event);

    /// Number of registered animators.
    size_t AnimatorCount() const;

private:
    struct Pending {
        Ref<Component> source;
        std::shared_ptr<const AnimationClip> clip;  // keeps `event` alive
        const ClipEvent* event;
    };
    void SendEvents();

    std::vector<Animator*> _animators;
    std::vector<ClipPlayer*> _players;
    std::vector<Pending> _pending;
    std::set<const ClipEvent*> _unheard;  // events already reported as reaching no method
    bool _removed = false;
};

/// Registers the animation component types ("Animator", "ClipPlayer") under their scene-data names.
void RegisterAnimationComponents();

}  // namespace engine
