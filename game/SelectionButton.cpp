/*
 * Turns a press on a grouped button into either a tap or a drag. OnPressed records the pointer and
 * clears the drag flag, OnUpdate watches the travel and passes a long one to the scroll strip, and
 * OnReleased reads the flag to choose between selecting and stopping the strip. Selecting
 * deselects the stored neighbours, so Initialize has to fill that list first.
 */
#include "game/SelectionButton.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/core/Node.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Tween.h"
#include "engine/platform/Input.h"
#include "game/ExtensionMethods.h"
#include "game/SelectionGroupScrollRect.h"

namespace {
constexpr float kSelectedScale = 1.15f;
constexpr float kScaleTime = 0.15f;
constexpr float kPressDownscale = 0.0f;
constexpr float kPulseDuration = 0.3f;

engine::Vec3 PointerPosition() {
    const engine::Vec2 p = engine::Input::PointerPosition();
    return {p.x, p.y, 0.0f};
}
}  // namespace

void SelectionButton::Describe(engine::Fields<SelectionButton>& f) {
    f.Field("_icon", &SelectionButton::_icon);
    f.Field("_groupScrollRect", &SelectionButton::_groupScrollRect);
    f.Field("buttonIndex", &SelectionButton::buttonIndex);
    f.Field("isSelectable", &SelectionButton::isSelectable);
}

void SelectionButton::OnCreate() {
    // Later sizes are multiples of this x scale, so it is read on creation, before a tween can
    // change it: 0.8 at rest gives 0.92 when selected.
    baseScale = GetNode().LocalScale().x;
}

void SelectionButton::OnDestroy() {
    onSelected = nullptr;
}

void SelectionButton::Initialize(const std::vector<engine::Ref<SelectionButton>>& selectionGroupButtons) {
    _button = Owner().GetComponent<engine::Button>();
    _buttonImage = Owner().GetComponent<engine::Image>();
    _groupOtherButtons = selectionGroupButtons;
    // Leaves itself out; otherwise tapping a selected button again would make OnSelected deselect
    // it and tween it back to rest size.
    auto self = std::find(_groupOtherButtons.begin(), _groupOtherButtons.end(), this);
    if (self != _groupOtherButtons.end()) _groupOtherButtons.erase(self);
    engine::Ref<SelectionButton> me(this);
    ExtensionMethods::ApplySelectionAttributes(
        *this, [me] { me->OnPressed(); }, [me] { me->OnReleased(); }, true, kPressDownscale, kPulseDuration);
}

void SelectionButton::TweenScale(float scale, float duration) {
    engine::tween::Scale(GetNode(), scale, duration);
}

void SelectionButton::Select() {
    if (!isSelectable) return;
    TweenScale(baseScale * kSelectedScale, kScaleTime);
    OnSelected();
    isSelected = true;
}

void SelectionButton::Deselect() {
    if (!isSelected) return;
    TweenScale(baseScale, kScaleTime);
    OnDeselected();
    isSelected = false;
}

void SelectionButton::OnPressed() {
    touchPivot = PointerPosition();
    isPressing = true;
    isScrollingInitiated = false;
}

void SelectionButton::OnReleased() {
    isPressing = false;
    // The press pulse shrank it; a selected button goes back to its selected size.
    if (isSelectable && isSelected) TweenScale(baseScale * kSelectedScale, kScaleTime);
    // A button without a strip never sets this flag, so its release counts as a tap.
    if (!isScrollingInitiated)
        Select();
    else
        _groupScrollRect->isScrolling = false;
}

void SelectionButton::OnSelected() {
    for (const engine::Ref<SelectionButton>& other : _groupOtherButtons)
        if (SelectionButton* button = other.Get()) button->Deselect();
}

void SelectionButton::OnDeselected() {}

void SelectionButton::ApplyInfo(std::shared_ptr<engine::Sprite> iconSprite) {
    _icon->SetSprite(std::move(iconSprite));
}

// The value is the added share: 0.2 on a rest scale of 0.5 tweens to 0.6. isSelected stays as it
// was.
void SelectionButton::AnimateSelection(float upscaleValue, float pulseDuration) {
    TweenScale((upscaleValue + 1.0f) * baseScale, pulseDuration);
}

void SelectionButton::AnimateDeselection(float pulseDuration) {
    TweenScale(baseScale, pulseDuration);
}

void SelectionButton::SetSelectionListener(std::function<void(int)> listener) {
    onSelected = std::move(listener);
}

void SelectionButton::OnUpdate() {
    if (!isPressing || isScrollingInitiated) return;
    SelectionGroupScrollRect* group = _groupScrollRect.Get();
    if (!group) return;
    // Strictly greater: at a threshold of 20, a move of (12, 16) is exactly 20 and stays a tap,
    // while (15, 20) is 25 and starts the drag. The flag then blocks this test until the next
    // press, so the strip takes its pivots once.
    if (glm::distance(touchPivot, PointerPosition()) > group->scrollThreshold) {
        isScrollingInitiated = true;
        group->StartScrolling();
    }
}
