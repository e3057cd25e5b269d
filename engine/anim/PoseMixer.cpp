/*
 * Resolves clip tracks to shared targets, blends their sampled values as plain floats and writes
 * the results back to nodes and components. Bind comes first, and the slot it returns is what
 * Sample takes. Each frame then runs BeginFrame, one BeginLayer, Sample and EndLayer sequence per
 * layer, and Apply. A value travels from a target's rest into out, is summed in layer while clips
 * are sampled, and is folded back into out when the layer ends.
 */
#include "engine/anim/PoseMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimatedProperty.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace engine {
namespace {

int ChannelsOf(TrackKind kind, const AnimatedProperty* property) {
    switch (kind) {
        case TrackKind::Rotation:
            return 4;  // a quaternion w, x, y, z
        case TrackKind::Active:
            return 1;
        case TrackKind::Property:
            return property->channels;
        default:
            return 3;
    }
}

float Dot4(const float* a, const float* b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
}

void Normalize4(float* q) {
    const float len = std::sqrt(Dot4(q, q));
    // A quaternion of almost no length has no direction to keep, so it becomes the identity
    // instead of being divided by nearly zero.
    if (len < 1e-12f) {
        q[0] = 1;
        q[1] = q[2] = q[3] = 0;
        return;
    }
    for (int i = 0; i < 4; ++i)
        q[i] /= len;
}

// EulerToQuat written out (yaw * pitch * roll of half-angle quaternions): clips sample one per rotation
// track and frame, and the general form multiplies three quaternions and normalizes.
void EulerToWxyz(float pitch, float yaw, float roll, float* q) {
    // Converts degrees to radians and halves them in one factor. A yaw of 90 alone gives a half
    // angle of 45 degrees, so q is about (0.707, 0, 0.707, 0).
    constexpr float kHalfRadians = 3.14159265358979f / 360.0f;
    const float sp = std::sin(pitch * kHalfRadians), cp = std::cos(pitch * kHalfRadians);
    const float sy = std::sin(yaw * kHalfRadians), cy = std::cos(yaw * kHalfRadians);
    const float sr = std::sin(roll * kHalfRadians), cr = std::cos(roll * kHalfRadians);
    q[0] = cy * cp * cr + sy * sp * sr;
    q[1] = cr * cy * sp + cp * sy * sr;
    q[2] = cr * cp * sy - cy * sp * sr;
    q[3] = cy * cp * sr - cr * sy * sp;
}

// Blends `to` into `from` by w; rotations take the shorter way and stay unit length.
void Mix(TrackKind kind, int channels, float* from, const float* to, float w) {
    if (kind == TrackKind::Rotation) {
        const float sign = Dot4(from, to) < 0 ? -1.0f : 1.0f;
        for (int i = 0; i < 4; ++i)
            from[i] += (sign * to[i] - from[i]) * w;
        // A straight blend cuts inside the unit sphere: halfway between rotations 90 degrees apart
        // the length is only about 0.92.
        Normalize4(from);
        return;
    }
    for (int i = 0; i < channels; ++i)
        from[i] += (to[i] - from[i]) * w;
}

}  // namespace

void PoseMixer::Reset(Node& root) {
    // Bindings and _layerTouched hold indices into _targets, so all three are emptied together.
    // Slots handed out earlier are no longer valid.
    _root = Ref<Node>(root);
    _targets.clear();
    _bindings.clear();
    _layerTouched.clear();
}

