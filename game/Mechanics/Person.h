#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/core/Tween.h"
#include "game/Core/AllAtOnceDisposer.h"
#include "game/Mechanics/PersonType.h"
#include "game/UIState.h"
#include "game/Utils/FloatRange.h"

namespace engine {
class Animator;
class Collider;
class ParticleEmitter;
class Joint;
class Node;
class Rigidbody;
class SceneObject;
}  // namespace engine

namespace Custom::Scripts::Animations {
class MainPersonIkHandler;
}

namespace Custom::Scripts::Mechanics {

class StandPosition;
class HangPosition;

/// A person: waiting on the track, riding the scooter on a slot or a hang point, thrown off it, or
/// standing on a finish multiplier. Owns the person's ragdoll rig, inert while the person is animated.
class Person : public engine::Component {
public:
    /// The person's animation parameters, hashed once.
    static const int ApActiveKey;
    static const int JumpKey;
    static const int OnScooterKey;
    static const int DirectionKey;
    static const int ShakeKey;
    static const int HasPickedUpKey;
    static const int LandKey;

    /// The driver's hand IK.
    const engine::Ref<Custom::Scripts::Animations::MainPersonIkHandler>& IkHandler() const {
        return _ikHandler;
    }
    /// True for a rider turned ragdoll that is still held on its slot (and so still counted).
    bool IsInfinitelyRagdolled() const { return _isInfinitelyRagdoll; }
    /// True once the person has boarded (slot or hang point); it never boards again.
    bool IsOnScooter() const { return _isOnScooter; }
    /// True while the person hangs from a hang point (set when its jump starts).
    bool IsHanging() const { return _isHanging; }
    /// True once the person has left the scooter by flying off it.
    bool HasFlownAway() const { return _hasFlownAway; }
    /// Who this person is.
    PersonType GetPersonType() const { return _personType; }
    /// The slot this person was seated on; kept after it leaves.
    const engine::Ref<StandPosition>& GetStandPosition() const { return _standPosition; }
    /// The hang point it jumped to, if any.
    const engine::Ref<HangPosition>& GetHangPosition() const { return _hangPosition; }

    /// The main person reacts to a pickup.
    void PickedUpPassenger();
    /// Shaken by an obstacle; the driver lets go of the handlebar with one hand meanwhile.
    void Shake();
    /// The scooter has landed.
    void Land();
    /// Boards `standPosition` and lands on it; nothing for a person already aboard.
    void HopIn(StandPosition& standPosition);
    /// Just boarded somewhere else (a gate): flies in along an arc from `worldFrom` to its slot, and lands
    /// there at the end of the flight.
    void FlyIn(engine::Vec3 worldFrom);
    /// Found no place on the scooter: hops its body `_stepAsideDistance` along `away` (world), out of the
    /// riders' way; its hitbox stays where it was. Once only.
    void StepAside(engine::Vec3 away);
    /// True while a fly-in is under way.
    bool IsFlyingIn() const { return _flyIn && _flyIn->IsActive(); }
    /// Binds the person to `standPosition` and seats it there, nothing else.
    void SetInitStandPosition(engine::Ref<StandPosition> standPosition);
    /// Sets who the person is.
    void SetType(PersonType personType);
    /// Goes limp on its slot, one leg pinned to it; it still counts as a rider.
    void BecomeRagdoll();
    /// Leaves the scooter into the object tagged "DroppedPeopleContainer".
    void FlyAway();
    /// Leaves the scooter into `droppedPeopleContainer`: the slot is freed and the ragdoll is thrown.
    void FlyAway(engine::Node& droppedPeopleContainer);
    /// Leaves its slot or hang point for a finish multiplier's stand point `stage`.
    void HopOnStage(engine::Node& stage);
    /// Jumps to `hangPosition` and, at the jump's end, hangs from it as a ragdoll.
    void Grapple(HangPosition& hangPosition);
    /// Lets go of its hang point and flies off into `droppedPeopleContainer`.
    void LetScooterGo(engine::Node& droppedPeopleContainer);

    /// Finds the rig's bodies and colliders.
    void OnCreate() override;
    /// Starts inert, listens to the state bus and, waiting, takes the scooter as its look target.
    void OnStart() override;
    /// Turns toward the scooter while waiting.
    void OnUpdate() override;
    /// Pulls a hanging rider or a pinned ragdoll back and up.
    void OnPhysicsStep() override;
    /// Releases its subscriptions.
    void OnDestroy() override;

