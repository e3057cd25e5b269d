#pragma once

namespace engine {

/// The one pointer the game reads (mouse, touch or scripted input), in window pixels with the origin
/// at the top left. The app calls BeginFrame once per frame, then feeds what happened.
struct PointerState {
    bool pressed = false;            ///< held down at the end of this frame's input
    float x = 0.0f;                  ///< last known position, pixels from the left edge
    float y = 0.0f;                  ///< last known position, pixels from the top edge
    bool pressedThisFrame = false;   ///< went down during this frame
    bool releasedThisFrame = false;  ///< went up during this frame

    /// Forgets the previous frame's edges.
    void BeginFrame() { pressedThisFrame = releasedThisFrame = false; }
    /// The pointer goes down at (px, py); a press while already down only moves it.
    void Press(float px, float py) {
        Move(px, py);
        if (!pressed) pressedThisFrame = true;
        pressed = true;
    }
    /// The pointer moves to (px, py), pressed or not.
    void Move(float px, float py) {
        x = px;
        y = py;
    }
    /// The pointer goes up where it is; a release while up does nothing.
    void Release() {
        if (pressed) releasedThisFrame = true;
        pressed = false;
    }
};

}  // namespace engine