int PoseMixer::Bind(const AnimationClip& clip) {
    // Clips are recognized by address, and binding one again returns its first slot. The binding
    // keeps only a raw pointer, so the clip must outlive it.
    for (size_t i = 0; i < _bindings.size(); ++i)
        if (_bindings[i].clip == &clip) return static_cast<int>(i);
    Binding b{&clip, {}};
    Node* root = _root.Get();
    for (const ClipTrack& track : clip.Tracks()) {
        Node* node = !root ? nullptr : track.path.empty() ? root : root->Find(track.path);
        if (!node) {
            Log::Warning("animation: clip '", clip.Name(), "' animates \"", track.path,
                         "\", which is not below '", root ? root->Owner().Name() : std::string("?"), "'");
            // The -1 keeps targets parallel to the clip's tracks, since Sample uses one index for
            // both.
            b.targets.push_back(-1);
            continue;
        }
        if (track.kind == TrackKind::Property && !track.property->find(node->Owner())) {
            Log::Warning("animation: clip '", clip.Name(), "' animates ", track.property->QualifiedName(),
                         " on '", node->Owner().Name(), "', which has no ", track.property->component);
            b.targets.push_back(-1);
            continue;
        }
        b.targets.push_back(TargetFor(track, *node));
    }
    _bindings.push_back(std::move(b));
    return static_cast<int>(_bindings.size()) - 1;
}

// Returns the existing target when another track already animates the same value, which is what
// lets several clips blend on it. A property must match in component as well as in node.
int PoseMixer::TargetFor(const ClipTrack& track, Node& node) {
    Component* component = track.kind == TrackKind::Property ? track.property->find(node.Owner()) : nullptr;
    for (size_t i = 0; i < _targets.size(); ++i) {
        const Target& t = _targets[i];
        if (t.kind != track.kind || t.node.Get() != &node) continue;
        if (t.kind == TrackKind::Property && (t.property != track.property || t.component.Get() != component))
            continue;
        return static_cast<int>(i);
    }
    Target t;
    t.kind = track.kind;
    t.node = Ref<Node>(node);
    t.component = Ref<Component>(component);
    t.property = track.property;
    t.channels = ChannelsOf(track.kind, track.property);
    // Rest is read only when the target is created. A clip bound later that shares the target
    // keeps this first value, even if animation has changed the node since.
    ReadCurrent(t, t.rest);
    if (t.kind == TrackKind::Rotation) {
        // Rotation curves are per-axis angles, so the rest angles are kept too, to stand in for an
        // axis that has no curve.
        const Vec3 e = QuatToEuler(node.LocalRotation());
        t.restEuler[0] = e.x;
        t.restEuler[1] = e.y;
        t.restEuler[2] = e.z;
    }
    _targets.push_back(t);
    return static_cast<int>(_targets.size()) - 1;
}

// Leaves out untouched when the node or component is gone.
void PoseMixer::ReadCurrent(const Target& t, float* out) const {
    const Node* node = t.node.Get();
    if (!node) return;
    switch (t.kind) {
        case TrackKind::Position:
        case TrackKind::Scale: {
            const Vec3 v = t.kind == TrackKind::Position ? node->LocalPosition() : node->LocalScale();
            out[0] = v.x;
            out[1] = v.y;
            out[2] = v.z;
            break;
        }
        case TrackKind::Rotation: {
            const Quat q = node->LocalRotation();
            out[0] = q.w;
            out[1] = q.x;
            out[2] = q.y;
            out[3] = q.z;
            break;
        }
        case TrackKind::Active:
            out[0] = node->Owner().ActiveSelf() ? 1.0f : 0.0f;
            break;
        case TrackKind::Property:
            if (const Component* c = t.component.Get()) t.property->get(*c, out);
            break;
    }
}

void PoseMixer::BeginFrame() {
    for (Target& t : _targets)
        std::copy(std::begin(t.rest), std::end(t.rest), std::begin(t.out));
}

void PoseMixer::BeginLayer() {
    // A new stamp makes every target's layer sum stale at once; Sample clears a sum only when a
    // track first reaches it. Counting up before use keeps 0, the stamp of a new target, from
    // matching.
    ++_layerStamp;
    _layerTouched.clear();
}