    /// Fields by their code names.
    static void Describe(engine::Fields<Person>& f);

private:
    void Bounce(engine::Node& visuals);
    void LandOnDeck();
    void StopFlyIn();
    engine::TweenPtr ArcVisuals(engine::Vec3 localFrom, engine::Vec3 localTo);
    void OnStateChanged(UIState newState, UIState oldState);
    void OnCompleteTransition(UIState newState);
    void OnGrappleJumpDone();
    void EnableRagdoll();
    void DisableRagdoll();
    void StopGrappleJump();
    void ReleaseLegs();
    void CarryLimbsOnParents();
    void FreeCarriedLimbs();

    engine::Ref<engine::Collider> _hitbox;
    engine::Ref<engine::SceneObject> _rig;
    PersonType _personType = PersonType::Mob;
    float _lookTargetResponsiveness = 0.5f;
    std::vector<engine::Ref<engine::Joint>> _grappleJoints;
    engine::Ref<engine::Animator> _animator;
    engine::Ref<Custom::Scripts::Animations::MainPersonIkHandler> _ikHandler;
    engine::Ref<engine::Node> _visualsHolder;
    engine::Vec3 _bounceMultiplierOnHop{0};
    float _bounceTime = 0;
    // Landing on the deck: the visuals squash to `_landSquash`, stretch to `_landStretch` (factors of their
    // size) and settle, over `_landTime`; no time keeps the plain hop bounce.
    engine::Vec3 _landSquash{1};
    engine::Vec3 _landStretch{1};
    float _landTime = 0;
    engine::Ref<engine::ParticleEmitter> _landPuff;
    int _landPuffCount = 8;
    float _flyInTime = 0.35f;
    // Highest point of the fly-in arc over the straight line, units.
    float _flyInHeight = 1.2f;
    float _stepAsideDistance = 0;
    bool _steppedAside = false;
    engine::Vec3 _restVisualPosition{0};
    engine::Vec3 _restVisualScale{1};
    engine::TweenPtr _landSequence;
    engine::TweenPtr _flyIn;
    Custom::Scripts::Utils::FloatRange _flyForwardRange;
    Custom::Scripts::Utils::FloatRange _flyForwardRange2;
    Custom::Scripts::Utils::FloatRange _flySideRange;
    Custom::Scripts::Utils::FloatRange _flyUpRange;
    // A rider a hit knocks limp is thrown up off its slot (world units a second) and set spinning (degrees
    // a second) about the leg that still holds it; both 0 leave it to fall where it stands.
    Custom::Scripts::Utils::FloatRange _ragdollFlingUp;
    Custom::Scripts::Utils::FloatRange _ragdollSpin;
    engine::Ref<engine::Joint> _leftLegJoint;
    engine::Ref<engine::Joint> _rightLegJoint;
    engine::Ref<engine::Rigidbody> _midSpine;
    // Bones (hands, feet, forearms, shins, thighs; ends first) that a hanging rider carries rigidly on the
    // bone above instead of simulating them; the arm that holds the hang point always stays bodies of its
    // own.
    std::vector<engine::Ref<engine::Rigidbody>> _hangCarriedLimbs;
    float _pullBackHangingForce = 20;
    float _grappleJumpDuration = 0;
    Custom::Scripts::Core::AllAtOnceDisposer _trash;
    bool _isInfinitelyRagdoll = false;
    bool _isOnScooter = false;
    bool _isHanging = false;
    bool _lookAtTarget = true;
    std::vector<engine::Ref<engine::Rigidbody>> _rigRbs;
    std::vector<engine::Ref<engine::Collider>> _rigColliders;
    /// An end bone carried by its parent bone while its rider hangs.
    struct CarriedLimb {
        engine::Ref<engine::Rigidbody> limb;
        engine::Ref<engine::Rigidbody> parent;
        float parentMass = 0;
    };
    std::vector<CarriedLimb> _carriedLimbs;
    // Each end bone's place on its parent bone as spawned, which is where its joint holds it at rest.
    std::vector<std::pair<engine::Vec3, engine::Quat>> _limbRestPoses;
    engine::Ref<engine::Joint> _grappleJoint;
    engine::Ref<StandPosition> _standPosition;
    engine::Ref<HangPosition> _hangPosition;
    engine::Ref<engine::Node> _lookTarget;

    // Flying off keeps the boarding marks, so a jump that ends after the person left needs its own mark.
    bool _hasFlownAway = false;
    engine::TweenPtr _grappleSequence;
};

}  // namespace Custom::Scripts::Mechanics
