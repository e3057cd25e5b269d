/*
 * Ties the UI component types to string names in the registry, then ties four of their values to a
 * component name and a property name for animation. RegisterUIComponents ends by calling
 * RegisterUIAnimatedProperties, so one call does both. Each animated value is a getter and a
 * setter that go through the component's public methods, so a clip's write takes the same path as
 * one made from code.
 */
#include "engine/ui/UIComponents.h"

#include "engine/anim/AnimatedProperty.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerDownTrigger.h"
#include "engine/ui/PointerUpTrigger.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace engine {

void RegisterUIComponents() {
    Registry::Register<Canvas>("Canvas");
    Registry::Register<CanvasGroup>("CanvasGroup");
    Registry::Register<RectTransform>("RectTransform");
    Registry::Register<Image>("Image");
    Registry::Register<Text>("Text");
    Registry::Register<Button>("Button");
    Registry::Register<Slider>("Slider");
    Registry::Register<PointerDownTrigger>("PointerDownTrigger");
    Registry::Register<PointerUpTrigger>("PointerUpTrigger");
    RegisterUIAnimatedProperties();
}

void RegisterUIAnimatedProperties() {
    AnimatedProperty::RegisterFloat<CanvasGroup>(
        "CanvasGroup", "alpha", [](const CanvasGroup& g) { return g.Alpha(); },
        [](CanvasGroup& g, float v) { g.SetAlpha(v); });
    AnimatedProperty::RegisterColor<Image>(
        "Image", "color", [](const Image& i) { return i.GetColor(); },
        [](Image& i, const Color& c) { i.SetColor(c); });
    AnimatedProperty::RegisterColor<Text>(
        "Text", "color", [](const Text& t) { return t.GetColor(); },
        [](Text& t, const Color& c) { t.SetColor(c); });
    // The position travels as a plain float array, so the count 2 must match the slots both
    // lambdas use: x in v[0], y in v[1].
    AnimatedProperty::Register<RectTransform>(
        "RectTransform", "anchoredPosition", 2,
        [](RectTransform& r, const float* v) {
            r.SetAnchoredPosition({v[0], v[1]});
        },
        [](const RectTransform& r, float* v) {
            const Vec2 p = r.AnchoredPosition();
            v[0] = p.x;
            v[1] = p.y;
        });
}

}  // namespace engine
