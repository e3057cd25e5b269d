#include "engine/ui/UIComponents.h"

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
}

}  // namespace engine
