#pragma once

#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Reflect.h"

namespace engine {

/// Three nodes of a limb, root to tip: upper arm, lower arm (the elbow) and hand. An editor-set record of
/// the animator: {"upper": {"ref": id}, "lower": {"ref": id}, "end": {"ref": id}}.
struct TwoBoneChain {
    Ref<Node> upper;
    Ref<Node> lower;
    Ref<Node> end;

    static void Describe(Fields<TwoBoneChain>& f);
};

/// Bends a two-bone limb so its end reaches toward a goal: the elbow opens or closes to the distance of the
/// goal (law of cosines, in the plane the limb bends in now), then the whole limb swings onto the goal.
/// `positionWeight` blends the goal from the animated end position (0) to `goalPosition` (1); a goal out
/// of reach straightens the limb toward it. `rotationWeight` blends the end's world rotation toward
/// `goalRotation`. Bone lengths are kept.
void SolveTwoBoneIK(const TwoBoneChain& chain, Vec3 goalPosition, float positionWeight, Quat goalRotation,
                    float rotationWeight);

}  // namespace engine
