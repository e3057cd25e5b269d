#pragma once

// How the renderer's own value types appear in scene data: enumerations by name, particle ranges as a number
// or [min, max], and mesh assets as a path the loader resolves with LoadAsset("mesh", path).

#include <memory>
#include <utility>

#include "engine/core/Math.h"
#include "engine/core/Reflect.h"
#include "engine/render/MeshData.h"
#include "engine/render/ParticleSettings.h"

namespace engine {

template <>
struct EnumNames<MeshKind> {
    static constexpr std::pair<MeshKind, const char*> names[] = {
        {MeshKind::Box, "Box"},         {MeshKind::Sphere, "Sphere"}, {MeshKind::Cylinder, "Cylinder"},
        {MeshKind::Capsule, "Capsule"}, {MeshKind::Cone, "Cone"},     {MeshKind::Plane, "Plane"},
        {MeshKind::Ramp, "Ramp"},
    };
};

template <>
struct EnumNames<ParticleShape> {
    static constexpr std::pair<ParticleShape, const char*> names[] = {
        {ParticleShape::Box, "Box"}, {ParticleShape::Cone, "Cone"}, {ParticleShape::Sphere, "Sphere"}};
};

template <>
struct EnumNames<ParticleSpace> {
    static constexpr std::pair<ParticleSpace, const char*> names[] = {{ParticleSpace::Local, "Local"},
                                                                      {ParticleSpace::World, "World"}};
};

template <>
struct EnumNames<ParticleBlend> {
    static constexpr std::pair<ParticleBlend, const char*> names[] = {{ParticleBlend::Alpha, "Alpha"},
                                                                      {ParticleBlend::Additive, "Additive"}};
};

/// A range is written as one number (both bounds) or as [min, max].
template <>
struct ValueTraits<ParticleRange> : BasicTraits<ParticleRange> {
    static constexpr const char* kKind = "range";
    static void Read(ParticleRange& v, const Json& j, ReadContext& ctx) {
        if (j.is_number()) {
            v.min = v.max = j.get<float>();
            return;
        }
        if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
            v.min = j[0].get<float>();
            v.max = j[1].get<float>();
            return;
        }
        detail::ReadError(ctx, "a number or [min, max]", j);
    }
    static Json Write(const ParticleRange& v, WriteContext&) {
        if (v.min == v.max) return v.min;
        return Json::array({v.min, v.max});
    }
};

/// A mesh asset: a path in the assets folder, loaded by the scene loader as kind "mesh"; null for none.
template <>
struct ValueTraits<std::shared_ptr<const MeshData>>
    : AssetPathTraits<std::shared_ptr<const MeshData>, ValueTraits<std::shared_ptr<const MeshData>>> {
    static constexpr const char* kKind = "mesh";
};

/// The renderer's colour of an engine colour.
inline glm::vec4 ToVec4(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}
/// The renderer's colour of an engine colour, without alpha.
inline glm::vec3 ToVec3(const Color& c) {
    return {c.r, c.g, c.b};
}

}  // namespace engine
