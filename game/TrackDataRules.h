#pragma once

// Checks of track data the game relies on but the loader cannot know about: gate values that would make a
// division by zero, and tagged track colliders without the component the scooter's router looks for.

namespace engine {
struct LoadedFile;
class ErrorSink;
}  // namespace engine

/// Adds the track checks to the --check-data pass; calling it again adds nothing.
void RegisterTrackDataRules();

/// Reports every track data fault of one loaded scene or template.
void CheckTrackData(const engine::LoadedFile& file, engine::ErrorSink& errors);
