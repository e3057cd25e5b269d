/*
 * Walks a canvas's subtree depth first, placing active rects inside their parent's result and
 * carrying down the combined effect of the groups met on the way. LayoutCanvas fixes the root
 * rect, stores it on the canvas's own RectTransform if there is one, and starts the recursion.
 * Buttons and graphics are reported to the visitor in the same walk, once the rect they sit in is
 * settled.
 */
#include "engine/ui/CanvasLayout.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

namespace engine {

namespace {

// Passed by value, so a group affects its own object and descendants but not its siblings. The
// defaults are neutral.
struct Inherited {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

void LayoutTree(SceneObject& object, const PlacedRect& placed, Inherited inherited,
                CanvasLayoutVisitor* visitor) {
    // Groups are folded in before anything is reported, so a group also governs graphics and
    // buttons listed ahead of it on the same object. Nested alphas of 0.5 and 0.5 give 0.25, and a
    // flag once false stays false further down.
    for (const auto& component : object.Components()) {
        const auto* group = detail::ComponentAs<CanvasGroup>(component.get());
        if (!group || !group->IsLive()) continue;
        inherited.alpha *= group->Alpha();
        inherited.interactable = inherited.interactable && group->Interactable();
        inherited.blocksRaycasts = inherited.blocksRaycasts && group->BlocksRaycasts();
    }
    // Index loop: a component's OnCreate run by a spawn elsewhere may add components here.
    for (size_t i = 0; i < object.Components().size(); ++i) {
        Component* c = object.Components()[i].get();
        if (!c->IsLive()) continue;
        // The slider moves its fill's anchors before the fill, a descendant, is placed.
        if (auto* slider = detail::ComponentAs<Slider>(c)) slider->UpdateVisuals();
        if (!visitor) continue;
        if (auto* button = detail::ComponentAs<Button>(c)) visitor->OnButton(*button, inherited.interactable);
        if (auto* graphic = detail::ComponentAs<Graphic>(c)) {
            visitor->OnGraphic(*graphic, placed, inherited.alpha, inherited.blocksRaycasts);
        }
    }
    for (Node* childNode : object.GetNode().Children()) {
        SceneObject& child = childNode->Owner();
        if (!child.ActiveInHierarchy() || child.DestroyRequested()) continue;
        if (RectTransform* rect = child.GetComponent<RectTransform>()) {
            rect->ApplyLayout(placed);
            LayoutTree(child, rect->Placed(), inherited, visitor);
        } else {
            // An object without a rect of its own spans its parent's.
            LayoutTree(child, placed, inherited, visitor);
        }
    }
}

}  // namespace

PlacedRect LayoutCanvas(Canvas& canvas, Vec2 screenSize, CanvasLayoutVisitor* visitor) {
    SceneObject& object = canvas.Owner();
    RectTransform* rect = object.GetComponent<RectTransform>();
    PlacedRect root;
    if (canvas.RenderMode() == CanvasRenderMode::ScreenSpace) {
        root = canvas.PlaceOnScreen(screenSize);
        // The screen dictates this canvas's size, so the stored size delta is overwritten on each
        // layout.
        if (rect) rect->SetSizeDelta(root.size);
    } else {
        root = PlaceWorldCanvas(rect ? rect->Settings() : RectSettings{});
    }
    if (rect) rect->SetPlaced(root);
    LayoutTree(object, root, Inherited{}, visitor);
    return root;
}

}  // namespace engine
