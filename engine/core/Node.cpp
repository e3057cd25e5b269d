#include "engine/core/Node.h"

#include <algorithm>

#include "engine/core/SceneObject.h"

namespace engine {

Node::~Node() {
    // The scene destroys children first; a stray child still pointing here must not dangle.
    for (Node* c : _children)
        c->_parent = nullptr;
    if (_parent) {
        // Otherwise the parent would keep a pointer to a destroyed node.
        auto& siblings = _parent->_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
}

std::string Node::DebugName() const {
    return "node of '" + _owner->Name() + "'";
}

void Node::SetLocalPosition(Vec3 p) {
    _localPosition = p;
    MarkDirty();
}

void Node::SetLocalRotation(Quat r) {
    // Kept at unit length because the matrix conversion and the products in UpdateWorld expect it.
    _localRotation = glm::normalize(r);
    MarkDirty();
}

void Node::SetLocalScale(Vec3 s) {
    _localScale = s;
    MarkDirty();
}

void Node::SetLocalPose(Vec3 p, Quat r, Vec3 s) {
    _localPosition = p;
    _localRotation = glm::normalize(r);
    _localScale = s;
    MarkDirty();
}

// The world matrix, rotation and scale are worked out together, once per change of this node or an ancestor.
// Every node's matrix is a translation, a rotation and a scale, so its last row is always 0 0 0 1: the local
// matrix is the rotation's columns scaled with the position beside them, and the product with the parent's
// leaves out the terms that row makes zero. The same numbers as the full 4×4 products, in a third of the work
// (the physics writes a few hundred bones a step, and everything drawn is read from here).
void Node::UpdateWorld() const {
    const glm::mat3 r = glm::mat3_cast(_localRotation);
    const Vec3 c0 = r[0] * _localScale.x;
    const Vec3 c1 = r[1] * _localScale.y;
    const Vec3 c2 = r[2] * _localScale.z;
    if (_parent) {
        const Mat4& p = _parent->LocalToWorld();
        _world[0] = p[0] * c0.x + p[1] * c0.y + p[2] * c0.z;
        _world[1] = p[0] * c1.x + p[1] * c1.y + p[2] * c1.z;
        _world[2] = p[0] * c2.x + p[1] * c2.y + p[2] * c2.z;
        _world[3] = p[0] * _localPosition.x + p[1] * _localPosition.y + p[2] * _localPosition.z + p[3];
        _worldRotation = glm::normalize(_parent->Rotation() * _localRotation);
        _worldScale = _parent->LossyScale() * _localScale;
    } else {
        _world[0] = Vec4(c0, 0.0f);
        _world[1] = Vec4(c1, 0.0f);
        _world[2] = Vec4(c2, 0.0f);
        _world[3] = Vec4(_localPosition, 1.0f);
        _worldRotation = _localRotation;
        _worldScale = _localScale;
    }
    _dirty = false;
}

const Mat4& Node::LocalToWorld() const {
    if (_dirty) UpdateWorld();
    return _world;
}

Vec3 Node::Position() const {
    // A root's local position is its world position, so no matrix is needed.
    return _parent ? Vec3(LocalToWorld()[3]) : _localPosition;
}

Quat Node::Rotation() const {
    if (_dirty) UpdateWorld();
    return _worldRotation;
}

Vec3 Node::LossyScale() const {
    if (_dirty) UpdateWorld();
    return _worldScale;
}

void Node::SetPosition(Vec3 p) {
    SetLocalPosition(_parent ? Vec3(glm::inverse(_parent->LocalToWorld()) * Vec4(p, 1)) : p);
}

void Node::SetRotation(Quat r) {
    SetLocalRotation(_parent ? glm::inverse(_parent->Rotation()) * r : r);
}

void Node::SetPositionAndRotation(Vec3 p, Quat r) {
    if (_parent) {
        _localPosition = Vec3(glm::inverse(_parent->LocalToWorld()) * Vec4(p, 1));
        _localRotation = glm::normalize(glm::inverse(_parent->Rotation()) * r);
    } else {
        _localPosition = p;
        _localRotation = glm::normalize(r);
    }
    MarkDirty();
}

void Node::SetParent(Node* parent, bool keepWorld) {
    if (parent == _parent) return;
    if (parent && parent->IsChildOf(this)) return;  // would make a cycle
    // World values depend on the current parent, so they must be read before the link changes.
    const Vec3 p = Position();
    const Quat r = Rotation();
    const Vec3 s = LossyScale();
    if (_parent) {
        auto& siblings = _parent->_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    _parent = parent;
    if (_parent) _parent->_children.push_back(this);
    if (keepWorld) {
        const Vec3 ps = _parent ? _parent->LossyScale() : Vec3(1);
        // World scale 6 under a parent scale of 2 becomes local 3; an axis where the parent's
        // scale is 0 keeps the world value to avoid dividing by zero. The call below marks the
        // node dirty, which covers this write too.
        _localScale =
            Vec3(ps.x != 0 ? s.x / ps.x : s.x, ps.y != 0 ? s.y / ps.y : s.y, ps.z != 0 ? s.z / ps.z : s.z);
        SetPositionAndRotation(p, r);
    } else {
        MarkDirty();
    }
    // Called last, when links and pose are already in their new state.
    _owner->OnParentChanged();
}

bool Node::IsChildOf(const Node* other) const {
    // The walk starts at this node, so a node counts as its own child; SetParent relies on that to
    // refuse a node as its own parent.
    for (const Node* n = this; n; n = n->_parent)
        if (n == other) return true;
    return false;
}

Node* Node::Find(const std::string& path) const {
    const Node* at = this;
    size_t start = 0;
    // Takes one name per slash, so "arm/hand" looks for "arm" here and then "hand" below it. The
    // first child with a matching name wins, and an empty path looks for a child with an empty
    // name.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string name = path.substr(start, end - start);
        const Node* next = nullptr;
        for (const Node* c : at->_children)
            if (c->_owner->Name() == name) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        at = next;
        start = end + 1;
        if (end == path.size()) break;
    }
    return const_cast<Node*>(at);
}

uint64_t Node::Version() const {
    // Adding the ancestors' counters makes a change higher up visible even when MarkDirty stopped
    // early and did not reach this node's own counter.
    uint64_t v = _version;
    for (const Node* n = _parent; n; n = n->_parent)
        v += n->_version;
    return v;
}

void Node::MarkDirty() {
    // Counted before the early return, so repeated changes between two reads still show in
    // Version.
    ++_version;
    // A dirty node's descendants are all dirty already: nothing below was recomputed since.
    if (_dirty) return;
    _dirty = true;
    for (Node* c : _children)
        c->MarkDirty();
}

}  // namespace engine
