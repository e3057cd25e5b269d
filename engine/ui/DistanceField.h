#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

/// Turns an antialiased coverage bitmap (0 empty to 255 full) into a signed distance field with a border
/// of `spread` texels on each side: 128 on the edge, one step of 128/spread per texel, more is inside. The
/// partial coverage of edge texels places the edge between texels, so the field is smooth from a bitmap.
std::vector<std::uint8_t> MakeDistanceField(const std::uint8_t* coverage, glm::ivec2 size, int pitch,
                                            int spread);

}  // namespace engine
