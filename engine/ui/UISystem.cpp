/*
 * Lays out a scene's UI canvases into flat draw lists, routes pointer presses to the objects in
 * them and draws them. Layout() fills the screen and world passes, and hit testing, tinting and
 * drawing all read those lists instead of walking the hierarchy again. The lists hold raw
 * pointers, so _listValid, the scene's structure version and the screen size decide when they must
 * be rebuilt. A press is remembered in _press from BeginPress() to EndPress(), across frames,
 * through Ref handles that are looked up again at each use. Running handlers marks the list stale,
 * because a handler may change anything in the scene.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/SceneObject.h"
#include "engine/platform/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIColor.h"
#include "engine/ui/UIRenderer.h"

namespace engine {

namespace {

// The object that handles a press on `hit`: the nearest one, from `hit` up, with a live pointer handler.
SceneObject* HandlerObject(SceneObject* hit) {
    // The walk includes the hit object itself, so a handler on a child takes the press before one
    // on its parent. A null hit skips the loop and gives null.
    for (SceneObject* o = hit; o; o = o->Parent()) {
        // GetComponents skips components already asked to be destroyed (a trigger being replaced).
        for (Component* c : o->GetComponents<Component>()) {
            if (!c->IsLive()) continue;
            if (dynamic_cast<PointerDownHandler*>(c) || dynamic_cast<PointerUpHandler*>(c) ||
                dynamic_cast<PointerDragHandler*>(c)) {
                return o;
            }
        }
    }
    return nullptr;
}

// The nearest live button from `hit` up.
Button* ButtonAbove(SceneObject* hit) {
    // This search is separate from HandlerObject(), so one press can go to a handler on a child
    // icon and also arm the button on the icon's parent.
    for (SceneObject* o = hit; o; o = o->Parent()) {
        if (Button* button = o->GetComponent<Button>(); button && button->IsLive()) return button;
    }
    return nullptr;
}

// Calls `call` on each live component of `object` that is a Handler. The list is taken first: a handler
// may add or remove components (replace a trigger) while it runs.
template <class Handler, class Call>
void Dispatch(SceneObject& object, Call call) {
    // Holds Refs, not raw pointers, because an earlier handler in the list may destroy a later
    // one.
    std::vector<Ref<Component>> handlers;
    for (Component* component : object.GetComponents<Component>()) {
        if (dynamic_cast<Handler*>(component)) handlers.emplace_back(component);
    }
    for (const Ref<Component>& ref : handlers) {
        Component* component = ref.Get();
        // Checked again right before each call, since liveness can change between two handlers.
        // Components added during the loop are not in the list and miss this event.
        if (!component || !component->IsLive()) continue;
        call(*dynamic_cast<Handler*>(component));
    }
}

// Turns a rect with y up into draw units with y down. Min and max swap roles so that min stays the
// smaller corner: with flipHeight 600, y from 100 to 150 becomes 450 to 500. World canvases pass
// 0, which just negates y.
Rect2D ToDraw(const Rect2D& canvas, float flipHeight) {
    return {{canvas.min.x, flipHeight - canvas.max.y}, {canvas.max.x, flipHeight - canvas.min.y}};
}

}  // namespace

UISystem::UISystem(Scene& scene) : _scene(scene) {}

UISystem::~UISystem() {
    ReleaseGraphics();
}

UISystem& UISystem::Of(Scene& scene) {
    if (UISystem* system = scene.GetSystem<UISystem>()) return *system;
    return scene.AddSystem<UISystem>(scene);
}

Vec2 UISystem::ScreenSize() const {
    return Input::ScreenSize();
}

// Collects the draw list of one canvas and the buttons to tint.
class UISystem::Collector : public CanvasLayoutVisitor {
public:
    // Holds references to the caller's pass and button list, so it must not outlive the Layout()
    // iteration that creates it.
    Collector(Pass& pass, std::vector<Button*>& buttons) : _pass(pass), _buttons(buttons) {}
    void OnGraphic(Graphic& graphic, const PlacedRect& rect, float alpha, bool blocksRaycasts) override {
        // Items are appended in visiting order, which is also the paint order: later items cover
        // earlier ones, and hit testing reads the list backwards.
        _pass.items.push_back({&graphic, rect, alpha, blocksRaycasts});
    }
    void OnButton(Button& button, bool groupsAllowInteraction) override {
        // Stored on the button during layout, ahead of the ApplyTint() loop that runs once every
        // canvas has been visited.
        button.SetGroupsAllowInteraction(groupsAllowInteraction);
        _buttons.push_back(&button);
    }

private:
    Pass& _pass;
    std::vector<Button*>& _buttons;
};

void UISystem::Layout() {
    _screenPasses.clear();
    _worldPasses.clear();
    _buttons.clear();
    const Vec2 screen = ScreenSize();
    for (Canvas* canvas : _scene.FindAll<Canvas>()) {
        // Only root canvases start a pass, so a nested canvas gets no pass of its own here.
        if (!canvas->IsLive() || !canvas->IsRoot()) continue;
        Pass pass{canvas, {}};
        Collector collector(pass, _buttons);
        LayoutCanvas(*canvas, screen, &collector);
        auto& passes = canvas->RenderMode() == CanvasRenderMode::ScreenSpace ? _screenPasses : _worldPasses;
        passes.push_back(std::move(pass));
    }
    // Stable, so canvases with equal sorting order keep the order FindAll() gave them. Orders 1,
    // 0, 1 for A, B, C become B, A, C, with C painted last and hit first. World passes are left
    // unsorted.
    std::stable_sort(_screenPasses.begin(), _screenPasses.end(), [](const Pass& a, const Pass& b) {
        return a.canvas->SortingOrder() < b.canvas->SortingOrder();
    });
    for (Button* button : _buttons)
        button->ApplyTint();
    // Records what this layout was made for, which LayoutIfStale() compares against. A component
    // property changed directly alters none of these values, so callers that need fresh poses call
    // Layout() itself.
    _listValid = true;
    _laidOutVersion = _scene.StructureVersion();
    _laidOutScreen = screen;
}

// The layout made after the frame's updates holds until objects come, go or change activation, a press is
// handled or the screen changes size: the pointer at the next frame's start and the drawing reuse it.
void UISystem::LayoutIfStale() {
    if (!_listValid || _laidOutVersion != _scene.StructureVersion() || _laidOutScreen != ScreenSize())
        Layout();
}

SceneObject* UISystem::HitTest(Vec2 screenPoint) {
    // Always lays out anew, unlike the pointer path, so a query made in the middle of an update
    // sees changes made just before it.
    Layout();
    return HitTestLaidOut(screenPoint);
}

SceneObject* UISystem::HitTestLaidOut(Vec2 screenPoint) const {
    // Both loops run backwards, from the last painted canvas and item to the first, so the first
    // match is the topmost. Only screen passes are searched, so world-space canvases take no
    // pointer input. Alpha is not checked here: a fully faded item can still be hit if it blocks
    // raycasts.
    for (auto pass = _screenPasses.rbegin(); pass != _screenPasses.rend(); ++pass) {
        for (auto item = pass->items.rbegin(); item != pass->items.rend(); ++item) {
            if (!item->blocksRaycasts || !item->graphic->RaycastTarget() || !item->graphic->IsLive())
                continue;
            if (ContainsScreenPoint(item->rect, screenPoint)) return &item->graphic->Owner();
        }
    }
    return nullptr;
}

SceneObject* UISystem::FindUIObject(const std::string& name) {
    Layout();
    for (RectTransform* rect : _scene.FindAll<RectTransform>()) {
        // Names need not be unique: an object being destroyed, or one without a laid-out
        // screen-space rect, is passed over and the search goes on to the next of that name.
        if (rect->Owner().Name() != name || rect->Owner().DestroyRequested()) continue;
        if (rect->LaidOut() && rect->Placed().screenSpace) return &rect->Owner();
    }
    return nullptr;
}

std::optional<Vec2> UISystem::ScreenCenterOf(const std::string& name) {
    SceneObject* object = FindUIObject(name);
    if (!object) return std::nullopt;
    // FindUIObject() reached the object through its RectTransform, so the component is there to be
    // read.
    return object->GetComponent<RectTransform>()->ScreenCenter();
}

std::optional<float> UISystem::ShownAlphaOf(const std::string& name) {
    const SceneObject* object = FindUIObject(name);  // lays out
    if (!object) return std::nullopt;
    // The search reuses the passes FindUIObject() has just laid out. An object with a rect but no
    // graphic has no item in them and yields nullopt.
    for (const Pass& pass : _screenPasses)
        for (const Item& item : pass.items)
            if (&item.graphic->Owner() == object) return item.alpha;
    return std::nullopt;
}

void UISystem::ProcessPointer(const PointerState& pointer) {
    // Tells AfterLateUpdate() that this frame's pointer is done, so that the same press is not
    // dispatched twice.
    _pointerHandled = true;
    LayoutIfStale();
    const Vec2 position{pointer.x, pointer.y};
    // A press and a release in one frame: if the pointer is up now, it went down first.
    const bool pressFirst = pointer.pressedThisFrame && !pointer.pressed;
    // If both edges fall in one frame and the pointer ends down, the old press is ended before the
    // new one begins. If it ends up, the press comes first and the release completes it, so a
    // quick tap still clicks.
    if (pointer.releasedThisFrame && !pressFirst) EndPress(position);
    if (pointer.pressedThisFrame) BeginPress(position);
    if (pointer.releasedThisFrame && pressFirst) EndPress(position);
    // A press begun this frame already has lastPosition equal to position, so it sends no drag
    // until the pointer moves.
    if (pointer.pressed && _press.active && position != _press.lastPosition) DragPress(position);
}

void UISystem::BeginPress(Vec2 position) {
    // An EndPress() earlier in the same frame may have marked the list stale.
    if (!_listValid) Layout();
    SceneObject* hit = HitTestLaidOut(position);
    SceneObject* target = HandlerObject(hit);
    // Clears the old press first. The new one becomes active even when nothing was hit, with null
    // target and button, so its release finds nothing to notify or click.
    _press = {};
    _press.target = Ref<SceneObject>(target);
    _press.button = Ref<Button>(ButtonAbove(hit));
    _press.pressPosition = _press.lastPosition = position;
    _press.active = true;
    // With no handler to run, nothing can have changed and the list stays valid.
    if (!target) return;
    const PointerEventData event{position, position};
    Dispatch<PointerDownHandler>(*target, [&](PointerDownHandler& h) { h.OnPointerDown(event); });
    _listValid = false;
}

void UISystem::EndPress(Vec2 position) {
    if (!_press.active) return;
    // Works on a copy and clears the member before any handler runs, so code called from here
    // already sees the press as over.
    const PressState press = _press;
    _press = {};
    // What lies under the pointer is decided before the release handlers run, as the player saw it.
    if (!_listValid) Layout();
    Button* over = ButtonAbove(HitTestLaidOut(position));
    const PointerEventData event{position, press.pressPosition};
    if (SceneObject* target = press.target.Get()) {
        Dispatch<PointerUpHandler>(*target, [&](PointerUpHandler& h) { h.OnPointerUp(event); });
    }
    _listValid = false;
    // Looked up after the release handlers, which may have destroyed the button. The pointer in
    // over is only compared, never followed, for the same reason. Interactability is also read
    // now, so a handler that disables the button stops the click.
    Button* button = press.button.Get();
    if (!button || button != over || !button->IsInteractable()) return;
    button->Click();
}

void UISystem::DragPress(Vec2 position) {
    // Updated even without a target, so the same position is not taken for a new move next frame.
    _press.lastPosition = position;
    SceneObject* target = _press.target.Get();
    if (!target) return;
    const PointerEventData event{position, _press.pressPosition};
    Dispatch<PointerDragHandler>(*target, [&](PointerDragHandler& h) { h.OnDrag(event); });
    _listValid = false;
}

void UISystem::AfterLateUpdate() {
    // The flag is reset on each call, so a loop that calls ProcessPointer() on some frames only
    // still gets its pointer handled on the others. The layout that follows is unconditional,
    // since updates may have moved rects without changing the scene's structure.
    if (!_pointerHandled) ProcessPointer(Input::Pointer());
    _pointerHandled = false;
    Layout();
}

void UISystem::OnObjectRemoved(SceneObject&) {
    // Clearing the lists as well as the flag leaves no raw pointer to the removed object for
    // anything that reads them before the next layout.
    _listValid = false;
    _screenPasses.clear();
    _worldPasses.clear();
    _buttons.clear();
}

Font& UISystem::GetFont() {
    if (!_font) _font = Font::LoadDefault();
    return *_font;
}

UIRenderer& UISystem::Renderer() {
    if (!_renderer) _renderer = std::make_unique<UIRenderer>();
    return *_renderer;
}

void UISystem::ReleaseGraphics() {
    // The font is released from the renderer while both still exist, then the renderer goes. The
    // font object itself is kept, and the next Renderer() call makes a new renderer with no
    // textures recorded.
    _textures.clear();
    if (_renderer && _font) _renderer->ReleaseFont(*_font);
    _renderer.reset();
}

const UIPixels& UISystem::TextureOf(const std::shared_ptr<Sprite>& sprite) {
    // A sprite seen for the first time gets an empty record here, whose expired weak pointer fails
    // the test below and so gets filled in.
    DrawnSprite& known = _textures[sprite.get()];
    // A new sprite at the address of a freed one must not reuse its texture.
    if (known.sprite.lock() != sprite) {
        if (_renderer && known.pixels) _renderer->ReleaseSprite(known.pixels);
        known = {sprite, &sprite->Pixels()};
    }
    return sprite->Pixels();
}

void UISystem::Draw() {
    LayoutIfStale();
    // Drops the textures of sprites that no longer exist. The record's pixel address is the key
    // the renderer holds the texture under, so it must be handed over before the record is erased.
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (!it->second.sprite.expired()) {
            ++it;
            continue;
        }
        if (_renderer) _renderer->ReleaseSprite(it->second.pixels);
        it = _textures.erase(it);
    }
    if (_viewProjection) DrawWorldCanvases(*_viewProjection);
    // Runs after the world canvases and before the screen ones. DrawScreenCanvases() checks
    // _listValid again, so objects removed by the hook lead to a new layout.
    if (_betweenCanvases) _betweenCanvases();
    DrawScreenCanvases();
}

void UISystem::DrawWorldCanvases(const Mat4& viewProjection) {
    if (!_listValid) Layout();
    for (const Pass& pass : _worldPasses) {
        if (pass.items.empty()) continue;
        // Draw units have y down; the canvas plane has y up.
        const Mat4 toClip = viewProjection * pass.canvas->GetNode().LocalToWorld() *
                            glm::scale(Mat4(1.0f), Vec3(1.0f, -1.0f, 1.0f));
        Renderer().Begin(toClip, true);
        DrawPass(pass, 0.0f);
        Renderer().End();
    }
}

void UISystem::DrawScreenCanvases() {
    if (!_listValid) Layout();
    const Vec2 screen = ScreenSize();
    Renderer().BeginScreen(screen);
    for (const Pass& pass : _screenPasses)
        DrawPass(pass, screen.y);
    Renderer().End();
}

void UISystem::DrawPass(const Pass& pass, float flipHeight) {
    for (const Item& item : pass.items) {
        // Liveness is tested again because a graphic may have been switched off since the list was
        // made.
        if (item.alpha <= 0.0f || !item.graphic->IsLive()) continue;
        if (const auto* image = dynamic_cast<const Image*>(item.graphic)) DrawImage(*image, item, flipHeight);
        if (const auto* text = dynamic_cast<const Text*>(item.graphic)) DrawText(*text, item, flipHeight);
    }
}

void UISystem::DrawImage(const Image& image, const Item& item, float flipHeight) {
    glm::vec4 color = ToVec4(Multiply(image.GetColor(), image.Tint()));
    // Group alpha multiplies the image's own: a colour alpha of 0.5 in a group at 0.5 draws at
    // 0.25. At zero the whole image is skipped, outline and shadow included.
    color.a *= item.alpha;
    if (color.a <= 0.0f) return;
    // Widths, radii and offsets are in the rect's local units and must grow with it. The absolute
    // value keeps them positive when the rect is mirrored.
    const float unit = std::abs(item.rect.scale.x);
    Rect2D rect = ToDraw(item.rect.CanvasBounds(), flipHeight);
    const UIPixels* texture = image.GetSprite() ? &TextureOf(image.GetSprite()) : nullptr;
    if (texture && image.PreserveAspect()) {
        const Vec2 size = rect.Size();
        const Vec2 sprite(texture->size);
        // The smaller ratio makes the whole sprite fit: 50x50 in a 200x100 box gives min(4, 2) =
        // 2, so it is drawn 100x100 around the box's centre.
        const float fit = std::min(size.x / sprite.x, size.y / sprite.y);
        const Vec2 half = sprite * fit * 0.5f;
        rect = {rect.Center() - half, rect.Center() + half};
    }
    ShapeStyle style;
    style.color = color;
    style.outlineWidth = image.OutlineWidth() * unit;
    style.outlineColor = ToVec4(image.OutlineColor());
    style.outlineColor.a *= item.alpha;
    // The y offset is negated because draw units have y down.
    style.shadowOffset = Vec2(image.ShadowOffset().x, -image.ShadowOffset().y) * unit;
    style.shadowBlur = image.ShadowBlur() * unit;
    style.shadowColor = ToVec4(image.ShadowColor());
    style.shadowColor.a *= item.alpha;
    // Without outline or shadow, a rectangle can take the simpler sprite or quad call. Otherwise
    // it goes through DrawRoundedRect() with the style's radius left unset.
    const bool plain =
        style.outlineWidth <= 0.0f && style.shadowBlur <= 0.0f && style.shadowOffset == Vec2(0.0f);
    switch (image.Shape()) {
        case ImageShape::Rect:
            if (plain && texture) {
                Renderer().DrawSprite(rect, *texture, color);
            } else if (plain) {
                Renderer().DrawQuad(rect, color);
            } else {
                Renderer().DrawRoundedRect(rect, style, texture);
            }
            break;
        case ImageShape::Rounded:
            style.radius = image.CornerRadius() * unit;
            Renderer().DrawRoundedRect(rect, style, texture);
            break;
        case ImageShape::Circle: {
            // Half the shorter side, so the circle stays inside a rect that is not square.
            const float radius = std::min(rect.Size().x, rect.Size().y) * 0.5f;
            Renderer().DrawCircle(rect.Center(), radius, style, texture);
            break;
        }
    }
}

void UISystem::DrawText(const Text& text, const Item& item, float flipHeight) {
    if (text.GetText().empty()) return;
    const float unit = std::abs(item.rect.scale.y);
    const Rect2D box = ToDraw(item.rect.CanvasBounds(), flipHeight);
    Font& font = GetFont();
    TextStyle style;
    style.layout = text.LayoutOptions(text.FontSize() * unit);
    // Best fit only shrinks. Text measuring 300x40 in a 150x50 box gives a factor of 0.5, so size
    // 32 becomes 16; text that already fits keeps its size. Wrapped text is measured at the box's
    // width, and 0 is passed when it does not wrap.
    if (text.BestFit() && style.layout.size > 0.0f) {
        const Vec2 measured =
            MeasureText(font, text.GetText(), style.layout.size, text.Wrap() ? box.Size().x : 0.0f);
        const Vec2 room = box.Size();
        float fit = 1.0f;
        if (measured.x > room.x && measured.x > 0.0f) fit = std::min(fit, room.x / measured.x);
        if (measured.y > room.y && measured.y > 0.0f) fit = std::min(fit, room.y / measured.y);
        style.layout.size *= fit;
    }
    style.color = ToVec4(Multiply(text.GetColor(), text.Tint()));
    style.color.a *= item.alpha;
    if (style.color.a <= 0.0f) return;
    style.outlineWidth = text.OutlineWidth() * unit;
    style.outlineColor = ToVec4(text.OutlineColor());
    style.outlineColor.a *= item.alpha;
    style.shadowOffset = Vec2(text.ShadowOffset().x, -text.ShadowOffset().y) * unit;
    style.shadowColor = ToVec4(text.ShadowColor());
    style.shadowColor.a *= item.alpha;
    Renderer().DrawText(font, text.GetText(), box, style);
}

}  // namespace engine
