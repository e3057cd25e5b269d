#pragma once

/// Registers every game component type with the engine's component registry.
void RegisterGameComponents();
