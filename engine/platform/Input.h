#pragma once

#include "engine/core/Math.h"
#include "engine/platform/Pointer.h"

namespace engine {

/// The pointer as the game sees it this frame (mouse, first finger or scripted input), and the screen size;
/// both belong to the current context, so a fresh one starts with a released pointer at the origin.
class Input {
public:
    /// This frame's pointer.
    static const PointerState& Pointer();
    /// The pointer the app fills in step 1 of the frame.
    static PointerState& MutablePointer();
    /// True while the pointer is held down.
    static bool IsPressed() { return Pointer().pressed; }
    /// Pointer position in screen pixels, origin top left.
    static Vec2 PointerPosition() { return {Pointer().x, Pointer().y}; }
    /// Size of the game image in pixels (the window's, or the headless screen's).
    static Vec2 ScreenSize();
    static void SetScreenSize(Vec2 size);
};

}  // namespace engine
