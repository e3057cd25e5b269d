#pragma once

/// Registers the loaders of every asset kind scene data can name: "sprite", "mesh", "controller", "clip".
void RegisterAssetKinds();
