#include "game/SelectionGroupScrollRect.h"

#include "engine/core/Node.h"
#include "engine/platform/Input.h"
#include "engine/ui/UISystem.h"
#include "game/ExtensionMethods.h"

void SelectionGroupScrollRect::Describe(engine::Fields<SelectionGroupScrollRect>& f) {
    f.Field("content", &SelectionGroupScrollRect::content);
    f.Field("viewport", &SelectionGroupScrollRect::viewport);
    f.Field("scrollThreshold", &SelectionGroupScrollRect::scrollThreshold);
}

void SelectionGroupScrollRect::Initialize() {
    if (isInitialized) return;
    ResetContentPosition();
    UpdateScrollBorders();
    AddTriggerOnContent();
    isInitialized = true;
}

void SelectionGroupScrollRect::ResetContentPosition() {
    const engine::Vec2 offsetMin = content->OffsetMin();
    const engine::Vec2 offsetMax = content->OffsetMax();
    content->SetOffsetMax({offsetMax.x + offsetMin.x, offsetMax.y});
    content->SetOffsetMin({0.0f, offsetMin.y});
}

void SelectionGroupScrollRect::UpdateScrollBorders() {
    // The borders read the strip where its new offsets put it.
    engine::UISystem::Of(GetScene()).Layout();
    const float vx = viewport->GetNode().LocalPosition().x;
    const float vw = viewport->Size().x;
    const float cx = content->GetNode().LocalPosition().x;
    const float cw = content->Size().x;
    // Each bracket is the shift that lines up two edges, and adding cx turns it into a position;
    // half widths count from the middle of each rectangle. With vx 0, vw 600 and cw 1000 the
    // borders are -200 and 200, whatever cx is.
    minScrollCoordX = (vx + vw * 0.5f) - (cx + cw * 0.5f) + cx;
    maxScrollCoordX = (vx - vw * 0.5f) - (cx - cw * 0.5f) + cx;
}

void SelectionGroupScrollRect::AddTriggerOnContent() {
    engine::Ref<SelectionGroupScrollRect> me(this);
    ExtensionMethods::ReplacePressTrigger(
        content->Owner(), [me](const engine::PointerEventData&) { me->isScrolling = false; },
        [me](const engine::PointerEventData&) { me->StartScrolling(); });
}

void SelectionGroupScrollRect::StartScrolling() {
    touchPivot = engine::Input::PointerPosition();
    scrollPivotCoordX = content->GetNode().LocalPosition().x;
    const engine::Node* parent = content->GetNode().Parent();
    const float scale = parent ? parent->LossyScale().x : 1.0f;
    pixelsPerUnit = scale > 0.0f ? scale : 1.0f;
    isScrolling = true;
}

void SelectionGroupScrollRect::StopScrolling() {
    isScrolling = false;
}

void SelectionGroupScrollRect::OnUpdate() {
    if (!isScrolling) return;
    // The pointer moves in screen pixels, the strip in its parent's units, which a scaled canvas makes
    // differ: without the conversion the strip would lag behind (or run ahead of) the finger.
    float x = scrollPivotCoordX + (engine::Input::PointerPosition().x - touchPivot.x) / pixelsPerUnit;
    // Written out rather than std::clamp: a strip narrower than its window has its borders crossed.
    if (x < minScrollCoordX)
        x = minScrollCoordX;
    else if (x > maxScrollCoordX)
        x = maxScrollCoordX;
    content->GetNode().SetLocalPosition({x, 0.0f, 0.0f});
}
