#pragma once

#include "engine/data/ErrorSink.h"
#include "engine/data/LoadedFile.h"

/// Reports effects that are switched on in the data but can never show: a field-of-view step with no curve
/// to ramp it (an empty curve is 0 all along), and the win confetti placed outside the view of the framing
/// it plays in.
void CheckEffectData(const engine::LoadedFile& file, engine::ErrorSink& errors);

/// Adds CheckEffectData to the data check (once).
void RegisterEffectDataRules();
