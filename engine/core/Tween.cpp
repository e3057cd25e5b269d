/*
 * Steps timed changes of values, alone or lined up in sequences. The runner hands the frame time
 * to each tween outside a sequence; the tween turns its elapsed time into eased progress and
 * applies it. A sequence is itself a tween whose progress is its timeline position, from which it
 * advances its children through the same call. The factories register what they build with the
 * scene's runner at once, so playing needs no further call.
 */
#include "engine/core/Tween.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace engine {

bool Tween::Advance(float dt) {
    if (!IsActive()) return false;
    if (TargetGone()) {
        _killed = true;
        return false;
    }
    // The start value is read on the first advance, not at creation, so an appended tween
    // continues from wherever the earlier ones left the value.
    if (!_began) {
        _began = true;
        Begin();
    }
    _elapsed += dt;
    const bool done = _elapsed >= _duration;
    // A zero duration skips the division and goes straight to full progress, so such a tween ends
    // on its first advance.
    const float p = _duration > 0 ? std::clamp(_elapsed / _duration, 0.0f, 1.0f) : 1.0f;
    Apply(EaseValue(_ease, p));
    if (!IsActive() || TargetGone()) {
        // The value's setter may have destroyed the target or killed us.
        if (IsActive()) _killed = true;
        return false;
    }
    if (!done) return true;
    _completed = true;
    if (_onComplete) _onComplete();
    return false;
}

void Sequence::Add(float at, const TweenPtr& t) {
    // The factories have already put the tween in the runner's list; this flag makes the runner
    // skip and then drop it, or it would be advanced twice per frame.
    t->_inSequence = true;
    _entries.push_back({at, t});
    _duration = std::max(_duration, at + t->_duration);
}

Sequence& Sequence::Append(const TweenPtr& t) {
    // Saved before Add grows the duration. Appending 1 s and 2 s, then joining 0.5 s, gives starts
    // 0, 1 and 1 and a total of 3 s.
    _lastStart = _duration;
    Add(_duration, t);
    return *this;
}

Sequence& Sequence::Join(const TweenPtr& t) {
    Add(_lastStart, t);
    return *this;
}

void Sequence::Begin() {
    _ease = Ease::Linear;  // a sequence's own timeline runs linearly; each child eases itself
}

void Sequence::Apply(float eased) {
    const float now = eased * _duration;
    for (auto& e : _entries) {
        if (now < e.start) continue;
        Tween& t = *e.tween;
        // The child runs on the sequence's clock: it gets exactly the time that passed since its last update.
        const float childTime = now - e.start;
        const float step = childTime - e.fed;
        // A zero step is let through while nothing has been fed, so a zero-length child placed at
        // the very end of the sequence still runs.
        if (!t.IsActive() || (step <= 0 && e.fed > 0)) continue;
        e.fed = childTime;
        t.Advance(std::max(step, 0.0f));
    }
}

void TweenRunner::Advance(float dt) {
    // Tweens added while advancing start on the next frame.
    const size_t n = _active.size();
    for (size_t i = 0; i < n; ++i) {
        // The copied pointer keeps the tween alive and valid if a callback adds tweens and the
        // vector reallocates.
        TweenPtr t = _active[i];
        if (t->_inSequence) continue;
        t->Advance(dt);
    }
    std::erase_if(_active, [](const TweenPtr& t) { return !t->IsActive() || t->_inSequence; });
}

void TweenRunner::KillAll() {
    for (auto& t : _active)
        t->Kill();
    _active.clear();
}

size_t TweenRunner::ActiveCount() const {
    return static_cast<size_t>(std::count_if(
        _active.begin(), _active.end(), [](const TweenPtr& t) { return t->IsActive() && !t->_inSequence; }));
}

namespace tween {
namespace {
template <class V>
TweenPtr Make(Scene& scene, std::function<V()> get, std::function<void(const V&)> set, V end, float duration,
              std::function<V(const V&, const V&, float)> mix) {
    auto t = std::make_shared<ValueTween<V>>(std::move(get), std::move(set), end, duration, std::move(mix));
    scene.Tweens().Add(t);
    return t;
}
template <class V>
V Mix(const V& a, const V& b, float t) {
    return a + (b - a) * t;
}
Quat MixRotation(const Quat& a, const Quat& b, float t) {
    Quat e = b;
    // A quaternion and its negation are the same rotation; the one nearer to the start gives the
    // shorter arc.
    if (glm::dot(a, e) < 0) e = -e;
    return glm::normalize(glm::slerp(a, e, t));
}
}  // namespace

TweenPtr To(Scene& scene, std::function<float()> get, std::function<void(const float&)> set, float end,
            float duration) {
    return Make<float>(scene, std::move(get), std::move(set), end, duration, Mix<float>);
}
TweenPtr To(Scene& scene, std::function<Vec3()> get, std::function<void(const Vec3&)> set, Vec3 end,
            float duration) {
    return Make<Vec3>(scene, std::move(get), std::move(set), end, duration, Mix<Vec3>);
}
TweenPtr To(Scene& scene, std::function<Quat()> get, std::function<void(const Quat&)> set, Quat end,
            float duration) {
    return Make<Quat>(scene, std::move(get), std::move(set), end, duration, MixRotation);
}

// Node tweens hold a Ref so a destroyed node stops the tween before its setter could touch freed memory.
TweenPtr Move(Node& node, Vec3 end, float duration) {
    Ref<Node> n(&node);
    auto t = To(
        node.Owner().GetScene(), [n] { return n->Position(); }, [n](const Vec3& v) { n->SetPosition(v); },
        end, duration);
    t->SetTarget(&node);
    return t;
}
TweenPtr LocalMove(Node& node, Vec3 end, float duration) {
    Ref<Node> n(&node);
    auto t = To(
        node.Owner().GetScene(), [n] { return n->LocalPosition(); },
        [n](const Vec3& v) { n->SetLocalPosition(v); }, end, duration);
    t->SetTarget(&node);
    return t;
}
// An end three quarters of a turn ahead about one axis is reached by a quarter turn back.
TweenPtr Rotate(Node& node, Vec3 eulerEnd, float duration) {
    Ref<Node> n(&node);
    auto t = To(
        node.Owner().GetScene(), [n] { return n->Rotation(); }, [n](const Quat& q) { n->SetRotation(q); },
        EulerToQuat(eulerEnd), duration);
    t->SetTarget(&node);
    return t;
}
TweenPtr Scale(Node& node, Vec3 end, float duration) {
    Ref<Node> n(&node);
    auto t = To(
        node.Owner().GetScene(), [n] { return n->LocalScale(); }, [n](const Vec3& v) { n->SetLocalScale(v); },
        end, duration);
    t->SetTarget(&node);
    return t;
}
// With no children the duration is 0 and the first advance completes the sequence, so fill it
// before the runner next advances.
std::shared_ptr<Sequence> MakeSequence(Scene& scene) {
    auto s = std::make_shared<Sequence>();
    scene.Tweens().Add(s);
    return s;
}
}  // namespace tween

}  // namespace engine
