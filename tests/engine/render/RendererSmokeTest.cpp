#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <stdexcept>

#include <epoxy/gl.h>
#include <glm/ext/matrix_transform.hpp>

#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"
#include "engine/render/SampleScene.h"

namespace {

// One hidden window for the whole suite: creating GL contexts is slow on a software rasteriser.
class RendererSmokeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        try {
            engine::WindowConfig config;
            config.hidden = true;
            window = std::make_unique<engine::Window>(config);
            renderer = std::make_unique<engine::Renderer>();
        } catch (const std::exception& e) {
            skipReason = e.what();
            renderer.reset();
            window.reset();
        }
    }
    static void TearDownTestSuite() {
        renderer.reset();
        window.reset();
    }
    void SetUp() override {
        if (!renderer) {
            GTEST_SKIP() << "no GL context: " << skipReason;
        }
    }

    static engine::Image RenderScene(engine::DrawList& list) {
        renderer->Render(list, {540, 960});
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return renderer->ReadImage();
    }

    static inline std::unique_ptr<engine::Window> window;
    static inline std::unique_ptr<engine::Renderer> renderer;
    static inline std::string skipReason;
};

int Brightness(glm::u8vec4 c) {
    return c.r + c.g + c.b;
}

TEST_F(RendererSmokeTest, SampleSceneDrawsSkyGroundObjectsAndShadows) {
    engine::SampleScene scene(40);
    for (int i = 0; i < 30; ++i)
        scene.Step(1.0f / 30.0f);
    engine::DrawList list;
    scene.Fill(list, {540.0f, 960.0f});
    const engine::Image image = RenderScene(list);
    ASSERT_EQ(image.width, 540);
    ASSERT_EQ(image.height, 960);
    if (const char* shot = std::getenv("SCOOTER_RENDER_SHOT")) {
        EXPECT_TRUE(image.WritePng(shot));
    }

    // The top rows are sky: bluish, bright, no objects.
    const glm::u8vec4 sky = image.At(270, 5);
    EXPECT_GT(sky.b, sky.r);
    EXPECT_GT(Brightness(sky), 400);

    // Not a flat picture: count distinct colours over a coarse grid.
    std::set<std::uint32_t> colours;
    for (int y = 0; y < image.height; y += 8) {
        for (int x = 0; x < image.width; x += 8) {
            const glm::u8vec4 c = image.At(x, y);
            colours.insert((c.r >> 3) << 10 | (c.g >> 3) << 5 | (c.b >> 3));
        }
    }
    EXPECT_GT(colours.size(), 50u);
    EXPECT_GT(renderer->Stats().instances, 40);
    EXPECT_GT(renderer->Stats().shadowCasters, 40);
    EXPECT_GT(renderer->Stats().particles, 0);
    // Instancing: a handful of draws for dozens of objects.
    EXPECT_LT(renderer->Stats().drawCalls, 20);
}

