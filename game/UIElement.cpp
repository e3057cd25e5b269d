/*
 * Shows and hides an element by switching its whole object on or off.
 */
#include "game/UIElement.h"

#include "engine/core/SceneObject.h"

void UIElement::Show() {
    Owner().SetActive(true);
}

void UIElement::Hide() {
    Owner().SetActive(false);
}
