#pragma once

// Data rules for faults that would leave a level unable to end: no levels to play, a scooter that cannot
// pick anyone up or never lands, nowhere to put riders knocked off, a canvas of no size, an entry scene the
// project does not list. Registered with the engine's data rules, so --check-data and every load apply them.

#include "engine/data/ErrorSink.h"
#include "engine/data/LoadedFile.h"

/// Checks one loaded file.
void CheckPlayData(const engine::LoadedFile& file, engine::ErrorSink& errors);

/// Adds CheckPlayData to the data rules (once).
void RegisterPlayDataRules();
