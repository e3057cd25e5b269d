#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <stdexcept>

#include <glm/ext/matrix_transform.hpp>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/GL.h"
#include "tests/helpers/FreshContext.h"
#include "tests/samples/SampleScene.h"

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

    static engine::PixelImage RenderScene(engine::DrawList& list) {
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
    samples::SampleScene scene(40);
    for (int i = 0; i < 30; ++i)
        scene.Step(1.0f / 30.0f);
    engine::DrawList list;
    scene.Fill(list, {540.0f, 960.0f});
    const engine::PixelImage image = RenderScene(list);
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

// A white floor 40 units across, seen from straight above with the sun straight overhead and no fog.
engine::DrawList FloorUnderOverheadSun() {
    engine::DrawList list;
    list.camera.position = {0.0f, 20.0f, 0.0f};
    list.camera.rotation = glm::quat(glm::radians(glm::vec3(90.0f, 0.0f, 0.0f)));
    list.camera.fieldOfView = 40.0f;
    list.camera.screenSize = {540.0f, 960.0f};
    list.environment.fog = false;
    list.light.direction = {0.0f, -1.0f, 0.0f};
    list.light.shadowStrength = 1.0f;
    list.Submit(engine::MeshKind::Plane, engine::Material{}, glm::scale(glm::mat4(1.0f), glm::vec3(4.0f)));
    return list;
}

TEST_F(RendererSmokeTest, ShadowDarkensTheGroundUnderABox) {
    // A white floor seen from straight above with the sun straight overhead: the floor under a raised box
    // is in shadow, the floor beside it is lit.
    engine::DrawList list = FloorUnderOverheadSun();
    engine::Material floor;
    engine::Material box;
    box.color = {1.0f, 0.3f, 0.3f, 1.0f};
    list.Submit(engine::MeshKind::Box, box,
                glm::scale(glm::translate(glm::mat4(1.0f), {0.0f, 3.0f, 4.0f}), glm::vec3(2.0f, 0.2f, 2.0f)));
    const engine::PixelImage image = RenderScene(list);
    // The box is seen from above too, so look at the floor beside it and read the shadow from the light.
    list.Clear();
    list.Submit(engine::MeshKind::Plane, floor, glm::scale(glm::mat4(1.0f), glm::vec3(4.0f)));
    list.Submit(engine::MeshKind::Box, box,
                glm::scale(glm::translate(glm::mat4(1.0f), {0.0f, 3.0f, 4.0f}), glm::vec3(2.0f, 0.2f, 2.0f)),
                /*castShadows=*/true);
    list.light.direction = glm::normalize(glm::vec3(0.0f, -1.0f, 1.0f));
    const engine::PixelImage slanted = RenderScene(list);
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

// The shadow map holds only what a view can sample, so it grows when a view needs more of it: a renderer that
// drew a tall image first still shadows the sides of a wide one, and then the tall one again.
TEST_F(RendererSmokeTest, ShadowsStayRightWhenTheImageTurnsFromTallToWide) {
    engine::Renderer fresh;
    engine::DrawList list = FloorUnderOverheadSun();
    list.light.direction = glm::normalize(glm::vec3(0.0f, -1.0f, 1.0f));
    list.light.shadowDistance = 25.0f;
    engine::Material box;
    box.color = {1.0f, 0.3f, 0.3f, 1.0f};
    // The first two are in the tall image, the first and the last two in the wide one.
    const glm::vec2 boxes[] = {{0.0f, 0.0f}, {0.0f, -8.0f}, {-9.0f, -3.0f}, {9.0f, -3.0f}};
    for (const glm::vec2 b : boxes) {
        list.Submit(
            engine::MeshKind::Box, box,
            glm::scale(glm::translate(glm::mat4(1.0f), {b.x, 3.0f, b.y}), glm::vec3(2.0f, 0.2f, 2.0f)),
            /*castShadows=*/true);
    }
    // Each box's shadow falls 3 units along +Z of it; the floor 2.5 units to its side is lit.
    const auto expectShadows = [&](glm::ivec2 size, std::initializer_list<int> which) {
        list.camera.screenSize = glm::vec2(size);
        fresh.Render(list, size);
        const engine::PixelImage image = fresh.ReadImage();
        for (const int i : which) {
            const glm::vec2 b = boxes[i];
            const glm::vec3 shadowAt = list.camera.WorldToScreen({b.x, 0.0f, b.y + 3.0f});
            const glm::vec3 litAt = list.camera.WorldToScreen({b.x + 2.5f, 0.0f, b.y + 3.0f});
            const int shadowed =
                Brightness(image.At(static_cast<int>(shadowAt.x), static_cast<int>(shadowAt.y)));
            const int lit = Brightness(image.At(static_cast<int>(litAt.x), static_cast<int>(litAt.y)));
            EXPECT_LT(shadowed + 120, lit)
                << "box " << i << " in the " << size.x << "x" << size.y << " image";
        }
    };
    expectShadows({540, 960}, {0, 1});
    expectShadows({960, 540}, {0, 2, 3});
    expectShadows({540, 960}, {0, 1});
}

// The shadow pass skips the back faces of closed shapes only: an open one turned away from the sun still
// throws its shadow (and, seen from its back, is not drawn itself, so the floor under it shows).
TEST_F(RendererSmokeTest, OpenSurfaceTurnedAwayFromTheSunStillCastsAShadow) {
    engine::DrawList list = FloorUnderOverheadSun();
    engine::Material sheet;
    sheet.color = {1.0f, 0.2f, 0.2f, 1.0f};
    const glm::mat4 facingDown = glm::rotate(glm::translate(glm::mat4(1.0f), {0.0f, 3.0f, 4.0f}),
                                             glm::radians(180.0f), glm::vec3(1.0f, 0.0f, 0.0f));
    list.Submit(engine::MeshKind::Plane, sheet, glm::scale(facingDown, glm::vec3(0.2f)));
    const engine::PixelImage image = RenderScene(list);
    const glm::vec3 underAt = list.camera.WorldToScreen({0.0f, 0.0f, 4.0f});
    const glm::vec3 besideAt = list.camera.WorldToScreen({0.0f, 0.0f, -4.0f});
    const glm::u8vec4 under = image.At(static_cast<int>(underAt.x), static_cast<int>(underAt.y));
    const glm::u8vec4 beside = image.At(static_cast<int>(besideAt.x), static_cast<int>(besideAt.y));
    EXPECT_LT(under.r, under.g + 20) << "the sheet's back should not be drawn";
    EXPECT_LT(Brightness(under) + 120, Brightness(beside));
}

// Shadows end at the shadow distance, under a caster that runs on far past it: where the floor is still in
// the map (just short of the distance, where the shadow has faded out) and where it lies outside the map
// altogether (far on), it is as bright as the floor beside the shadow.
TEST_F(RendererSmokeTest, ShadowsFadeOutPastTheShadowDistance) {
    engine::DrawList list;
    list.camera.position = {0.0f, 4.0f, -6.0f};
    list.camera.rotation = glm::quat(glm::radians(glm::vec3(15.0f, 0.0f, 0.0f)));
    list.camera.fieldOfView = 60.0f;
    list.camera.screenSize = {540.0f, 960.0f};
    list.environment.fog = false;
    list.light.direction = glm::normalize(glm::vec3(1.0f, -1.0f, 0.0f));
    list.light.shadowStrength = 1.0f;
    list.light.shadowDistance = 15.0f;
    engine::Material floor;
    list.Submit(
        engine::MeshKind::Plane, floor,
        glm::scale(glm::translate(glm::mat4(1.0f), {0.0f, 0.0f, 40.0f}), glm::vec3(10.0f, 1.0f, 10.0f)));
    // A bar 3 units up and 3 to the left: with the sun slanted toward +X its shadow runs along x = 0.
    engine::Material bar;
    bar.color = {1.0f, 0.3f, 0.3f, 1.0f};
    list.Submit(
        engine::MeshKind::Box, bar,
        glm::scale(glm::translate(glm::mat4(1.0f), {-3.0f, 3.0f, 90.0f}), glm::vec3(1.0f, 0.2f, 200.0f)));
    const engine::PixelImage image = RenderScene(list);
    auto brightnessAt = [&](glm::vec3 world) {
        const glm::vec3 p = list.camera.WorldToScreen(world);
        return Brightness(image.At(static_cast<int>(p.x), static_cast<int>(p.y)));
    };
    struct Case {
        float z;  // along the floor; view depths about 10.7, 14.9 and 45.4
        bool shadowed;
    };
    for (const Case c : {Case{4.0f, true}, Case{8.35f, false}, Case{40.0f, false}}) {
        const int line = brightnessAt({0.0f, 0.0f, c.z});
        const int beside = brightnessAt({2.5f, 0.0f, c.z});
        if (c.shadowed) {
            EXPECT_LT(line + 60, beside) << "z " << c.z;
        } else {
            EXPECT_NEAR(line, beside, 12) << "z " << c.z;
        }
    }
}

// A shape no shadow can reach is drawn without looking the shadow map up: one that lies wholly past the
// shadow distance, or that takes no shadow. One that reaches back into the shadowed range keeps the lookups
// (its near end can be in shadow), and without shadows nothing looks them up.
TEST_F(RendererSmokeTest, ShapesNoShadowReachesSkipTheShadowLookups) {
    engine::Material lit;
    engine::Material notReceiving;
    notReceiving.receiveShadows = false;
    engine::Material unlit;
    unlit.unlit = true;
    const auto at = [](float z, float length) {
        return glm::scale(glm::translate(glm::mat4(1.0f), {0.0f, 0.0f, z}), glm::vec3(1.0f, 1.0f, length));
    };
    struct Case {
        const char* what;
        engine::Material material;
        glm::mat4 world;
        bool shadows;
        int unshadowed;
    };
    const Case cases[] = {
        {"near, lit", lit, at(10.0f, 1.0f), true, 0},
        {"wholly past the shadow distance", lit, at(40.0f, 1.0f), true, 1},
        {"from near to past the distance", lit, at(40.0f, 70.0f), true, 0},
        {"near, takes no shadow", notReceiving, at(10.0f, 1.0f), true, 1},
        {"near, unlit", unlit, at(10.0f, 1.0f), true, 1},
        {"near, shadows off", lit, at(10.0f, 1.0f), false, 1},
    };
    for (const Case& c : cases) {
        engine::DrawList list;
        list.camera.screenSize = {540.0f, 960.0f};
        list.camera.farPlane = 200.0f;
        list.light.shadowDistance = 20.0f;
        list.light.shadows = c.shadows;
        list.Submit(engine::MeshKind::Box, c.material, c.world);
        RenderScene(list);
        EXPECT_EQ(renderer->Stats().instances, 1) << c.what;
        EXPECT_EQ(renderer->Stats().unshadowed, c.unshadowed) << c.what;
    }
}

TEST_F(RendererSmokeTest, RoundShapesSeenSmallOrThinAreDrawnWithFewerTriangles) {
    using engine::MeshKind;
    // At 540x960 and 60 degrees a world unit at distance d spans about 831 / d pixels, and the round parts
    // of the built-in shapes have a radius of half a unit. Levels 0 to 4 have 16, 12, 10, 6 and 4 sides.
    struct Case {
        const char* what;
        MeshKind kind;
        glm::vec3 scale;
        float distance;
        int level;
    };
    const Case cases[] = {
        {"a ball of 83 px radius", MeshKind::Sphere, glm::vec3(1.0f), 5.0f, 0},
        {"a ball of 20 px radius", MeshKind::Sphere, glm::vec3(1.0f), 21.0f, 1},
        {"a ball of 14 px radius", MeshKind::Sphere, glm::vec3(1.0f), 30.0f, 2},
        {"a ball of 6 px radius", MeshKind::Sphere, glm::vec3(1.0f), 70.0f, 3},
        {"a ball of 3 px radius", MeshKind::Sphere, glm::vec3(1.0f), 150.0f, 4},
        // Eight metres tall and 370 px high on screen, but only 8 px thick: its sides are what would show.
        {"a thin post", MeshKind::Cylinder, {0.1f, 4.0f, 0.1f}, 10.0f, 4},
        {"a thick post", MeshKind::Cylinder, {1.0f, 4.0f, 1.0f}, 10.0f, 0},
        {"a capsule of 10 px radius", MeshKind::Capsule, glm::vec3(0.5f), 20.0f, 2},
        {"a stretched capsule", MeshKind::Capsule, {0.5f, 3.0f, 0.5f}, 20.0f, 0},
        {"a cone up close", MeshKind::Cone, glm::vec3(1.0f), 5.0f, 0},
    };
    engine::DrawList list;
    list.camera.screenSize = {540.0f, 960.0f};
    list.camera.farPlane = 300.0f;
    list.environment.fog = false;
    list.light.shadows = false;
    engine::Material red;
    red.color = {1.0f, 0.1f, 0.1f, 1.0f};
    for (const Case& c : cases) {
        list.Clear();
        list.Submit(c.kind, red,
                    glm::scale(glm::translate(glm::mat4(1.0f), {0.0f, 0.0f, c.distance}), c.scale));
        const engine::PixelImage image = RenderScene(list);
        EXPECT_EQ(renderer->Stats().triangles,
                  static_cast<long>(engine::MeshData::BuiltInDetail(c.kind, c.level)->TriangleCount()))
            << c.what << " should be drawn at detail level " << c.level;
        // However coarse, the shape is still there, red in the middle of the picture.
        const glm::u8vec4 centre = image.At(270, 480);
        EXPECT_GT(centre.r, centre.g + 100) << c.what;
    }
}

TEST_F(RendererSmokeTest, TransparentAndUnlitAndEmptyFrames) {
    engine::DrawList list;
    list.camera.screenSize = {540.0f, 960.0f};
    list.environment.fog = false;
    // An empty list still draws the sky.
    const engine::PixelImage empty = RenderScene(list);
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
    samples::SampleScene scene(5);
    engine::DrawList list;
    scene.Fill(list, {270.0f, 480.0f});
    renderer->Render(list, {270, 480});
    EXPECT_EQ(renderer->ImageSize(), glm::ivec2(270, 480));
    const engine::PixelImage image = renderer->ReadImage();
    EXPECT_EQ(image.width, 270);
    const auto path = std::filesystem::temp_directory_path() / "render_smoke.png";
    EXPECT_TRUE(renderer->SaveScreenshot(path.string()));
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
    std::filesystem::remove(path);
    renderer->Present(window->GameViewport(), window->DrawableSize());
    window->SwapBuffers();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The sky is shaded only in the rows where it is more than the horizon colour; wherever the camera looks,
// every pixel of an empty scene must still show the gradient for its own view ray.
TEST_F(RendererSmokeTest, SkyGradientIsWholeWhereverTheCameraLooks) {
    struct Case {
        const char* name;
        float pitch;  // degrees, positive looks down
        float roll;
    };
    const Case cases[] = {
        {"level", 0.0f, 0.0f},           {"down at the road", 25.0f, 0.0f},  {"straight down", 90.0f, 0.0f},
        {"up at the sky", -70.0f, 0.0f}, {"tilted by a shake", 8.0f, 20.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::DrawList list;
        list.camera.position = {0.0f, 2.0f, 0.0f};
        list.camera.rotation = glm::quat(glm::radians(glm::vec3(c.pitch, 0.0f, c.roll)));
        list.camera.screenSize = {540.0f, 960.0f};
        const engine::PixelImage image = RenderScene(list);
        const glm::vec3 top = list.environment.skyTop;
        const glm::vec3 bottom = list.environment.skyBottom;
        int wrong = 0;
        for (int y = 2; y < image.height; y += 37) {
            for (int x = 2; x < image.width; x += 41) {
                glm::vec3 origin;
                glm::vec3 direction;
                list.camera.ScreenRay({x + 0.5f, y + 0.5f}, origin, direction);
                const float t = glm::smoothstep(-0.02f, 0.65f, direction.y);
                const glm::vec3 expected = glm::mix(bottom, top, t) * 255.0f;
                const glm::vec3 got(image.At(x, y));
                if (glm::any(glm::greaterThan(glm::abs(got - expected), glm::vec3(3.0f)))) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

// A window the game image fills is drawn into in place: the same picture, and presenting leaves it alone.
TEST_F(RendererSmokeTest, FrameDrawnIntoTheWindowMatchesTheImageAndSurvivesPresent) {
    samples::SampleScene scene(40);
    scene.Step(0.5f);
    engine::DrawList list;
    scene.Fill(list, {540.0f, 960.0f});
    const engine::PixelImage own = RenderScene(list);
    EXPECT_FALSE(renderer->DrawsIntoWindow());

    ASSERT_TRUE(window->GameFillsWindow());
    renderer->DrawIntoWindow(true);
    const engine::PixelImage inWindow = RenderScene(list);
    const bool tookIt = renderer->DrawsIntoWindow();
    renderer->DrawIntoWindow(false);
    if (!tookIt) GTEST_SKIP() << "this window has no depth buffer to draw the scene into";
    ASSERT_EQ(inWindow.width, own.width);
    ASSERT_EQ(inWindow.height, own.height);
    // The window's buffer has its own pixel format, so a channel may round the other way; alpha it lacks.
    int differing = 0;
    for (int y = 0; y < own.height; y += 3)
        for (int x = 0; x < own.width; x += 3)
            if (glm::any(glm::greaterThan(glm::abs(glm::ivec3(own.At(x, y)) - glm::ivec3(inWindow.At(x, y))),
                                          glm::ivec3(1))))
                ++differing;
    EXPECT_EQ(differing, 0);

    // Present must not black out a frame that is already in place.
    renderer->DrawIntoWindow(true);
    renderer->Render(list, {540, 960});
    renderer->Present(window->GameViewport(), window->DrawableSize());
    EXPECT_EQ(renderer->ReadImage().At(270, 700), own.At(270, 700));
    EXPECT_EQ(renderer->ReadImage().At(270, 40), own.At(270, 40));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // And the next frame asked to have its own image gets it again.
    renderer->DrawIntoWindow(false);
    renderer->Render(list, {540, 960});
    EXPECT_FALSE(renderer->DrawsIntoWindow());
    EXPECT_EQ(renderer->ReadImage().At(270, 700), own.At(270, 700));
}

// The game shows a frame late, from this hook in the next frame: it must run once a frame, before anything of
// the new frame is drawn where the last one is, so what is shown is the last frame whole.
TEST_F(RendererSmokeTest, BeforeWindowDrawSeesTheLastFrameWhole) {
    engine::DrawList list = FloorUnderOverheadSun();
    std::vector<glm::u8vec4> seen;
    renderer->SetBeforeWindowDraw([&seen] { seen.push_back(renderer->ReadImage().At(270, 480)); });
    renderer->DrawIntoWindow(window->GameFillsWindow());
    const auto frame = [&](glm::vec4 floorColor) {
        list.Clear();
        engine::Material floor;
        floor.color = floorColor;
        floor.unlit = true;
        list.Submit(engine::MeshKind::Plane, floor, glm::scale(glm::mat4(1.0f), glm::vec3(4.0f)));
        return RenderScene(list).At(270, 480);
    };
    const glm::u8vec4 red = frame({1.0f, 0.0f, 0.0f, 1.0f});
    seen.clear();
    const glm::u8vec4 blue = frame({0.0f, 0.0f, 1.0f, 1.0f});
    renderer->SetBeforeWindowDraw(nullptr);
    renderer->DrawIntoWindow(false);
    EXPECT_GT(red.r, 200);
    EXPECT_GT(blue.b, 200);
    ASSERT_EQ(seen.size(), 1u) << "once a frame";
    EXPECT_EQ(seen[0], red) << "the hook ran after the new frame had started drawing";
}

// A scene drawn at a lower scale is stretched over the whole image, in its own image or in the window: the
// image keeps its size, the picture stays close to the full one, the last frame is still shown whole once,
// and full scale afterwards gives back exactly the full picture.
TEST_F(RendererSmokeTest, SceneDrawnSmallerIsStretchedOverTheWholeImage) {
    samples::SampleScene scene(40);
    scene.Step(0.5f);
    engine::DrawList list;
    scene.Fill(list, {540.0f, 960.0f});
    const engine::PixelImage full = RenderScene(list);
    struct Case {
        const char* name;
        float scale;
        bool intoWindow;
        glm::ivec2 sceneSize;
    };
    const Case cases[] = {
        {"three quarters, own image", 0.75f, false, {405, 720}},
        {"half, own image", 0.5f, false, {270, 480}},
        {"half, into the window", 0.5f, true, {270, 480}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int hooks = 0;
        renderer->SetBeforeWindowDraw([&hooks] { ++hooks; });
        renderer->DrawIntoWindow(c.intoWindow && window->GameFillsWindow());
        renderer->SetSceneScale(c.scale);
        renderer->Render(list, {540, 960});
        // Left bound for world-space UI: the scene's own size, with the scene's depth to be hidden by.
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(glm::ivec2(viewport[2], viewport[3]), c.sceneSize);
        GLint depthKind = GL_NONE;
        glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                              GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &depthKind);
        EXPECT_NE(depthKind, GL_NONE);
        EXPECT_EQ(hooks, 0) << "the last frame stays shown until the stretch";
        const engine::PixelImage small = renderer->ReadImage();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        renderer->SetSceneScale(1.0f);
        renderer->SetBeforeWindowDraw(nullptr);
        EXPECT_EQ(renderer->SceneSize(), c.sceneSize);
        EXPECT_EQ(renderer->SceneScale(), c.scale);
        EXPECT_EQ(hooks, 1) << "once a frame";
        ASSERT_EQ(small.width, full.width);
        ASSERT_EQ(small.height, full.height);
        // Close everywhere: edges move by a fraction of a pixel and soften, nothing is shifted or missing.
        long total = 0;
        int far = 0;
        int samples = 0;
        for (int y = 1; y < full.height; y += 3) {
            for (int x = 1; x < full.width; x += 3) {
                const glm::ivec3 d = glm::abs(glm::ivec3(full.At(x, y)) - glm::ivec3(small.At(x, y)));
                total += d.r + d.g + d.b;
                if (d.r + d.g + d.b > 90) ++far;
                ++samples;
            }
        }
        EXPECT_LT(static_cast<double>(total) / (3.0 * samples), 4.0);
        EXPECT_LT(far, samples / 50);

        const engine::PixelImage again = RenderScene(list);
        renderer->DrawIntoWindow(false);
        EXPECT_EQ(renderer->SceneSize(), glm::ivec2(540, 960));
        int differing = 0;
        for (int y = 0; y < full.height; y += 3)
            for (int x = 0; x < full.width; x += 3)
                if (glm::any(glm::greaterThan(
                        glm::abs(glm::ivec3(full.At(x, y)) - glm::ivec3(again.At(x, y))), glm::ivec3(1))))
                    ++differing;
        EXPECT_EQ(differing, 0);
    }
}

TEST_F(RendererSmokeTest, ComponentSceneDrawsThroughTheRenderSystem) {
    using namespace engine;
    RegisterRenderComponents();
    test::FreshContext fresh;
    Camera::SetScreenSize({540.0f, 960.0f});
    Scene scene;
    auto& system = scene.AddSystem<RenderSystem>(scene, renderer.get());
    system.SetImageSize({540, 960});

    SceneObject& cam = scene.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.GetNode().SetPosition({0.0f, 6.5f, -7.0f});
    cam.GetNode().SetEulerAngles({30.0f, 0.0f, 0.0f});
    cam.AddComponent<Camera>();
    SceneObject& sun = scene.CreateObject("Sun");
    sun.GetNode().SetEulerAngles({55.0f, -30.0f, 0.0f});
    sun.AddComponent<Light>();
    auto& look = scene.CreateObject("Look").AddComponent<RenderSettings>();
    look._fogStart = 25.0f;
    look._fogEnd = 90.0f;

    auto add = [&scene](MeshKind kind, Vec3 position, Vec3 scale, Color color, float yaw = 0.0f) {
        SceneObject& o = scene.CreateObject("Shape");
        o.GetNode().SetLocalPose(position, EulerToQuat({0.0f, yaw, 0.0f}), scale);
        auto& mesh = o.AddComponent<MeshRenderer>();
        mesh.SetMesh(kind);
        mesh.SetColor(color);
        return &mesh;
    };
    add(MeshKind::Plane, {0.0f, 0.0f, 40.0f}, {6.0f, 1.0f, 12.0f}, {0.55f, 0.82f, 0.45f, 1.0f});
    add(MeshKind::Box, {0.0f, 0.05f, 40.0f}, {5.0f, 0.1f, 120.0f}, {0.95f, 0.92f, 0.88f, 1.0f});
    const Color palette[] = {{1.0f, 0.42f, 0.38f, 1.0f},  {1.0f, 0.8f, 0.25f, 1.0f},
                             {0.2f, 0.78f, 0.72f, 1.0f},  {0.32f, 0.56f, 0.98f, 1.0f},
                             {0.66f, 0.46f, 0.96f, 1.0f}, {1.0f, 0.55f, 0.8f, 1.0f}};
    for (int i = 0; i < 36; ++i) {
        const float x = -3.0f + 1.5f * static_cast<float>(i % 5);
        const float z = 3.0f + 3.0f * static_cast<float>(i / 5);
        const Color c = palette[i % 6];
        if (i % 3 == 0) {
            add(MeshKind::Capsule, {x, 1.0f, z}, {0.55f, 0.9f, 0.55f}, c);
        } else {
            add(MeshKind::Box, {x, 0.5f, z}, {0.9f, 0.8f, 0.9f}, c, 15.0f * static_cast<float>(i));
        }
    }
    add(MeshKind::Ramp, {0.0f, 0.6f, 26.0f}, {3.0f, 1.0f, 3.0f}, {1.0f, 0.6f, 0.15f, 1.0f});

    SceneObject& fx = scene.CreateObject("Sparks");
    fx.SetActive(false);
    fx.GetNode().SetPosition({1.5f, 0.2f, 6.0f});
    fx.GetNode().SetEulerAngles({-90.0f, 0.0f, 0.0f});
    ParticleSettings sparks;
    sparks.emissionRate = 80.0f;
    sparks.coneAngle = 20.0f;
    sparks.radius = 0.2f;
    sparks.startSpeed = {4.0f, 6.0f};
    sparks.startLifetime = {1.0f, 1.4f};
    sparks.startSize = {0.2f, 0.35f};
    sparks.startColorMin = {1.0f, 0.9f, 0.3f, 1.0f};
    sparks.startColorMax = {1.0f, 0.5f, 0.2f, 1.0f};
    sparks.gravityModifier = 0.8f;
    sparks.endAlpha = 0.0f;
    sparks.space = ParticleSpace::World;
    auto& emitter = fx.AddComponent<ParticleEmitter>();
    emitter.Configure(sparks);
    fx.SetActive(true);

    for (int frame = 0; frame < 45; ++frame)
        scene.Frame(1.0f / 30.0f, /*draw=*/frame == 44);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_GT(emitter.ParticleCount(), 50u);
    EXPECT_EQ(renderer->Stats().particles, static_cast<int>(emitter.ParticleCount()));
    EXPECT_GE(renderer->Stats().instances, 30);
    const PixelImage image = renderer->ReadImage();
    if (const char* shot = std::getenv("SCOOTER_SCENE_SHOT")) {
        EXPECT_TRUE(image.WritePng(shot));
    }
    // The nearest capsule (x -3, z 3, seen left of centre) shows its red, lit from the sun's side or not.
    const Vec3 capsule = Camera::Main(scene)->WorldToScreenPoint({-3.0f, 1.0f, 3.0f});
    const glm::u8vec4 c = image.At(static_cast<int>(capsule.x), static_cast<int>(capsule.y));
    EXPECT_GT(c.r, c.b + 40);
    EXPECT_GT(Brightness(image.At(270, 4)), 400);  // sky at the top
}

}  // namespace
