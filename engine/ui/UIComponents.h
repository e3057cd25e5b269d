#pragma once

namespace engine {

/// Registers the UI component types under their scene-data names: Canvas, CanvasGroup, RectTransform,
/// Image, Text, Button, Slider, PointerDownTrigger, PointerUpTrigger.
void RegisterUIComponents();

}  // namespace engine
