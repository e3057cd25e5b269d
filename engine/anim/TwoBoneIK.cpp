#include "engine/anim/TwoBoneIK.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

float AngleBetween(Vec3 a, Vec3 b) {
    const float d = glm::dot(a, b) / (glm::length(a) * glm::length(b));
    return std::acos(std::clamp(d, -1.0f, 1.0f));
}

}  // namespace

void TwoBoneChain::Describe(Fields<TwoBoneChain>& f) {
    f.Field("upper", &TwoBoneChain::upper);
    f.Field("lower", &TwoBoneChain::lower);
    f.Field("end", &TwoBoneChain::end);
}

void SolveTwoBoneIK(const TwoBoneChain& chain, Vec3 goalPosition, float positionWeight, Quat goalRotation,
                    float rotationWeight) {
    Node* upper = chain.upper.Get();
    Node* lower = chain.lower.Get();
    Node* end = chain.end.Get();
    if (!upper || !lower || !end) return;
    positionWeight = Clamp01(positionWeight);
    rotationWeight = Clamp01(rotationWeight);
    if (positionWeight <= 0 && rotationWeight <= 0) return;

    // World rotations are worked out here once and written back as local ones: asking the nodes again after
    // each change would walk the whole parent chain every time.
    const Quat parentWorld = upper->Parent() ? upper->Parent()->Rotation() : Quat(1, 0, 0, 0);
    Quat upperWorld = glm::normalize(parentWorld * upper->LocalRotation());
    Quat lowerWorld = glm::normalize(upperWorld * lower->LocalRotation());
    Quat endWorld = glm::normalize(lowerWorld * end->LocalRotation());

    if (positionWeight > 0) {
        const Vec3 a = upper->Position(), b = lower->Position(), c = end->Position();
        const Vec3 target = c + (goalPosition - c) * positionWeight;
        const float upperLength = glm::length(b - a), lowerLength = glm::length(c - b);
        constexpr float kTiny = 1e-5f;
        if (upperLength > kTiny && lowerLength > kTiny) {
            const float reach = std::clamp(glm::length(target - a), std::abs(upperLength - lowerLength),
                                           upperLength + lowerLength);
            // Interior angle at the elbow now, and the one that puts the end at `reach` from the shoulder.
            const float current = AngleBetween(a - b, c - b);
            const float cosWanted = (upperLength * upperLength + lowerLength * lowerLength - reach * reach) /
                                    (2 * upperLength * lowerLength);
            const float wanted = std::acos(std::clamp(cosWanted, -1.0f, 1.0f));
            // Bend in the plane the limb bends in now; a straight limb bends toward the goal, or about the
            // upper bone's own right axis when the goal lies on its line too.
            Vec3 axis = glm::cross(a - b, c - b);
            if (glm::dot(axis, axis) < 1e-10f) axis = glm::cross(c - a, target - a);
            if (glm::dot(axis, axis) < 1e-10f) axis = glm::cross(c - a, upperWorld * kUp);
            if (glm::dot(axis, axis) < 1e-10f) axis = upperWorld * kRight;
            axis = glm::normalize(axis);
            // A positive turn of the lower bone about (a - b) x (c - b) opens the elbow.
            const Quat bend = glm::angleAxis(wanted - current, axis);
            const Vec3 reached = b + bend * (c - b);
            const Quat swing = FromToRotation(reached - a, target - a);
            lower->SetLocalRotation(glm::inverse(upperWorld) * bend * lowerWorld);
            upper->SetLocalRotation(glm::inverse(parentWorld) * swing * upperWorld);
            upperWorld = glm::normalize(swing * upperWorld);
            lowerWorld = glm::normalize(swing * bend * lowerWorld);
            endWorld = glm::normalize(lowerWorld * end->LocalRotation());
        }
    }
    if (rotationWeight > 0)
        end->SetLocalRotation(glm::inverse(lowerWorld) * Slerp(endWorld, goalRotation, rotationWeight));
}

}  // namespace engine
