/*
 * Keeps one process-wide table from asset kind to loader function, which Assets::Asset consults
 * the first time it is asked for an asset.
 */
#include "engine/data/AssetLoaders.h"

#include <map>

namespace engine {
namespace {
std::map<std::string, AssetLoader>& Loaders() {
    // Built on first call, so even a registration made during static initialisation finds it
    // constructed.
    static std::map<std::string, AssetLoader> loaders;
    return loaders;
}
}  // namespace

void AssetLoaders::Register(const std::string& kind, AssetLoader loader) {
    Loaders()[kind] = std::move(loader);
}

const AssetLoader* AssetLoaders::Find(const std::string& kind) {
    auto it = Loaders().find(kind);
    return it == Loaders().end() ? nullptr : &it->second;
}

std::vector<std::string> AssetLoaders::Kinds() {
    std::vector<std::string> out;
    for (const auto& [k, l] : Loaders())
        out.push_back(k);
    return out;
}

}  // namespace engine
