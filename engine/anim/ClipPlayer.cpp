/*
 * Plays a clip in two steps: UpdateTime moves the clock and queues events, and WritePose later
 * samples the time reached. _poseDue links the two, so a pose is written only after the time has
 * moved or Play was called.
 */
#include "engine/anim/ClipPlayer.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Scene.h"

namespace engine {

ClipPlayer::~ClipPlayer() {
    if (_system) _system->Remove(*this);
}

void ClipPlayer::Describe(Fields<ClipPlayer>& f) {
    f.Field("_clip", &ClipPlayer::_clip);
    f.Field("_playOnEnable", &ClipPlayer::_playOnEnable);
}

void ClipPlayer::SetClip(std::shared_ptr<const AnimationClip> clip) {
    _clip = std::move(clip);
    _playing = false;
}

void ClipPlayer::Play() {
    if (!_clip) return;
    _time = 0;
    _fresh = true;
    _playing = true;
    _poseDue = true;
}

void ClipPlayer::OnEnable() {
    if (auto* system = GetScene().GetSystem<AnimationSystem>()) JoinSystem(*system);
    if (_playOnEnable) Play();
}

void ClipPlayer::JoinSystem(AnimationSystem& system) {
    if (_system) return;
    _system = &system;
    system.Add(*this);
}

void ClipPlayer::OnDisable() {
    if (!_system) return;
    _system->Remove(*this);
    _system = nullptr;
}

void ClipPlayer::UpdateTime(float dt, AnimationSystem& events) {
    if (!_playing || !_clip) return;
    const bool loop = _clip->Loop();
    const double t = _time + dt;
    // _time still holds the previous step's end here, so the range covers just this step. For a
    // looping clip t is not wrapped; WritePose maps it into the clip with LocalTime.
    _clip->ForEachEventBetween(_time, t, loop, _fresh,
                               [&](const ClipEvent& e) { events.QueueEvent(*this, _clip, e); });
    _time = t;
    _fresh = false;
    _poseDue = true;
    // _poseDue is already set, so the end pose still gets written after playing stops.
    if (!loop && _time >= _clip->Length()) _playing = false;
}

void ClipPlayer::WritePose() {
    if (!_poseDue || !_clip) return;
    _poseDue = false;
    // SetClip leaves the old binding alone; the changed address is noticed here and the tracks are
    // bound anew.
    if (_boundClip != _clip.get()) {
        _mixer.Reset(GetNode());
        _slot = _mixer.Bind(*_clip);
        _boundClip = _clip.get();
    }
    _mixer.BeginFrame();
    _mixer.BeginLayer();
    _mixer.Sample(_slot, _clip->LocalTime(_time, _clip->Loop()), 1);
    _mixer.EndLayer(1);
    _mixer.Apply();
}

}  // namespace engine
