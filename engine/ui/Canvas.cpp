/*
 * Places a canvas's node on the screen and triggers the first layout of its UI tree. Only a root
 * canvas lays itself out on creation. PlaceOnScreen computes the root rect, records its scale and
 * moves the node to match.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Node.h"
#include "engine/core/Reflect.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Input.h"
#include "engine/ui/CanvasLayout.h"

namespace engine {

void Canvas::Describe(Fields<Canvas>& f) {
    f.Field("_renderMode", &Canvas::_renderMode);
    f.Field("_referenceResolution", &Canvas::_referenceResolution);
    f.Field("_matchWidthOrHeight", &Canvas::_matchWidthOrHeight);
    f.Field("_sortingOrder", &Canvas::_sortingOrder);
}

}  // namespace engine

namespace engine {

void Canvas::OnCreate() {
    if (IsRoot()) LayoutCanvas(*this, Input::ScreenSize(), nullptr);
}

// A canvas at any depth above makes this one nested, not just one on the direct parent.
bool Canvas::IsRoot() const {
    const SceneObject* parent = Owner().Parent();
    return !parent || !parent->GetComponentInParent<Canvas>(true);
}

PlacedRect Canvas::PlaceOnScreen(Vec2 screenSize) {
    const PlacedRect root = PlaceScreenCanvas(screenSize, _referenceResolution, _matchWidthOrHeight);
    _scaleFactor = root.scale.x;
    // Written only when different: every write marks the whole UI tree's world poses stale.
    Node& node = GetNode();
    const Vec3 centre(root.position, 0.0f);
    if (node.Position() != centre) node.SetPosition(centre);
    if (node.Rotation() != Quat(1, 0, 0, 0)) node.SetRotation(Quat(1, 0, 0, 0));
    // Depth keeps a scale of 1, as the canvas scale applies only to x and y.
    const Vec3 scale(root.scale.x, root.scale.y, 1.0f);
    if (node.LocalScale() != scale) node.SetLocalScale(scale);
    return root;
}

}  // namespace engine
