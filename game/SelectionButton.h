#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

class SelectionGroupScrollRect;

/// A button of a group of selectable items: a tap selects it (it grows a little and the rest of the group
/// is deselected); a press that travels further than the group's scroll threshold hands the drag over to
/// the group's scroll strip instead. Does nothing until its host calls Initialize.
class SelectionButton : public engine::Component {
public:
    /// The item's index (editor-set or set by the host).
    int buttonIndex = 0;
    /// True while selected.
    bool isSelected = false;
    /// False makes taps neither select it nor buzz (editor-set or set by the host).
    bool isSelectable = true;

    /// Takes its button and image, the rest of its group, and its press reactions.
    virtual void Initialize(const std::vector<engine::Ref<SelectionButton>>& selectionGroupButtons);
    /// Grows to the selected size and deselects the rest of the group, if selectable.
    void Select();
    /// Back to the rest size, if selected.
    void Deselect();
    /// The press began: remembers where.
    virtual void OnPressed();
    /// The press ended: a tap selects, the end of a drag stops the strip.
    virtual void OnReleased();
    /// Deselects the rest of the group.
    virtual void OnSelected();
    /// Nothing by default.
    virtual void OnDeselected();
    /// Shows an item's icon.
    virtual void ApplyInfo(std::shared_ptr<engine::Sprite> iconSprite);
    /// Grows to (1 + upscaleValue) times the rest size over `pulseDuration`.
    void AnimateSelection(float upscaleValue, float pulseDuration);
    /// Back to the rest size over `pulseDuration`.
    void AnimateDeselection(float pulseDuration);
    /// Stores the host's selection listener.
    void SetSelectionListener(std::function<void(int)> listener);

    /// The button on its object (set by Initialize).
    engine::Button* Button() const { return _button.Get(); }
    /// The image on its object (set by Initialize).
    engine::Image* ButtonImage() const { return _buttonImage.Get(); }
    /// The other buttons of its group.
    const std::vector<engine::Ref<SelectionButton>>& GroupOtherButtons() const { return _groupOtherButtons; }
    /// The host's selection listener, if any.
    const std::function<void(int)>& SelectionListener() const { return onSelected; }

    /// Takes the rest scale.
    void OnCreate() override;
    /// Drag detection.
    void OnUpdate() override;
    /// Forgets the listener.
    void OnDestroy() override;

    /// Fields by their code names.
    static void Describe(engine::Fields<SelectionButton>& f);

private:
    void TweenScale(float scale, float duration);

    engine::Ref<engine::Image> _icon;
    engine::Ref<SelectionGroupScrollRect> _groupScrollRect;
    std::vector<engine::Ref<SelectionButton>> _groupOtherButtons;
    engine::Vec3 touchPivot{0.0f};
    float baseScale = 1;
    std::function<void(int)> onSelected;
    bool isPressing = false;
    bool isScrollingInitiated = false;
    engine::Ref<engine::Button> _button;
    engine::Ref<engine::Image> _buttonImage;
};
