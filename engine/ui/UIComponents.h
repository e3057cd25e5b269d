#pragma once

namespace engine {

/// Registers the UI component types under their scene-data names: Canvas, CanvasGroup, RectTransform,
/// Image, Text, Button, Slider, PointerDownTrigger, PointerUpTrigger; and the UI values clips animate.
void RegisterUIComponents();

/// Registers the UI values animation clips can drive (done by RegisterUIComponents): "CanvasGroup.alpha",
/// "Image.color", "Text.color" and "RectTransform.anchoredPosition".
void RegisterUIAnimatedProperties();

}  // namespace engine
