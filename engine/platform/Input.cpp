/*
 * Keeps one pointer state and one screen size for the whole process; Reset clears the pointer and
 * leaves the size.
 */
#include "engine/platform/Input.h"

namespace engine {
namespace {
PointerState g_pointer;
Vec2 g_screen{540, 960};
}  // namespace

const PointerState& Input::Pointer() { return g_pointer; }
PointerState& Input::MutablePointer() { return g_pointer; }
Vec2 Input::ScreenSize() { return g_screen; }
void Input::SetScreenSize(Vec2 size) { g_screen = size; }
void Input::Reset() { g_pointer = PointerState{}; }

}  // namespace engine
