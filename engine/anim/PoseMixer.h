#pragma once

#include <cstdint>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"

namespace engine {

/// Blends clips onto the descendants of one node. Tracks are bound once to their targets (a node's
/// position, rotation or scale, an object's active flag, a component property), and each target remembers
/// its rest value from the moment it was bound.
///
/// A frame starts from the rest pose and stacks layers on it. Inside a layer the sampled clips add up by
/// weight, and whatever weight they leave over on a value they animate goes to what the layers below made
/// of it; the layer then blends over the layers below by its own weight. Every bound value is written every
/// frame, so a value that no playing clip animates goes back to rest: the mixer owns what its clips animate.
class PoseMixer {
public:
    /// Forgets every binding; clips bound from now on look their tracks up below `root`.
    void Reset(Node& root);
    /// Binds the tracks of a clip; returns its slot. Tracks whose node or component is missing are skipped
    /// (with a warning naming them).
    int Bind(const AnimationClip& clip);

    /// Starts a frame from the rest pose.
    void BeginFrame();
    /// Starts a layer.
    void BeginLayer();
    /// Adds a bound clip sampled at `time` (seconds into the clip) with a weight.
    void Sample(int slot, float time, float weight);
    /// Ends a layer: blends it over the layers below by `weight` (the first layer uses 1).
    void EndLayer(float weight);
    /// Writes the frame's values to their targets.
    void Apply();

private:
    struct Target {
        TrackKind kind = TrackKind::Position;
        Ref<Node> node;
        Ref<Component> component;
        const AnimatedProperty* property = nullptr;
        int channels = 3;
        float rest[4] = {};
        float restEuler[3] = {};
        float layer[4] = {};
        float layerWeight = 0;
        uint32_t layerStamp = 0;
        float out[4] = {};
    };
    struct Binding {
        const AnimationClip* clip;
        std::vector<int> targets;  // per track, -1 when unbound
    };

    int TargetFor(const ClipTrack& track, Node& node);
    void ReadCurrent(const Target& t, float* out) const;
    void Write(Target& t);

    Ref<Node> _root;
    std::vector<Target> _targets;
    std::vector<Binding> _bindings;
    std::vector<int> _layerTouched;
    uint32_t _layerStamp = 0;
};

}  // namespace engine
