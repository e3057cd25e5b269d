#pragma once

// Checks of the shop's data that the game reads without a test: a skin catalogue that always has a free
// first skin and fits the saved ownership bits, a card for every skin, and a SPEED offer that sells no
// level the pace limit would not count.

namespace engine {
struct LoadedFile;
class ErrorSink;
}  // namespace engine

/// Adds the shop checks to the --check-data pass; calling it again adds nothing.
void RegisterShopDataRules();

/// Reports every shop data fault of one loaded scene or template.
void CheckShopData(const engine::LoadedFile& file, engine::ErrorSink& errors);
