#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/render/MeshData.h"

namespace engine {

/// Meshes from data files: a JSON object with "positions" ([[x, y, z], ...]), optional "normals" (one per
/// position; without them faces are flat-shaded) and "indices" (three per triangle). The scene loader
/// resolves asset kind "mesh" with Load.
class MeshFile {
public:
    /// Reads a mesh file; throws std::runtime_error naming the file and what is wrong with it.
    static std::shared_ptr<MeshData> Load(const std::string& path);
    /// Builds a mesh from its JSON form; throws std::runtime_error naming `where` on bad data.
    static std::shared_ptr<MeshData> FromJson(const nlohmann::json& json, const std::string& where);
};

}  // namespace engine
