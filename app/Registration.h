#pragma once

/// Registers every component type and asset kind the shipped data can name (engine and game), once.
void RegisterAllTypes();
