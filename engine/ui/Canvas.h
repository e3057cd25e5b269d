#pragma once

#include <array>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/RectLayout.h"

namespace engine {

template <class T>
class Fields;
template <class E>
struct EnumNames;

/// Where a canvas draws: over the whole screen, or on a plane in the world placed by its node.
enum class CanvasRenderMode { ScreenSpace, WorldSpace };

/// Names of the canvas modes in scene data.
template <>
struct EnumNames<CanvasRenderMode> {
    static constexpr std::array<std::pair<CanvasRenderMode, const char*>, 2> names{
        {{CanvasRenderMode::ScreenSpace, "ScreenSpace"}, {CanvasRenderMode::WorldSpace, "WorldSpace"}}};
};

/// The root of a UI tree. A screen-space canvas covers the screen and scales its reference resolution to
/// it (its node is placed by the UI system: centre of the screen in pixels, scaled by the canvas scale);
/// a world-space canvas is a rect of its RectTransform's size in its node's plane (gate signs, labels),
/// drawn with the 3D scene. Everything under it is drawn in hierarchy order, parents before children.
class Canvas : public Component {
public:
    /// Editor-set fields: _renderMode, _referenceResolution, _matchWidthOrHeight, _sortingOrder.
    static void Describe(Fields<Canvas>& f);

    /// Screen or world space.
    CanvasRenderMode RenderMode() const { return _renderMode; }
    void SetRenderMode(CanvasRenderMode mode) { _renderMode = mode; }
    /// Screen-space canvases with a higher order draw later (on top) and are hit first.
    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }
    /// Screen pixels per reference unit of a screen-space canvas, from its last placement.
    float ScaleFactor() const { return _scaleFactor; }

    /// Lays out its tree at once, so components created below it (after it, in the same tree) read their
    /// nodes where the UI puts them: in screen pixels on a screen-space canvas.
    void OnCreate() override;
    /// False for a canvas inside another canvas, which is laid out and drawn as part of the outer one.
    bool IsRoot() const;
    /// The root rect of a screen-space canvas for a screen size; also places its node (centre of the screen
    /// in pixels, y up, scaled by the canvas scale) and records the scale.
    PlacedRect PlaceOnScreen(Vec2 screenSize);

private:
    CanvasRenderMode _renderMode = CanvasRenderMode::ScreenSpace;
    Vec2 _referenceResolution = kReferenceResolution;
    float _matchWidthOrHeight = 0.5f;
    int _sortingOrder = 0;
    float _scaleFactor = 1.0f;
};

}  // namespace engine
