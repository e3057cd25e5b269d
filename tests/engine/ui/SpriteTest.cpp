/*
 * Checks how a sprite field is read from JSON: a string loads through the context, null clears the
 * field, and a wrong type or a missing file is reported as an error. The context here loads real
 * files and records asset kinds and messages. One context and one sprite pass through all the
 * steps, so the error counts add up in order.
 */
#include "engine/ui/Sprite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <stb_image_write.h>

namespace engine {
namespace {

// Loads sprites from files the way the scene loader does, and records the errors it is told.
class SpriteLoadingContext : public ReadContext {
public:
    void Error(const std::string& message) override { errors.push_back(message); }
    void Push(const std::string&) override {}
    void Pop() override {}
    void ReadRef(RefBase&, const Json&, const RefTarget&) override {}
    std::shared_ptr<void> LoadAsset(const std::string& kind, const std::string& path) override {
        kinds.push_back(kind);
        // A load failure becomes a recorded message and a null asset, so the exception does not
        // escape into the field reader.
        try {
            return Sprite::Load(path);
        } catch (const std::runtime_error& e) {
            errors.push_back(e.what());
            return nullptr;
        }
    }
    std::vector<std::string> errors;
    std::vector<std::string> kinds;
};

TEST(SpriteTest, SpriteFieldsLoadAPathThroughTheLoaderOrClearOnNull) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "sprite-field-test.png";
    // One opaque white and one transparent pixel side by side, so a row is 8 bytes and swapping
    // width and height would show.
    const std::uint8_t pixels[2 * 4] = {255, 255, 255, 255, 0, 0, 0, 0};
    ASSERT_TRUE(stbi_write_png(file.c_str(), 2, 1, 4, pixels, 8));

    SpriteLoadingContext ctx;
    std::shared_ptr<Sprite> sprite;
    ValueTraits<std::shared_ptr<Sprite>>::Read(sprite, Json(file.string()), ctx);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->Size(), glm::ivec2(2, 1));
    EXPECT_EQ(sprite->Path(), file.string());
    EXPECT_EQ(ctx.kinds, std::vector<std::string>{"sprite"});

    ValueTraits<std::shared_ptr<Sprite>>::Read(sprite, Json(nullptr), ctx);
    EXPECT_FALSE(sprite) << "null means no sprite";
    EXPECT_TRUE(ctx.errors.empty());

    ValueTraits<std::shared_ptr<Sprite>>::Read(sprite, Json(42), ctx);
    EXPECT_EQ(ctx.errors.size(), 1u) << "a number is not a sprite";
    ValueTraits<std::shared_ptr<Sprite>>::Read(sprite, Json("/nonexistent/coin.png"), ctx);
    // Exactly one more error means the reader adds none of its own after the loader has reported.
    // The assertion is fatal because the next line indexes the second entry.
    ASSERT_EQ(ctx.errors.size(), 2u);
    EXPECT_NE(ctx.errors[1].find("/nonexistent/coin.png"), std::string::npos) << ctx.errors[1];
    EXPECT_FALSE(sprite);
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace engine
