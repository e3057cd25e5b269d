#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/InputScript.h"
#include "engine/platform/Pointer.h"

namespace engine {

/// A window position in pixels, origin top left.
struct ScreenPoint {
    float x = 0.0f;  ///< pixels from the left edge
    float y = 0.0f;  ///< pixels from the top edge
};

/// Plays an InputScript into a PointerState, frame by frame, as if a finger did it.
class ScriptedPointer {
public:
    /// Finds the centre of the first active UI object called `name`; empty if there is none.
    using Locate = std::function<std::optional<ScreenPoint>(std::string_view name)>;

    /// Plays `script` from its start.
    explicit ScriptedPointer(InputScript script) : _script(std::move(script)) {}

    /// This frame's input: starts a new frame on `state`, lifts the pointer of last frame's click,
    /// then applies the actions now due. Returns an empty string, or "file:line: ..." for a click
    /// whose target `locate` cannot find (that action is skipped).
    std::string Update(std::int64_t frame, double gameTime, const Locate& locate, PointerState& state);

    /// True when every action has been applied and no click is waiting for its release.
    bool Finished() const { return _script.Finished() && !_releaseClick; }

private:
    InputScript _script;
    bool _releaseClick = false;
};

}  // namespace engine
