#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
[[maybe_unused]] const bool kRegistered = (RegisterAnimationComponents(), true);
}  // namespace

void RegisterAnimationComponents() {
    Registry::Register<Animator>("Animator");
    Registry::Register<ClipPlayer>("ClipPlayer");
}

AnimationSystem::AnimationSystem(Scene& scene) {
    // Components that turned live before the system existed had nothing to register with.
    for (Animator* a : scene.FindAll<Animator>())
        if (a->IsLive()) a->JoinSystem(*this);
    for (ClipPlayer* p : scene.FindAll<ClipPlayer>())
        if (p->IsLive()) p->JoinSystem(*this);
}

AnimationSystem::~AnimationSystem() {
    // The scene removes its objects before its systems, so this is only a guard against dangling pointers.
    for (Animator* a : _animators)
        if (a) a->LeaveSystem();
    for (ClipPlayer* p : _players)
        if (p) p->LeaveSystem();
}

AnimationSystem& AnimationSystem::Of(Scene& scene) {
    if (AnimationSystem* s = scene.GetSystem<AnimationSystem>()) return *s;
    return scene.AddSystem<AnimationSystem>(scene);
}

void AnimationSystem::Add(Animator& animator) {
    _animators.push_back(&animator);
}

void AnimationSystem::Remove(Animator& animator) {
    std::replace(_animators.begin(), _animators.end(), &animator, static_cast<Animator*>(nullptr));
    _removed = true;
}

void AnimationSystem::Add(ClipPlayer& player) {
    _players.push_back(&player);
}

void AnimationSystem::Remove(ClipPlayer& player) {
    std::replace(_players.begin(), _players.end(), &player, static_cast<ClipPlayer*>(nullptr));
    _removed = true;
}

size_t AnimationSystem::AnimatorCount() const {
    return static_cast<size_t>(
        std::count_if(_animators.begin(), _animators.end(), [](Animator* a) { return a; }));
}

void AnimationSystem::QueueEvent(Component& source, const std::shared_ptr<const AnimationClip>& clip,
                                 const ClipEvent& event) {
    _pending.push_back({Ref<Component>(source), clip, &event});
}

void AnimationSystem::SendEvents() {
    std::vector<Pending> pending;
    pending.swap(_pending);
    for (const Pending& p : pending) {
        // A handler may have disabled or destroyed the source (a ragdoll switching its animator off).
        Component* source = p.source.Get();
        if (!source || !source->IsLive()) continue;
        const int heard = source->Owner().SendMessage(p.event->function, p.event->arg);
        // A misspelt function name in a clip is a data error worth one line, not one per pass.
        if (heard == 0 && _unheard.insert(p.event).second)
            Log::Warning("animation: event \"", p.event->function, "\" of clip '", p.clip->Name(), "' at ",
                         p.event->time, " s reached no method on '", source->Owner().Name(), "'");
    }
}

void AnimationSystem::Animate(float dt) {
    // Components registered during this step (an event enabling an object) join next frame; those that
    // leave are nulled out and swept afterwards.
    const size_t animators = _animators.size(), players = _players.size();
    for (size_t i = 0; i < animators; ++i)
        if (Animator* a = _animators[i]) a->UpdateStates(dt, *this);
    for (size_t i = 0; i < players; ++i)
        if (ClipPlayer* p = _players[i]) p->UpdateTime(dt, *this);
    for (size_t i = 0; i < animators; ++i)
        if (Animator* a = _animators[i]) a->WritePose();
    for (size_t i = 0; i < players; ++i)
        if (ClipPlayer* p = _players[i]) p->WritePose();
    SendEvents();
    for (size_t i = 0; i < animators; ++i)
        if (Animator* a = _animators[i]) a->RunIK();
    if (_removed) {
        std::erase(_animators, nullptr);
        std::erase(_players, nullptr);
        _removed = false;
    }
}

}  // namespace engine
