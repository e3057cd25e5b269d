/*
 * Turns the script actions due at a frame into press, move and release calls on a PointerState. A
 * click spans two updates: the first presses at the located centre, the next releases before it
 * applies its own actions, and _releaseClick carries the pending release between them.
 */
#include "engine/platform/ScriptedPointer.h"

#include "engine/core/JsonLimits.h"

namespace engine {

std::string ScriptedPointer::Update(std::int64_t frame, double gameTime, const Locate& locate,
                                    PointerState& state) {
    state.BeginFrame();
    // A click is a press for exactly one frame, so a button sees both its down and its up edge.
    if (_releaseClick) state.Release();
    _releaseClick = false;

    std::string error;
    for (const PointerAction& action : _script.TakeDue(frame, gameTime)) {
        switch (action.kind) {
            case PointerActionKind::Click: {
                // An empty locate counts as finding nothing, since calling an empty std::function
                // would throw.
                const std::optional<ScreenPoint> centre = locate ? locate(action.target) : std::nullopt;
                if (!centre) {
                    // Only the first failed click of a frame is reported.
                    if (error.empty()) {
                        error = _script.FileName() + ":" + std::to_string(action.line) +
                                ": no active UI object named " + ShownJson(nlohmann::json(action.target)) +
                                " to click";
                    }
                    // Leaves the switch, not the loop, so the actions after a failed click still
                    // run.
                    break;
                }
                state.Press(centre->x, centre->y);
                _releaseClick = true;
                break;
            }
            case PointerActionKind::Down:
                state.Press(action.x, action.y);
                break;
            case PointerActionKind::Move:
                state.Move(action.x, action.y);
                break;
            case PointerActionKind::Up:
                state.Release();
                break;
        }
    }
    return error;
}

}  // namespace engine
