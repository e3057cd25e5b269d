/*
 * Computes where UI rects lie and converts screen points back into their units. A canvas root
 * comes from PlaceScreenCanvas or PlaceWorldCanvas, then PlaceRect derives each child from its
 * already placed parent, so placement runs from the top down. Every PlacedRect carries its
 * parent's position and scale, which lets the inverse conversions work without the parent at hand.
 */
#include "engine/ui/RectLayout.h"

#include <glm/common.hpp>
#include <glm/exponential.hpp>

namespace engine {

glm::vec2 RectSettings::OffsetMin() const {
    return anchoredPosition - sizeDelta * pivot;
}

glm::vec2 RectSettings::OffsetMax() const {
    return anchoredPosition + sizeDelta * (glm::vec2(1.0f) - pivot);
}

void RectSettings::SetOffsetMin(glm::vec2 offsetMin) {
    // Size absorbs the change and the pivot shifts by its share, so the opposite corner stays put.
    // With pivot 0.5, position 10 and size 100 the corners are -40 and 60; setting the lower one
    // to -20 gives size 80, position 20, and the upper stays 60.
    const glm::vec2 change = offsetMin - OffsetMin();
    sizeDelta -= change;
    anchoredPosition += change * (glm::vec2(1.0f) - pivot);
}

void RectSettings::SetOffsetMax(glm::vec2 offsetMax) {
    const glm::vec2 change = offsetMax - OffsetMax();
    sizeDelta += change;
    anchoredPosition += change * pivot;
}

void RectSettings::SetInsets(float left, float right, float top, float bottom) {
    SetOffsetMin({left, bottom});
    SetOffsetMax({-right, -top});
}

Rect2D PlacedRect::CanvasBounds() const {
    const glm::vec2 a = position + LocalMin() * scale;
    const glm::vec2 b = position + LocalMax() * scale;
    // A negative scale mirrors the rect; the bounds stay ordered.
    return {glm::min(a, b), glm::max(a, b)};
}

Rect2D PlacedRect::ScreenBounds() const {
    const Rect2D c = CanvasBounds();
    // Flipping y swaps the edges: on a 1920-pixel-high screen, canvas y 100..300 becomes
    // 1620..1820, so max.y supplies the new minimum.
    return {{c.min.x, screenHeight - c.max.y}, {c.max.x, screenHeight - c.min.y}};
}

glm::vec2 PlacedRect::LocalPosition() const {
    // Undoes the parent transform of PlaceRect; a zero parent scale cannot be divided out, so the
    // anchor point stands in.
    return parentScale.x != 0.0f && parentScale.y != 0.0f ? (position - parentPosition) / parentScale
                                                          : anchorReference;
}

float CanvasScaleFactor(glm::vec2 screenSize, glm::vec2 referenceResolution, float matchWidthOrHeight) {
    // Keeps the logarithms finite and the factor non-zero, since PlaceScreenCanvas divides by it.
    if (screenSize.x <= 0.0f || screenSize.y <= 0.0f || referenceResolution.x <= 0.0f ||
        referenceResolution.y <= 0.0f) {
        return 1.0f;
    }
    const float logWidth = glm::log2(screenSize.x / referenceResolution.x);
    const float logHeight = glm::log2(screenSize.y / referenceResolution.y);
    const float match = glm::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // For a 1080x2400 screen, a 1080x1920 reference and match 0.5, the ratios 1 and 1.25 blend to
    // about 1.118.
    return glm::exp2(glm::mix(logWidth, logHeight, match));
}

PlacedRect PlaceScreenCanvas(glm::vec2 screenSize, glm::vec2 referenceResolution, float matchWidthOrHeight) {
    const float factor = CanvasScaleFactor(screenSize, referenceResolution, matchWidthOrHeight);
    // Pivot in the middle; no parent above it, so parent position 0 and scale 1 as a rect starts.
    PlacedRect root;
    root.position = screenSize * 0.5f;
    root.scale = glm::vec2(factor);
    root.size = screenSize / factor;
    root.anchorReference = root.position;
    root.screenHeight = screenSize.y;
    root.screenSpace = true;
    return root;
}

PlacedRect PlaceWorldCanvas(const RectSettings& settings) {
    // At the canvas node's origin, in its own units, where no screen point reaches.
    PlacedRect root;
    root.size = settings.sizeDelta;
    root.pivot = settings.pivot;
    return root;
}

PlacedRect PlaceRect(const PlacedRect& parent, const RectSettings& settings) {
    const glm::vec2 parentMin = parent.LocalMin();
    const glm::vec2 anchorLow = parentMin + settings.anchorMin * parent.size;
    const glm::vec2 anchorHigh = parentMin + settings.anchorMax * parent.size;
    const glm::vec2 anchorSpan = anchorHigh - anchorLow;

    PlacedRect rect;
    // Equal anchors make sizeDelta the size itself; anchors 0 and 1 in a 1080-wide parent with
    // sizeDelta -40 give 1040.
    rect.size = anchorSpan + settings.sizeDelta;
    rect.pivot = settings.pivot;
    rect.anchorReference = anchorLow + anchorSpan * settings.pivot;
    rect.parentPosition = parent.position;
    rect.parentScale = parent.scale;
    // Uses the parent's scale alone, because the anchored position is in parent units; localScale
    // therefore never moves the pivot.
    rect.position = parent.position + (rect.anchorReference + settings.anchoredPosition) * parent.scale;
    rect.scale = parent.scale * settings.localScale;
    rect.screenHeight = parent.screenHeight;
    rect.screenSpace = parent.screenSpace;
    return rect;
}

glm::vec2 ScreenToCanvas(const PlacedRect& rect, glm::vec2 screenPoint) {
    return {screenPoint.x, rect.screenHeight - screenPoint.y};
}

glm::vec2 ScreenToLocal(const PlacedRect& rect, glm::vec2 screenPoint) {
    if (rect.scale.x == 0.0f || rect.scale.y == 0.0f) return glm::vec2(0.0f);
    return (ScreenToCanvas(rect, screenPoint) - rect.position) / rect.scale;
}

glm::vec2 ScreenToAnchoredPosition(const PlacedRect& rect, glm::vec2 screenPoint) {
    if (rect.parentScale.x == 0.0f || rect.parentScale.y == 0.0f) return glm::vec2(0.0f);
    const glm::vec2 inParent = (ScreenToCanvas(rect, screenPoint) - rect.parentPosition) / rect.parentScale;
    // Solves PlaceRect's position formula for anchoredPosition.
    return inParent - rect.anchorReference;
}

bool ContainsScreenPoint(const PlacedRect& rect, glm::vec2 screenPoint) {
    // A zero scale collapses the bounds to a line or point, which Contains would still hit because
    // it includes borders.
    if (!rect.screenSpace || rect.scale.x == 0.0f || rect.scale.y == 0.0f) return false;
    return rect.ScreenBounds().Contains(screenPoint);
}

}  // namespace engine
