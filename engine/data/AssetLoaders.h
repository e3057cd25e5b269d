#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Assets;

/// Loads one asset of a kind from a path relative to the assets folder; on failure returns nullptr and says
/// why in `error` (the loader adds where the reference came from).
using AssetLoader =
    std::function<std::shared_ptr<void>(Assets& assets, const std::string& path, std::string& error)>;

/// The loaders of every asset kind that fields can name ("sprite", "controller", "mesh"), registered by the
/// subsystems that own those kinds.
class AssetLoaders {
public:
    /// Registers (or replaces) the loader of a kind.
    static void Register(const std::string& kind, AssetLoader loader);
    /// The loader of a kind, or nullptr.
    static const AssetLoader* Find(const std::string& kind);
    /// The registered kinds, sorted.
    static std::vector<std::string> Kinds();
};

}  // namespace engine
