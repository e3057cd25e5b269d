#pragma once

#include <array>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

template <class T>
class Fields;
template <class E>
struct EnumNames;
class PhysicsSystem;
class Rigidbody;

/// Names of the joint kinds in scene data.
template <>
struct EnumNames<JointType> {
    static constexpr std::array<std::pair<JointType, const char*>, 2> names{
        {{JointType::Point, "Point"}, {JointType::ConeTwist, "ConeTwist"}}};
};

/// Holds the Rigidbody on its own object to a connected body, or to the world when there is none: a ball and
/// socket, by default limited to a swing cone and a twist range (a ragdoll's bones). The two ends keep the
/// placement they have when the joint is made or reconnected. A connected body that is set but not live
/// leaves the joint slack until it is.
class Joint : public Component {
public:
    /// Editor-set fields: _connectedBody, _type, _anchor, _axis, _swingAxis, _swingLimit1, _swingLimit2,
    /// _twistLimit.
    static void Describe(Fields<Joint>& f);

    /// The connected body, or nullptr when the joint holds to the world (or its body is gone).
    Rigidbody* ConnectedBody() const;
    /// Connects to another body (nullptr: the world) as the two are placed now.
    void SetConnectedBody(Rigidbody* body);
    /// The joint in the physics world; empty while it does not act.
    JointId Id() const { return _id; }

    /// Pivot in the node's frame.
    Vec3 Anchor() const { return _anchor; }
    /// Twist axis in the node's frame.
    Vec3 Axis() const { return _axis; }

    /// Starts holding (once its body is live).
    void OnEnable() override;
    /// Lets go: the constraint is removed.
    void OnDisable() override;

private:
    friend class PhysicsSystem;

    Ref<Rigidbody> _connectedBody;
    JointType _type = JointType::ConeTwist;
    Vec3 _anchor{0.0f};
    Vec3 _axis{0.0f, 1.0f, 0.0f};
    Vec3 _swingAxis{1.0f, 0.0f, 0.0f};
    float _swingLimit1 = 45.0f;
    float _swingLimit2 = 45.0f;
    float _twistLimit = 20.0f;

    PhysicsSystem* _system = nullptr;
    JointId _id;
    const Rigidbody* _builtBody = nullptr;  // the ends the world joint was made with
    const Rigidbody* _builtConnected = nullptr;
};

}  // namespace engine
