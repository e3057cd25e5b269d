/*
 * Turns JSON text into a MeshData in two stages that can be used apart: Load opens and parses a
 * file, then passes the parsed value to FromJson with the path as the label for errors. FromJson
 * checks the shape of the data, copies it into flat arrays and leaves the checks on the indices to
 * MeshData::FromArrays.
 */
#include "engine/render/MeshFile.h"

#include <fstream>
#include <stdexcept>

namespace engine {

namespace {

// A missing key gives an empty list rather than an error. FromArrays takes empty normals as the
// request to compute them per face, and FromJson has already insisted on positions.
std::vector<glm::vec3> ReadVectors(const nlohmann::json& json, const char* key, const std::string& where) {
    std::vector<glm::vec3> out;
    if (!json.contains(key)) return out;
    const nlohmann::json& list = json.at(key);
    if (!list.is_array()) throw std::runtime_error(where + ": \"" + key + "\" must be a list of [x, y, z]");
    out.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const nlohmann::json& v = list[i];
        // The size is tested before the elements, since reading past the end of a const JSON array
        // is undefined.
        if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
            throw std::runtime_error(where + ": \"" + key + "\"[" + std::to_string(i) + "] is not [x, y, z]");
        out.emplace_back(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
    }
    return out;
}

}  // namespace

std::shared_ptr<MeshData> MeshFile::FromJson(const nlohmann::json& json, const std::string& where) {
    if (!json.is_object())
        throw std::runtime_error(where + ": a mesh is an object with positions and indices");
    if (!json.contains("positions") || !json.contains("indices"))
        throw std::runtime_error(where + ": a mesh needs \"positions\" and \"indices\"");
    std::vector<glm::vec3> positions = ReadVectors(json, "positions", where);
    std::vector<glm::vec3> normals = ReadVectors(json, "normals", where);
    const nlohmann::json& list = json.at("indices");
    if (!list.is_array()) throw std::runtime_error(where + ": \"indices\" must be a list of whole numbers");
    std::vector<std::uint32_t> indices;
    indices.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The parser stores whole numbers without a sign as unsigned, so -1 and 2.0 are both
        // refused here.
        if (!list[i].is_number_unsigned())
            throw std::runtime_error(where + ": \"indices\"[" + std::to_string(i) +
                                     "] is not a whole number");
        indices.push_back(list[i].get<std::uint32_t>());
    }
    try {
        return MeshData::FromArrays(std::move(positions), std::move(normals), std::move(indices));
    } catch (const std::invalid_argument& e) {
        // Rethrown under the one exception type callers expect, with the label in front.
        throw std::runtime_error(where + ": " + e.what());
    }
}

std::shared_ptr<MeshData> MeshFile::Load(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error(path + ": cannot open the mesh file");
    nlohmann::json json;
    try {
        in >> json;
    } catch (const nlohmann::json::exception& e) {  // a number beyond a double is out_of_range, not parse_error
        throw std::runtime_error(path + ": not valid JSON: " + e.what());
    }
    return FromJson(json, path);
}

}  // namespace engine
