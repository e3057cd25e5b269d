#include "engine/platform/Input.h"

#include "engine/core/Context.h"

namespace engine {
namespace {
// The pointer and the screen of the current context.
struct InputState {
    PointerState pointer;
    Vec2 screen{540, 960};
};
InputState& State() {
    return Context::Current().Subsystem<InputState>();
}
}  // namespace

const PointerState& Input::Pointer() {
    return State().pointer;
}
PointerState& Input::MutablePointer() {
    return State().pointer;
}
Vec2 Input::ScreenSize() {
    return State().screen;
}
void Input::SetScreenSize(Vec2 size) {
    State().screen = size;
}

}  // namespace engine
