#pragma once

// A ten-capsule humanoid rig built straight on a PhysicsWorld, shared by the physics tests and benchmarks.

#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/PhysicsWorld.h"

namespace engine::testing {

/// The handles of one rig.
struct RagdollRig {
    std::vector<BodyId> bodies;
    std::vector<ColliderId> colliders;
    std::vector<JointId> joints;
};

/// One bone: a capsule along Y (or turned flat), its place when standing, and the bone it hangs from.
struct RigBone {
    glm::vec3 position;  ///< Centre when the rig stands with its feet at the origin.
    float height;        ///< Capsule length, caps included.
    float radius;        ///< Capsule radius.
    float mass;          ///< Kilograms.
    int parent;          ///< Index of the parent bone, -1 for the pelvis.
    glm::vec3 joint;     ///< Where it meets its parent, standing pose.
    bool flat = false;   ///< Capsule laid along X (the pelvis).
};

/// The ten bones: pelvis, mid spine, chest, head, two arms, two thighs, two shins.
inline const std::vector<RigBone>& HumanoidBones() {
    static const std::vector<RigBone> bones = {
        {{0.0f, 0.98f, 0.0f}, 0.34f, 0.09f, 12.0f, -1, {}, true},               // 0 pelvis
        {{0.0f, 1.18f, 0.0f}, 0.25f, 0.10f, 10.0f, 0, {0.0f, 1.06f, 0.0f}},     // 1 mid spine
        {{0.0f, 1.42f, 0.0f}, 0.30f, 0.12f, 14.0f, 1, {0.0f, 1.29f, 0.0f}},     // 2 chest
        {{0.0f, 1.72f, 0.0f}, 0.25f, 0.10f, 5.0f, 2, {0.0f, 1.58f, 0.0f}},      // 3 head
        {{-0.30f, 1.22f, 0.0f}, 0.60f, 0.05f, 4.0f, 2, {-0.26f, 1.50f, 0.0f}},  // 4 left arm
        {{0.30f, 1.22f, 0.0f}, 0.60f, 0.05f, 4.0f, 2, {0.26f, 1.50f, 0.0f}},    // 5 right arm
        {{-0.10f, 0.72f, 0.0f}, 0.42f, 0.07f, 8.0f, 0, {-0.10f, 0.93f, 0.0f}},  // 6 left thigh
        {{0.10f, 0.72f, 0.0f}, 0.42f, 0.07f, 8.0f, 0, {0.10f, 0.93f, 0.0f}},    // 7 right thigh
        {{-0.10f, 0.26f, 0.0f}, 0.46f, 0.06f, 4.0f, 6, {-0.10f, 0.50f, 0.0f}},  // 8 left shin
        {{0.10f, 0.26f, 0.0f}, 0.46f, 0.06f, 4.0f, 7, {0.10f, 0.50f, 0.0f}},    // 9 right shin
    };
    return bones;
}

/// Builds the rig standing with its feet at `origin`, as an animated person's rig: bodies of `type`,
/// colliders enabled or not, every bone joined to its parent by a limited cone-twist joint.
inline RagdollRig BuildRagdoll(PhysicsWorld& world, const glm::vec3& origin, int layer, BodyType type,
                               bool collidersEnabled) {
    RagdollRig rig;
    const auto& bones = HumanoidBones();
    for (const RigBone& bone : bones) {
        BodyDef body;
        body.type = type;
        body.mass = bone.mass;
        body.pose.position = origin + bone.position;
        const BodyId id = world.CreateBody(body);
        ColliderDef collider;
        collider.shape.type = ShapeType::Capsule;
        collider.shape.height = bone.height;
        collider.shape.radius = bone.radius;
        collider.layer = layer;
        collider.enabled = collidersEnabled;
        if (bone.flat) collider.pose.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));
        rig.colliders.push_back(world.CreateCollider(collider, id));
        rig.bodies.push_back(id);
    }
    for (size_t i = 0; i < bones.size(); ++i) {
        if (bones[i].parent < 0) continue;
        JointDef joint;
        joint.type = JointType::ConeTwist;
        joint.body = rig.bodies[i];
        joint.connectedBody = rig.bodies[bones[i].parent];
        joint.anchor = bones[i].joint - bones[i].position;
        joint.swingLimit1 = 40.0f;
        joint.swingLimit2 = 30.0f;
        joint.twistLimit = 15.0f;
        rig.joints.push_back(world.CreateJoint(joint));
    }
    return rig;
}

/// Turns an inert rig into a live ragdoll: dynamic bodies at rest, solid colliders switched on.
inline void GoLimp(PhysicsWorld& world, const RagdollRig& rig) {
    for (BodyId b : rig.bodies)
        world.SetBodyType(b, BodyType::Dynamic);
    for (ColliderId c : rig.colliders) {
        world.SetColliderTrigger(c, false);
        world.SetColliderEnabled(c, true);
    }
}

}  // namespace engine::testing