void PoseMixer::Sample(int slot, float time, float weight) {
    const Binding& b = _bindings[slot];
    const std::vector<ClipTrack>& tracks = b.clip->Tracks();
    for (size_t i = 0; i < tracks.size(); ++i) {
        const int ti = b.targets[i];
        if (ti < 0) continue;
        Target& t = _targets[ti];
        if (t.layerStamp != _layerStamp) {
            t.layerStamp = _layerStamp;
            std::fill(std::begin(t.layer), std::end(t.layer), 0.0f);
            t.layerWeight = 0;
            _layerTouched.push_back(ti);
        }
        // The target is already listed as touched, but with no weight added EndLayer fills it
        // wholly from the layers below, so its value stays as it was.
        if (weight <= 0) continue;
        const ClipTrack& track = tracks[i];
        float v[4];
        if (track.kind == TrackKind::Rotation) {
            float e[3];
            for (int k = 0; k < 3; ++k)
                e[k] = track.curves[k].Empty() ? t.restEuler[k] : track.curves[k].Evaluate(time);
            EulerToWxyz(e[0], e[1], e[2], v);
            // q and -q are the same rotation; summing them must not cancel out.
            if (t.layerWeight > 0 && Dot4(t.layer, v) < 0)
                for (float& x : v)
                    x = -x;
        } else {
            // A channel without a curve contributes its rest value at the clip's weight, so a
            // track animating only x holds y and z at rest.
            for (int k = 0; k < t.channels; ++k)
                v[k] = track.curves[k].Empty() ? t.rest[k] : track.curves[k].Evaluate(time);
        }
        for (int k = 0; k < t.channels; ++k)
            t.layer[k] += weight * v[k];
        t.layerWeight += weight;
    }
}

// Folds the layer's sums into out. For example, a clip worth 8 at weight 0.25 over an out of 4
// leaves 0.75 missing, so the sum becomes 2 + 3 = 5; a layer weight of 0.5 then moves out from 4
// to 4.5. Sample weights should total at most 1, because a larger sum is not scaled down except by
// normalizing rotations.
void PoseMixer::EndLayer(float weight) {
    weight = std::clamp(weight, 0.0f, 1.0f);
    if (weight <= 0) return;
    for (int ti : _layerTouched) {
        Target& t = _targets[ti];
        // Weight the clips left over goes to what the layers below made (the rest pose for the first).
        const float missing = 1 - t.layerWeight;
        if (missing > 1e-6f) {
            // The pose below may be stored with the opposite sign for a nearby rotation; it is
            // flipped to match the sum so that the two do not cancel.
            const float sign = t.kind == TrackKind::Rotation && Dot4(t.layer, t.out) < 0 ? -1.0f : 1.0f;
            for (int k = 0; k < t.channels; ++k)
                t.layer[k] += missing * sign * t.out[k];
        }
        if (t.kind == TrackKind::Rotation) Normalize4(t.layer);
        if (weight >= 1)
            std::copy(std::begin(t.layer), std::end(t.layer), std::begin(t.out));
        else
            Mix(t.kind, t.channels, t.out, t.layer, weight);
    }
}

void PoseMixer::Apply() {
    // By index: writing an active flag runs enable and disable calls, which may reach back into the owner.
    for (size_t i = 0; i < _targets.size(); ++i)
        Write(_targets[i]);
}

// Skips a target whose node or component no longer exists, so the other targets are still written.
void PoseMixer::Write(Target& t) {
    Node* node = t.node.Get();
    if (!node) return;
    switch (t.kind) {
        case TrackKind::Position:
            node->SetLocalPosition({t.out[0], t.out[1], t.out[2]});
            break;
        case TrackKind::Scale:
            node->SetLocalScale({t.out[0], t.out[1], t.out[2]});
            break;
        case TrackKind::Rotation:
            node->SetLocalRotation(Quat(t.out[0], t.out[1], t.out[2], t.out[3]));
            break;
        case TrackKind::Active:
            // Flags blend as numbers from 0 to 1 and switch past the middle: active at 0.6,
            // inactive at exactly 0.5.
            node->Owner().SetActive(t.out[0] > 0.5f);
            break;
        case TrackKind::Property:
            if (Component* c = t.component.Get()) t.property->set(*c, t.out);
            break;
    }
}

}  // namespace engine
