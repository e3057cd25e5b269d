#pragma once

#include "engine/core/Math.h"
#include "engine/ui/RectLayout.h"

namespace engine {

class Button;
class Canvas;
class Graphic;

/// Told what a layout pass meets, in drawing order (parents before children, components in order).
class CanvasLayoutVisitor {
public:
    virtual ~CanvasLayoutVisitor() = default;
    /// A live image or text, where it was placed, the product of the group alphas above it, and whether
    /// the groups above let it catch the pointer.
    virtual void OnGraphic(Graphic& graphic, const PlacedRect& rect, float alpha, bool blocksRaycasts) = 0;
    /// A live button, and whether the groups above allow interaction.
    virtual void OnButton(Button& button, bool groupsAllowInteraction) = 0;
};

/// Lays out one canvas and its active subtree: places the canvas (a screen-space one at the screen, a
/// world-space one in its node's plane), then every RectTransform below inside its parent, moving the
/// nodes to their pivots and stretching slider fills. Returns the canvas's root rect. The visitor, if any,
/// hears about every live graphic and button.
PlacedRect LayoutCanvas(Canvas& canvas, Vec2 screenSize, CanvasLayoutVisitor* visitor);

}  // namespace engine
