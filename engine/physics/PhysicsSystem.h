#pragma once

#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/physics/LayerMatrix.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;
class Joint;
class Rigidbody;

/// The scene's physics: owns the PhysicsWorld and keeps it and the scene in step.
///
/// Before every step it takes in what the frame changed: kinematic bodies move to their nodes (with the
/// velocity that takes), dynamic bodies whose nodes were moved by game code are put there, static colliders
/// follow their nodes, colliders take their object's layer and their node's world scale. After the step,
/// dynamic bodies write their poses to their nodes, and then (AfterFixedStep) the trigger and collision calls
/// go to the live components on each collider's object and, when it is another one, on its rigid body's
/// object. A collider a call has taken out of the simulation gets no further calls, nor does its partner
/// about it.
class PhysicsSystem : public System {
public:
    /// A system whose world starts with DefaultLayerMatrix().
    PhysicsSystem();
    ~PhysicsSystem() override;

    /// The scene's physics system, added on first use.
    static PhysicsSystem& Of(Scene& scene);
    /// The layer matrix new systems start from (project settings replace it at start-up); by default every
    /// layer meets every other.
    static LayerMatrix& DefaultLayerMatrix();

    /// The world underneath, for what the components do not cover.
    PhysicsWorld& World() { return _world; }
    /// The world underneath, read-only.
    const PhysicsWorld& World() const { return _world; }
    /// Replaces the layer matrix of this scene.
    void SetLayerMatrix(const LayerMatrix& matrix) { _world.SetLayerMatrix(matrix); }
    /// The layer matrix in use.
    const LayerMatrix& Layers() const { return _world.Layers(); }
    /// Casts a ray against the colliders on the layers of layerMask (as placed at the last step); triggers
    /// count unless hitTriggers is false.
    std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                      uint32_t layerMask = ~0u, bool hitTriggers = true) const;
    /// Takes in moved nodes, layers and scales now instead of at the next step.
    void SyncTransforms();

    /// Syncs the scene into the world, steps it, writes dynamic poses back.
    void FixedStep(float dt) override;
    /// Makes the trigger and collision calls of the step.
    void AfterFixedStep() override;

    // Used by the physics components.

    /// A Rigidbody became live: its body is made where its node is, and colliders below it join it.
    void AddBody(Rigidbody& body);
    /// A Rigidbody stopped being live: its colliders go to the next body up, or become static.
    void RemoveBody(Rigidbody& body);
    /// Puts the body where its node is, if the node moved since the physics last placed it.
    void PullPose(Rigidbody& body);
    /// Switches a live body between kinematic and dynamic, from where its node is.
    void SetKinematic(Rigidbody& body, bool isKinematic);
    /// A Collider became live.
    void AddCollider(Collider& collider);
    /// A Collider stopped being live.
    void RemoveCollider(Collider& collider);
    /// A live collider's shape, centre or trigger flag changed.
    void RefreshCollider(Collider& collider);
    /// A Joint became live.
    void AddJoint(Joint& joint);
    /// A Joint stopped being live.
    void RemoveJoint(Joint& joint);
    /// Makes the world joint match the component; `reconnect` re-anchors it even when nothing changed.
    void RefreshJoint(Joint& joint, bool reconnect);

private:
    Rigidbody* BodyFor(const Collider& collider) const;
    void Attach(Collider& collider, Rigidbody* body);
    void PlaceCollider(Collider& collider);
    void UnplaceCollider(Collider& collider);
    ColliderShape ShapeOf(const Collider& collider) const;
    PhysicsPose PoseOf(const Collider& collider) const;
    void SyncBeforeStep();
    void WriteBack();
    void Dispatch(const ContactEvent& e);

    PhysicsWorld _world;
    std::vector<Rigidbody*> _bodies;
    std::vector<Collider*> _colliders;
    std::vector<Joint*> _joints;
    std::vector<Rigidbody*> _writeOrder;  // dynamic bodies, parents before children
    bool _orderDirty = false;
    bool _jointsDirty = false;
    std::vector<ContactEvent> _events;
};

}  // namespace engine
