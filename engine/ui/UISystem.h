#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/platform/Pointer.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectLayout.h"

namespace engine {

class Button;
class Canvas;
class Font;
class Graphic;
class Image;
class Sprite;
class Text;
class UIRenderer;
struct UIPixels;

/// Runs the UI canvases of a scene: lays out every rect under each active canvas, turns the pointer into
/// presses, releases, drags and button clicks on the topmost UI under it, and draws the canvases in
/// hierarchy order after the 3D scene (world-space canvases with the camera's view-projection, then the
/// screen-space ones on top, by sorting order). Needs no GL until something is drawn, so headless runs lay
/// out and click exactly as in a window.
///
/// The pointer is handled once a frame: by ProcessPointer() if the loop calls it after reading input, else
/// after the late updates. Add this system after the 3D renderer so its Draw() comes later.
class UISystem : public System {
public:
    /// A system for the scene's canvases.
    explicit UISystem(Scene& scene);
    ~UISystem() override;
    /// The scene's UI system, added on first use.
    static UISystem& Of(Scene& scene);

    /// Lays out every active canvas for the current screen size.
    void Layout();
    /// Lays out, then dispatches this frame's pointer: pointer-down to the object hit, pointer-up to the
    /// object that got the press, drag while it moves, and a click when the press ends over the button it
    /// began on.
    void ProcessPointer(const PointerState& pointer);
    /// The topmost active raycast-target object under a screen point (origin top left), or nullptr.
    SceneObject* HitTest(Vec2 screenPoint);
    /// The first active object of that name with a rect on a screen-space canvas, in creation order.
    SceneObject* FindUIObject(const std::string& name);
    /// The screen centre (pixels, origin top left) of FindUIObject(name), if there is one.
    std::optional<Vec2> ScreenCenterOf(const std::string& name);
    /// The product of the group alphas FindUIObject(name)'s own image or text is drawn with (1 when no group
    /// fades it), or nothing when there is no such object or it draws nothing of its own.
    std::optional<float> ShownAlphaOf(const std::string& name);
    /// The screen size in pixels the layout uses.
    Vec2 ScreenSize() const;

    /// Sets the camera's view-projection for world-space canvases drawn by Draw().
    void SetViewProjection(const Mat4& viewProjection) { _viewProjection = viewProjection; }
    /// Draws the world-space canvases with a view-projection (depth-tested against the 3D scene).
    void DrawWorldCanvases(const Mat4& viewProjection);
    /// Draws the screen-space canvases over everything.
    void DrawScreenCanvases();
    /// Called in Draw() between the world-space canvases and the screen-space ones: the 3D image the world
    /// UI is drawn into may then be finished (a scaled scene stretched over the screen).
    void SetBetweenCanvases(std::function<void()> hook) { _betweenCanvases = std::move(hook); }
    /// The font texts are drawn in, opened on first use.
    Font& GetFont();
    /// Frees the GL objects (call while the GL context still exists, if it goes first).
    void ReleaseGraphics();

    /// Handles the pointer unless ProcessPointer() did this frame; lays out the final poses.
    void AfterLateUpdate() override;
    /// Lays out and draws every canvas.
    void Draw() override;
    /// Forgets this frame's draw list, which may point into the object.
    void OnObjectRemoved(SceneObject& object) override;

private:
    struct Item {
        Graphic* graphic;
        PlacedRect rect;
        float alpha;
        bool blocksRaycasts;
    };
    struct Pass {
        Canvas* canvas;
        std::vector<Item> items;
    };
    struct PressState {
        Ref<SceneObject> target;
        Ref<Button> button;
        Vec2 pressPosition{0.0f};
        Vec2 lastPosition{0.0f};
        bool active = false;
    };

    class Collector;

    void LayoutIfStale();
    SceneObject* HitTestLaidOut(Vec2 screenPoint) const;
    void BeginPress(Vec2 position);
    void EndPress(Vec2 position);
    void DragPress(Vec2 position);
    void DrawPass(const Pass& pass, float flipHeight);
    void DrawImage(const Image& image, const Item& item, float flipHeight);
    void DrawText(const Text& text, const Item& item, float flipHeight);
    UIRenderer& Renderer();
    const UIPixels& TextureOf(const std::shared_ptr<Sprite>& sprite);

    Scene& _scene;
    std::vector<Pass> _screenPasses;
    std::vector<Pass> _worldPasses;
    std::vector<Button*> _buttons;
    bool _listValid = false;
    // What the last layout was made for: the scene's structure and the screen size.
    uint64_t _laidOutVersion = 0;
    Vec2 _laidOutScreen{0.0f};
    PressState _press;
    bool _pointerHandled = false;
    std::optional<Mat4> _viewProjection;
    std::function<void()> _betweenCanvases;
    std::unique_ptr<Font> _font;
    std::unique_ptr<UIRenderer> _renderer;
    // A sprite drawn so far, whose texture the renderer keeps under the address of its pixels until it goes.
    struct DrawnSprite {
        std::weak_ptr<Sprite> sprite;
        const UIPixels* pixels = nullptr;
    };
    std::unordered_map<const Sprite*, DrawnSprite> _textures;
};

}  // namespace engine
