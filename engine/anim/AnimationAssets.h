#pragma once

// Editor-set fields that name animation assets by path: a controller ("controller" assets) or a clip
// ("clip" assets). Read through the loader's ReadContext::LoadAsset, so a missing or broken file is a data
// error of the field; written back as the path the asset was loaded from. Copies share the asset.

#include <memory>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Reflect.h"

namespace engine {

/// Shared reading and writing of a field holding an asset of type A, loaded with kind `Kind`.
template <class A>
struct AssetFieldTraits {
    static void Copy(const std::shared_ptr<const A>& src, std::shared_ptr<const A>& dst) { dst = src; }
    static void Remap(std::shared_ptr<const A>&, const RefRemap&) {}
    static void VisitRefs(std::shared_ptr<const A>&, const std::function<void(RefBase&, const RefTarget&)>&) {
    }
    static void ReadAs(const char* kind, std::shared_ptr<const A>& v, const Json& j, ReadContext& ctx) {
        if (j.is_null()) {
            v.reset();
            return;
        }
        if (!j.is_string()) {
            detail::ReadError(ctx, "the path of an asset, or null", j);
            return;
        }
        if (auto asset = ctx.LoadAsset(kind, j.get<std::string>()))
            v = std::static_pointer_cast<const A>(asset);
    }
    static Json WriteAs(const char* kind, const std::shared_ptr<const A>& v, WriteContext& ctx) {
        if (!v) return nullptr;
        return ctx.WriteAsset(kind, std::const_pointer_cast<A>(v));
    }
};

/// An animator controller by path: "animation/person.json".
template <>
struct ValueTraits<std::shared_ptr<const AnimatorController>> : AssetFieldTraits<AnimatorController> {
    static constexpr const char* kKind = "controller";
    static void Read(std::shared_ptr<const AnimatorController>& v, const Json& j, ReadContext& ctx) {
        ReadAs(kKind, v, j, ctx);
    }
    static Json Write(const std::shared_ptr<const AnimatorController>& v, WriteContext& ctx) {
        return WriteAs(kKind, v, ctx);
    }
};

/// An animation clip by path: "animation/clips/pulse.json".
template <>
struct ValueTraits<std::shared_ptr<const AnimationClip>> : AssetFieldTraits<AnimationClip> {
    static constexpr const char* kKind = "clip";
    static void Read(std::shared_ptr<const AnimationClip>& v, const Json& j, ReadContext& ctx) {
        ReadAs(kKind, v, j, ctx);
    }
    static Json Write(const std::shared_ptr<const AnimationClip>& v, WriteContext& ctx) {
        return WriteAs(kKind, v, ctx);
    }
};

}  // namespace engine
