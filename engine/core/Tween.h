#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Ease.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Node;
class Scene;

/// A timed animation of a value. Created playing; advanced in step 5 of the frame by the frame time.
/// A tween whose target object is destroyed stops silently (no completion call).
class Tween : public std::enable_shared_from_this<Tween> {
public:
    virtual ~Tween() = default;

    /// Easing of the value (out-quad unless set).
    Tween& SetEase(Ease ease) {
        _ease = ease;
        return *this;
    }
    /// Called once when the tween ends normally.
    Tween& OnComplete(std::function<void()> f) {
        _onComplete = std::move(f);
        return *this;
    }
    /// Ties the tween to an object: when it dies, the tween stops silently.
    Tween& SetTarget(const Object* target) {
        _target.Set(target);
        _hasTarget = target != nullptr;
        return *this;
    }
    /// Stops at once where it is, without the completion call.
    void Kill() { _killed = true; }
    /// True until completed or killed.
    bool IsActive() const { return !_killed && !_completed; }

    /// Advances by dt; returns false once it has ended.
    bool Advance(float dt);

protected:
    /// First update: read the start values.
    virtual void Begin() {}
    /// Applies the eased progress (0..1, may overshoot for Back).
    virtual void Apply(float eased) = 0;

    float _duration = 0;
    Ease _ease = kDefaultEase;

private:
    friend class Sequence;
    friend class TweenRunner;
    bool TargetGone() const { return _hasTarget && !_target.GetObject(); }

    float _elapsed = 0;
    bool _began = false;
    bool _killed = false;
    bool _completed = false;
    bool _inSequence = false;
    bool _hasTarget = false;
    RefBase _target;
    std::function<void()> _onComplete;
};

using TweenPtr = std::shared_ptr<Tween>;

/// A tween of a value through a getter and a setter, from its value when the tween starts to `end`.
template <class V>
class ValueTween : public Tween {
public:
    ValueTween(std::function<V()> get, std::function<void(const V&)> set, V end, float duration,
               std::function<V(const V&, const V&, float)> mix)
        : _get(std::move(get)), _set(std::move(set)), _end(end), _mix(std::move(mix)) {
        _duration = duration;
    }

protected:
    void Begin() override { _start = _get(); }
    void Apply(float e) override { _set(_mix(_start, _end, e)); }

private:
    std::function<V()> _get;
    std::function<void(const V&)> _set;
    V _end;
    V _start{};
    std::function<V(const V&, const V&, float)> _mix;
};

/// Tweens played in a timeline: Append puts a tween after everything so far, Join runs it with the last
/// appended.
class Sequence : public Tween {
public:
    /// Adds a tween after the end of the sequence so far.
    Sequence& Append(const TweenPtr& t);
    /// Adds a tween starting with the last appended one.
    Sequence& Join(const TweenPtr& t);

protected:
    void Begin() override;
    void Apply(float eased) override;

private:
    struct Entry {
        float start;
        TweenPtr tween;
        float fed = 0;  // sequence time already handed to the tween
    };
    void Add(float at, const TweenPtr& t);
    std::vector<Entry> _entries;
    float _lastStart = 0;
};

/// Runs the tweens of one scene.
class TweenRunner {
public:
    /// Starts playing a tween.
    void Add(const TweenPtr& t) { _active.push_back(t); }
    /// Advances every playing tween by dt.
    void Advance(float dt);
    /// Stops every tween without callbacks.
    void KillAll();
    /// Number of tweens still playing.
    size_t ActiveCount() const;

private:
    std::vector<TweenPtr> _active;
};

/// Tween factories (the tweening library of the game).
namespace tween {
/// A float through a getter and setter.
TweenPtr To(Scene& scene, std::function<float()> get, std::function<void(const float&)> set, float end,
            float duration);
/// A 3-vector through a getter and setter.
TweenPtr To(Scene& scene, std::function<Vec3()> get, std::function<void(const Vec3&)> set, Vec3 end,
            float duration);
/// A rotation through a getter and setter, the shortest way.
TweenPtr To(Scene& scene, std::function<Quat()> get, std::function<void(const Quat&)> set, Quat end,
            float duration);
/// World position of a node.
TweenPtr Move(Node& node, Vec3 end, float duration);
/// Local position of a node.
TweenPtr LocalMove(Node& node, Vec3 end, float duration);
/// World rotation of a node to Euler angles, the shortest way (never more than one turn).
TweenPtr Rotate(Node& node, Vec3 eulerEnd, float duration);
/// Local scale of a node.
TweenPtr Scale(Node& node, Vec3 end, float duration);
/// Local scale of a node, uniformly.
inline TweenPtr Scale(Node& node, float end, float duration) {
    return Scale(node, Vec3(end), duration);
}
/// An empty sequence, playing.
std::shared_ptr<Sequence> MakeSequence(Scene& scene);
}  // namespace tween

}  // namespace engine
