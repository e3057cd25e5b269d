#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class SceneObject;

/// The pose of a scene object in the hierarchy: local position, rotation and scale relative to its parent,
/// with world values read and written through the parent chain.
class Node : public Object {
public:
    explicit Node(SceneObject& owner) : _owner(&owner) {}
    ~Node() override;

    /// The scene object this node belongs to.
    SceneObject& Owner() const { return *_owner; }
    std::string DebugName() const override;

    /// Position relative to the parent.
    Vec3 LocalPosition() const { return _localPosition; }
    /// Rotation relative to the parent.
    Quat LocalRotation() const { return _localRotation; }
    /// Scale relative to the parent.
    Vec3 LocalScale() const { return _localScale; }
    /// Local rotation as Euler degrees in [0, 360).
    Vec3 LocalEulerAngles() const { return QuatToEuler(_localRotation); }
    void SetLocalPosition(Vec3 p);
    void SetLocalRotation(Quat r);
    void SetLocalEulerAngles(Vec3 e) { SetLocalRotation(EulerToQuat(e)); }
    void SetLocalScale(Vec3 s);
    /// Sets position, rotation and scale at once.
    void SetLocalPose(Vec3 p, Quat r, Vec3 s);

    /// Position in the world.
    Vec3 Position() const;
    /// Rotation in the world.
    Quat Rotation() const;
    /// World rotation as Euler degrees in [0, 360).
    Vec3 EulerAngles() const { return QuatToEuler(Rotation()); }
    /// Product of the scales down the chain (no shear).
    Vec3 LossyScale() const;
    void SetPosition(Vec3 p);
    void SetRotation(Quat r);
    void SetEulerAngles(Vec3 e) { SetRotation(EulerToQuat(e)); }
    /// Sets world position and rotation at once.
    void SetPositionAndRotation(Vec3 p, Quat r);

    /// Local-to-world matrix.
    const Mat4& LocalToWorld() const;
    /// World +Z, +Y and +X of this node.
    Vec3 Forward() const { return Rotation() * kForward; }
    Vec3 Up() const { return Rotation() * kUp; }
    Vec3 Right() const { return Rotation() * kRight; }
    /// Moves by a world-space offset.
    void Translate(Vec3 worldOffset) { SetPosition(Position() + worldOffset); }

    /// The parent node, or nullptr for a root.
    Node* Parent() const { return _parent; }
    /// Children in order.
    const std::vector<Node*>& Children() const { return _children; }
    /// Number of children.
    size_t ChildCount() const { return _children.size(); }
    /// The i-th child.
    Node* Child(size_t i) const { return _children[i]; }
    /// Re-parents; keepWorld keeps the world pose (the local pose changes), otherwise the local pose stays.
    void SetParent(Node* parent, bool keepWorld = true);
    /// True if `other` is this node or one of its ancestors.
    bool IsChildOf(const Node* other) const;
    /// The first descendant along a '/'-separated path of names ("Arm/Hand"), or nullptr.
    Node* Find(const std::string& path) const;
    /// Monotonic counter bumped whenever this node's world pose may have changed.
    uint64_t Version() const;

private:
    void MarkDirty();
    void UpdateWorld() const;

    SceneObject* _owner;
    Node* _parent = nullptr;
    std::vector<Node*> _children;
    Vec3 _localPosition{0};
    Quat _localRotation{1, 0, 0, 0};
    Vec3 _localScale{1};
    mutable Mat4 _world{1};
    mutable Quat _worldRotation{1, 0, 0, 0};
    mutable Vec3 _worldScale{1};
    mutable bool _dirty = true;
    uint64_t _version = 0;
};

}  // namespace engine
