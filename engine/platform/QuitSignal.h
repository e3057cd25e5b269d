#pragma once

namespace engine {

/// For a run without a window: true once SDL has turned SIGINT or SIGTERM into a quit event. Nothing else
/// reads SDL's queue then, so without this a headless run would go on after being asked to stop. Reads (and
/// empties) that queue; false when SDL's events were never started.
bool QuitSignalled();

}  // namespace engine
