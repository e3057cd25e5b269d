#pragma once

// Checks of level data that the game code reads without a test and the loader cannot know about: camera
// framings and state views for every state the game enters, a scooter size for every stand layer the
// riders can reach, people to spawn where a gate adds riders, hang points where riders grapple, coin
// speeds that let the win screen's flight end, and a grapple jump clip on every person.

namespace engine {
struct LoadedFile;
class ErrorSink;
}  // namespace engine

/// Adds the game checks to the --check-data pass; calling it again adds nothing.
void RegisterGameDataRules();

/// Reports every game data fault of one loaded scene or template.
void CheckGameData(const engine::LoadedFile& file, engine::ErrorSink& errors);