TEST_F(RendererSmokeTest, ShadowDarkensTheGroundUnderABox) {
    // A white floor seen from straight above with the sun straight overhead: the floor under a raised box
    // is in shadow, the floor beside it is lit.
    engine::DrawList list;
    list.camera.position = {0.0f, 20.0f, 0.0f};
    list.camera.rotation = glm::quat(glm::radians(glm::vec3(90.0f, 0.0f, 0.0f)));
    list.camera.fieldOfView = 40.0f;
    list.camera.screenSize = {540.0f, 960.0f};
    list.environment.fog = false;
    list.light.direction = {0.0f, -1.0f, 0.0f};
    list.light.shadowStrength = 1.0f;
    engine::Material floor;
    list.Submit(engine::MeshKind::Plane, floor, glm::scale(glm::mat4(1.0f), glm::vec3(4.0f)));
    engine::Material box;
    box.color = {1.0f, 0.3f, 0.3f, 1.0f};
    list.Submit(engine::MeshKind::Box, box,
                glm::scale(glm::translate(glm::mat4(1.0f), {0.0f, 3.0f, 4.0f}), glm::vec3(2.0f, 0.2f, 2.0f)));
    const engine::Image image = RenderScene(list);
    // The box is seen from above too, so look at the floor beside it and read the shadow from the light.
    list.Clear();
    list.Submit(engine::MeshKind::Plane, floor, glm::scale(glm::mat4(1.0f), glm::vec3(4.0f)));
    list.Submit(engine::MeshKind::Box, box,
                glm::scale(glm::translate(glm::mat4(1.0f), {0.0f, 3.0f, 4.0f}), glm::vec3(2.0f, 0.2f, 2.0f)),
                /*castShadows=*/true);
    list.light.direction = glm::normalize(glm::vec3(0.0f, -1.0f, 1.0f));
    const engine::Image slanted = RenderScene(list);
    // With the sun slanted toward +Z the shadow falls 3 units further along +Z, at (0, 0, 7).
    const glm::vec3 shadowAt = list.camera.WorldToScreen({0.0f, 0.0f, 7.0f});
    const glm::vec3 litAt = list.camera.WorldToScreen({4.0f, 0.0f, 7.0f});
    const int shadowed = Brightness(slanted.At(static_cast<int>(shadowAt.x), static_cast<int>(shadowAt.y)));
    const int lit = Brightness(slanted.At(static_cast<int>(litAt.x), static_cast<int>(litAt.y)));
    EXPECT_LT(shadowed + 120, lit);
    // And straight under the box, with the overhead sun, the box's red covers the centre.
    const glm::vec3 boxAt = list.camera.WorldToScreen({0.0f, 3.1f, 4.0f});
    const glm::u8vec4 top = image.At(static_cast<int>(boxAt.x), static_cast<int>(boxAt.y));
    EXPECT_GT(top.r, top.g + 60);
}

TEST_F(RendererSmokeTest, TransparentAndUnlitAndEmptyFrames) {
    engine::DrawList list;
    list.camera.screenSize = {540.0f, 960.0f};
    list.environment.fog = false;
    // An empty list still draws the sky.
    const engine::Image empty = RenderScene(list);
    EXPECT_GT(Brightness(empty.At(270, 480)), 300);

    // An unlit full-alpha green quad in front of the camera shows exactly its colour.
    engine::Material unlit;
    unlit.unlit = true;
    unlit.color = {0.0f, 1.0f, 0.0f, 1.0f};
    const glm::mat4 facing = glm::rotate(glm::translate(glm::mat4(1.0f), {0.0f, 0.0f, 5.0f}),
                                         glm::radians(-90.0f), glm::vec3(1.0f, 0.0f, 0.0f));
    list.Submit(engine::MeshKind::Plane, unlit, facing, false);
    glm::u8vec4 c = RenderScene(list).At(270, 480);
    EXPECT_EQ(c.g, 255);
    EXPECT_EQ(c.r, 0);

    // Half-transparent red in front of it mixes the two.
    engine::Material glass;
    glass.unlit = true;
    glass.color = {1.0f, 0.0f, 0.0f, 0.5f};
    list.Submit(engine::MeshKind::Plane, glass,
                glm::rotate(glm::translate(glm::mat4(1.0f), {0.0f, 0.0f, 3.0f}), glm::radians(-90.0f),
                            glm::vec3(1.0f, 0.0f, 0.0f)),
                false);
    c = RenderScene(list).At(270, 480);
    EXPECT_NEAR(c.r, 128, 3);
    EXPECT_NEAR(c.g, 128, 3);
}

TEST_F(RendererSmokeTest, ImageFollowsTheRequestedSizeAndPresents) {
    engine::SampleScene scene(5);
    engine::DrawList list;
    scene.Fill(list, {270.0f, 480.0f});
    renderer->Render(list, {270, 480});
    EXPECT_EQ(renderer->ImageSize(), glm::ivec2(270, 480));
    const engine::Image image = renderer->ReadImage();
    EXPECT_EQ(image.width, 270);
    const auto path = std::filesystem::temp_directory_path() / "render_smoke.png";
    EXPECT_TRUE(renderer->SaveScreenshot(path.string()));
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
    std::filesystem::remove(path);
    renderer->Present(window->GameViewport(), window->DrawableSize());
    window->SwapBuffers();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
