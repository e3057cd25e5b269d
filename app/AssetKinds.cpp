/*
 * Turns asset files, named by kind and path, into shared objects whose type is erased, through
 * loaders handed to the engine's registry. Each loader resolves the path against the asset store
 * that calls it. Sprites and meshes are read straight from their file, while clips, controllers
 * and camera shakes are first read whole as text and then parsed. Loading a controller can call
 * back into the store for its clips.
 */
#include "app/AssetKinds.h"

#include <fstream>
#include <sstream>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/data/AssetLoaders.h"
#include "engine/data/Assets.h"
#include "engine/data/JsonText.h"
#include "engine/data/ValueReader.h"
#include "engine/render/MeshFile.h"
#include "engine/ui/Sprite.h"
#include "game/Animations/CameraShakeParams.h"

namespace {

// On failure the caller's text stays untouched and the error carries the path with the reader's
// reason.
bool ReadText(const std::string& path, std::string& text, std::string& error) {
    engine::FileText read = engine::ReadFileText(path);
    if (!read.text) {
        error = "cannot read " + path + ": " + read.problem;
        return false;
    }
    text = std::move(*read.text);
    return true;
}

// A camera shake file: its four values as one JSON object.
std::shared_ptr<void> LoadShake(engine::Assets& assets, const std::string& path, std::string& error) {
    using Custom::Scripts::Animations::CameraShakeParams;
    std::string text;
    if (!ReadText(assets.FullPath(path), text, error)) return nullptr;
    engine::ValueReader reader("shake '" + path + "'");
    engine::Json json;
    auto shake = std::make_shared<CameraShakeParams>();
    // Values are read only from text that parsed. Problems from either step gather in the reader,
    // so the one check below covers both and a half-filled shake is never returned.
    if (reader.Parse(text, json)) engine::ValueTraits<CameraShakeParams>::Read(*shake, json, reader);
    if (!reader.Ok()) {
        error = reader.Errors();
        return nullptr;
    }
    // The shared pointer keeps the deleter of the real type through the conversion to void.
    return shake;
}

}  // namespace

void RegisterAssetKinds() {
    using engine::AssetLoaders;
    AssetLoaders::Register("sprite", [](engine::Assets& assets, const std::string& path, std::string& error) {
        auto sprite = engine::Sprite::Load(assets.FullPath(path));
        if (!sprite) error = "not a readable PNG image";
        return std::shared_ptr<void>(sprite);
    });
    AssetLoaders::Register("mesh", [](engine::Assets& assets, const std::string& path, std::string& error) {
        auto mesh = engine::MeshFile::Load(assets.FullPath(path));
        if (!mesh) error = "not a readable mesh file";
        return std::shared_ptr<void>(mesh);
    });
    AssetLoaders::Register("clip", [](engine::Assets& assets, const std::string& path, std::string& error) {
        std::string text;
        // The empty pointer is spelled out because both returns must have the same type for the
        // lambda's return type to be deduced.
        if (!ReadText(assets.FullPath(path), text, error)) return std::shared_ptr<void>();
        return std::shared_ptr<void>(engine::LoadClip(text, path, error));
    });
    AssetLoaders::Register(
        "controller", [](engine::Assets& assets, const std::string& path, std::string& error) {
            std::string text;
            if (!ReadText(assets.FullPath(path), text, error)) return std::shared_ptr<void>();
            // A controller's clip files are assets of their own, shared with other controllers.
            engine::Assets* store = &assets;
            auto clips = [store](const std::string& kind, const std::string& clipPath, std::string& err) {
                return store->Asset(kind, clipPath, err);
            };
            return std::shared_ptr<void>(engine::LoadController(text, path, error, clips));
        });
    AssetLoaders::Register(Custom::Scripts::Animations::kCameraShakeAssetKind, LoadShake);
}
