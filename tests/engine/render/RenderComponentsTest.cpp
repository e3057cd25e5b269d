/*
 * Builds a small scene in code and checks what the render components hand over to drawing, without
 * opening a window. The fixture fills a scene with a camera, a light, settings, boxes and an
 * emitter. Tests then change components, advance time with scene.Frame where it matters, and call
 * RenderSystem::Collect to copy the live state into a DrawList they can inspect. Other tests look
 * at the reflection side: fields and methods found by name, read from JSON and copied between
 * components. Expected values such as fog start 12 and emission rate 20 come from SetUp, so
 * changing them there changes the results further down.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/Node.h"
#include "engine/core/Reflect.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/data/ValueReader.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraShaker.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "tests/helpers/FreshContext.h"

using namespace engine;

namespace {

// A small level built in code: camera, light, settings, a row of boxes and an emitter; no GL.
class RenderComponents : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterRenderComponents();
        Camera::SetScreenSize({540.0f, 960.0f});
        // The system gets a null renderer, so nothing is drawn; the tests call Collect themselves
        // and read the list it fills.
        system = &scene.AddSystem<RenderSystem>(scene, nullptr);

        SceneObject& cam = scene.CreateObject("Main Camera");
        cam.SetTag("MainCamera");
        cam.GetNode().SetPosition({0.0f, 5.0f, -10.0f});
        camera = &cam.AddComponent<Camera>();
        shaker = &cam.AddComponent<CameraShaker>();

        SceneObject& sun = scene.CreateObject("Sun");
        sun.GetNode().SetEulerAngles({50.0f, 30.0f, 0.0f});
        sun.AddComponent<Light>()._intensity = 0.8f;
        scene.CreateObject("Settings").AddComponent<RenderSettings>()._fogStart = 12.0f;

        for (int i = 0; i < 5; ++i) {
            SceneObject& box = scene.CreateObject("Box");
            box.GetNode().SetPosition({static_cast<float>(i), 0.5f, 0.0f});
            box.AddComponent<MeshRenderer>()._color = {1.0f, 0.2f, 0.2f, 1.0f};
            boxes.push_back(&box);
        }
        // Configured while inactive, as a loader would, so the emitter comes alive with its own settings.
        SceneObject& fx = scene.CreateObject("Sparks");
        fx.SetActive(false);
        emitter = &fx.AddComponent<ParticleEmitter>();
        // A lifetime of exactly 10 seconds outlasts the 2 seconds the longest emitter test
        // simulates, so no particle expires and the counts depend on emission alone.
        ParticleSettings s;
        s.emissionRate = 20.0f;
        s.startLifetime = {10.0f, 10.0f};
        s.playOnAwake = false;
        emitter->Configure(s);
        fx.SetActive(true);
    }

    // Declared before the scene, so it is constructed first and destroyed last, after the scene
    // and its components are gone.
    test::FreshContext fresh;
    Scene scene;
    // These pointers do not own anything: they refer to objects inside the scene and are set in
    // SetUp, which runs anew for each test.
    RenderSystem* system = nullptr;
    Camera* camera = nullptr;
    CameraShaker* shaker = nullptr;
    ParticleEmitter* emitter = nullptr;
    std::vector<SceneObject*> boxes;
};

TEST_F(RenderComponents, NewestLiveSettingsWinAndGiveWayWhenTheyGo) {
    SceneObject& level = scene.CreateObject("Level");
    level.AddComponent<RenderSettings>()._fogStart = 30.0f;
    DrawList list;
    system->Collect(list);
    EXPECT_FLOAT_EQ(list.environment.fogStart, 30.0f);

    // With the newer settings inactive, the fixture's own value of 12 must return. A second, new
    // list makes sure the value is not left over from the first Collect.
    level.SetActive(false);
    DrawList back;
    system->Collect(back);
    EXPECT_FLOAT_EQ(back.environment.fogStart, 12.0f);
}

TEST_F(RenderComponents, CollectTakesLiveRenderersTheMainCameraTheLightAndTheSettings) {
    DrawList list;
    system->Collect(list);
    EXPECT_EQ(list.Items().size(), 5u);
    EXPECT_EQ(list.camera.position, glm::vec3(0.0f, 5.0f, -10.0f));
    EXPECT_FLOAT_EQ(list.light.intensity, 0.8f);
    EXPECT_FLOAT_EQ(list.environment.fogStart, 12.0f);
    // The light shines along its node's forward axis.
    const glm::vec3 forward = scene.Find("Sun")->GetNode().Forward();
    // For unit vectors a dot product of 1 means the same direction; a light pointing backwards
    // would give -1.
    EXPECT_NEAR(glm::dot(list.light.direction, forward), 1.0f, 1e-5f);

    // There are two ways to drop out, an inactive object and a disabled component, and each
    // removes one box: 5 - 2 = 3. The list is not cleared in between, so a Collect that appended
    // would give 8.
    boxes[1]->SetActive(false);
    boxes[2]->GetComponent<MeshRenderer>()->SetEnabled(false);
    system->Collect(list);
    EXPECT_EQ(list.Items().size(), 3u);
    EXPECT_EQ(list.Items()[0].material.color, glm::vec4(1.0f, 0.2f, 0.2f, 1.0f));
}

TEST_F(RenderComponents, MainCameraConvertsBetweenScreenAndWorld) {
    EXPECT_EQ(Camera::Main(scene), camera);
    // Pixel (270, 480) is the centre of the 540x960 screen and the third value is depth. The
    // unrotated camera at (0, 5, -10) looks along +Z, so 10 units ahead is (0, 5, 0).
    const Vec3 ahead = camera->ScreenToWorldPoint({270.0f, 480.0f, 10.0f});
    EXPECT_NEAR(ahead.z, 0.0f, 1e-4f);
    EXPECT_NEAR(ahead.y, 5.0f, 1e-4f);
    const Vec3 back = camera->WorldToScreenPoint(ahead);
    EXPECT_NEAR(back.x, 270.0f, 1e-3f);
    EXPECT_NEAR(back.z, 10.0f, 1e-4f);
    // A wider lens shows a point off-centre nearer the centre.
    const float narrow = camera->WorldToScreenPoint({3.0f, 5.0f, 0.0f}).x;
    // The point is 3 units right and 10 ahead, so at 90 degrees it lands at about 270 + 480 * 3 /
    // 10 = 414. The check needs the default field of view to be narrower than 90 degrees.
    camera->SetFieldOfView(90.0f);
    EXPECT_LT(camera->WorldToScreenPoint({3.0f, 5.0f, 0.0f}).x, narrow);
    // The main camera is found by its tag, so a camera that is still live no longer counts once
    // the tag is gone.
    scene.Find("Main Camera")->SetTag("Untagged");
    EXPECT_EQ(Camera::Main(scene), nullptr);
}

TEST_F(RenderComponents, EmittersRunEveryFrameAndFollowPlayStopAndRate) {
    for (int i = 0; i < 10; ++i)
        scene.Frame(0.05f);
    EXPECT_EQ(emitter->ParticleCount(), 0u);  // not playing on awake
    // Ten frames of 0.05 make half a second, which at 20 particles per second gives 10.
    emitter->Play();
    for (int i = 0; i < 10; ++i)
        scene.Frame(0.05f);
    EXPECT_TRUE(emitter->IsPlaying());
    EXPECT_EQ(emitter->ParticleCount(), 10u);
    // The new rate applies to later emission only: half a second at 60 adds 30 to the 10 already
    // alive, making 40.
    emitter->SetEmissionRate(60.0f);
    for (int i = 0; i < 10; ++i)
        scene.Frame(0.05f);
    EXPECT_EQ(emitter->ParticleCount(), 40u);
    // Stop ends emission but leaves living particles to run out their lifetime, so the count stays
    // at 40.
    emitter->Stop();
    for (int i = 0; i < 10; ++i)
        scene.Frame(0.05f);
    EXPECT_FALSE(emitter->IsPlaying());
    EXPECT_EQ(emitter->ParticleCount(), 40u);

    DrawList list;
    system->Collect(list);
    ASSERT_EQ(list.Particles().size(), 1u);
    EXPECT_EQ(list.Particles()[0].quads.size(), 40u);
    // Hiding the effect clears it.
    emitter->Owner().SetActive(false);
    EXPECT_EQ(emitter->ParticleCount(), 0u);
}

TEST_F(RenderComponents, PlayOnAwakeReplaysAnEffectEachTimeItIsShown) {
    SceneObject& confetti = scene.CreateObject("Confetti");
    confetti.SetActive(false);
    auto& fx = confetti.AddComponent<ParticleEmitter>();
    ParticleSettings s;
    s.emissionRate = 0.0f;
    // With the rate at zero and equal minimum and maximum counts, the burst at time 0 is the sole
    // source and gives exactly 25. Nothing calls Play, so the test also relies on playOnAwake
    // being on by default.
    s.bursts = {{0.0f, 25, 25, 1, 0.01f}};
    s.looping = false;
    s.duration = 1.0f;
    s.startLifetime = {5.0f, 5.0f};
    fx.Configure(s);
    scene.Frame(0.05f);
    EXPECT_EQ(fx.ParticleCount(), 0u);
    confetti.SetActive(true);
    scene.Frame(0.05f);
    EXPECT_EQ(fx.ParticleCount(), 25u);
}

// The emitter's fields are its settings' members, named flatly in the data: read, edited and copied into the
// settings the simulation runs on, with no second set of values to fall out of step.
TEST_F(RenderComponents, EmitterFieldsAreItsSimulationSettings) {
    const Json data =
        Json::parse(R"({"_startSpeed": [2, 3], "_simulationSpace": "World", "_startColorMin": "#ff0000",
        "_bursts": [{"_time": 0.5, "_minCount": 4}], "_seed": 9, "_square": true, "_maxParticles": 7})");
    const ComponentType& type = emitter->Type();
    ValueReader reader("sparks");
    // Each key is looked up as a reflected field, and its value is parsed straight into the
    // emitter's memory through the field's accessor. The assertion ends the test on an unknown
    // key, before the null field would be dereferenced.
    for (auto it = data.begin(); it != data.end(); ++it) {
        const FieldInfo* field = type.FindField(it.key());
        ASSERT_NE(field, nullptr) << it.key();
        field->ops->read(field->access(emitter), it.value(), reader);
    }
    ASSERT_TRUE(reader.Ok()) << reader.Errors();
    // Reading and copying write to the fields directly, past any setter, so OnEdit is called
    // afterwards on both emitters.
    emitter->OnEdit();
    auto& copy = scene.CreateObject("Copy").AddComponent<ParticleEmitter>();
    CopyFields(*emitter, copy);
    copy.OnEdit();
    for (const ParticleEmitter* e : {emitter, &copy}) {
        const ParticleSettings& s = e->Settings();
        EXPECT_EQ(s.startSpeed.min, 2.0f);
        EXPECT_EQ(s.startSpeed.max, 3.0f);
        EXPECT_EQ(s.space, ParticleSpace::World);
        EXPECT_EQ(s.startColorMin, (Color{1.0f, 0.0f, 0.0f, 1.0f}));
        ASSERT_EQ(s.bursts.size(), 1u);
        EXPECT_EQ(s.bursts[0].time, 0.5f);
        EXPECT_EQ(s.bursts[0].minCount, 4);
        EXPECT_EQ(s.bursts[0].maxCount, 10);  // unset, keeps its default
        EXPECT_EQ(s.seed, 9u);
        EXPECT_EQ(s.maxParticles, 7);
        EXPECT_EQ(s.emissionRate, 20.0f);  // set before, not named in the data
        EXPECT_TRUE(e->Square());
    }
    // A seed is never negative.
    const FieldInfo* seed = type.FindField("_seed");
    // The reader had no errors until now, so its text holds just this one, prefixed with the name
    // it was built with. A rejected value must leave the field as it was, at 9.
    seed->ops->read(seed->access(emitter), Json(-1), reader);
    EXPECT_EQ(reader.Errors(), "sparks: integer out of the range 0 to 4294967295: -1");
    EXPECT_EQ(emitter->Settings().seed, 9u);
}

TEST_F(RenderComponents, ShakeMovesTheDrawnCameraButNotItsNode) {
    EXPECT_EQ(CameraShaker::Instance(), shaker);
    shaker->ShakeOnce(5.0f, 10.0f, 0.05f, 0.5f);
    scene.Frame(0.1f);
    DrawList list;
    system->Collect(list);
    EXPECT_GT(glm::distance(list.camera.position, glm::vec3(0.0f, 5.0f, -10.0f)), 1e-4f);
    // The shake goes into the collected camera, not the node. If it were written to the node,
    // offsets could pile up and the exact comparison at the end would fail.
    EXPECT_EQ(camera->GetNode().Position(), glm::vec3(0.0f, 5.0f, -10.0f));
    // Conversions use the camera's own pose.
    EXPECT_NEAR(camera->WorldToScreenPoint({0.0f, 5.0f, 0.0f}).x, 270.0f, 1e-3f);
    // Another full second lets the shake run out, after which the drawn position must equal the
    // node's exactly, with no remainder.
    for (int i = 0; i < 10; ++i)
        scene.Frame(0.1f);
    EXPECT_EQ(shaker->ActiveShakes(), 0u);
    system->Collect(list);
    EXPECT_EQ(list.camera.position, glm::vec3(0.0f, 5.0f, -10.0f));
}

// Types, fields and methods are looked up by string, so renaming one in the registration still
// compiles and shows up only here or when data is loaded.
TEST_F(RenderComponents, TypesAreRegisteredWithTheirEditorFields) {
    struct Case {
        const char* type;
        std::vector<const char*> fields;
    };
    const Case cases[] = {
        {"MeshRenderer", {"_mesh", "_meshData", "_color", "_castShadows"}},
        {"Camera", {"_fieldOfView", "_nearClip", "_farClip"}},
        {"Light", {"_color", "_intensity", "_shadowDistance"}},
        {"ParticleEmitter", {"_emissionRate", "_speedModifier", "_startSpeed", "_bursts", "_shape"}},
        {"RenderSettings", {"_skyTop", "_skyBottom", "_fogColor", "_fogStart", "_fogEnd", "_ambientSky"}},
        {"CameraShaker", {"_positionInfluence", "_rotationInfluence"}},
    };
    for (const Case& c : cases) {
        const ComponentType* type = Registry::Find(c.type);
        ASSERT_NE(type, nullptr) << c.type;
        for (const char* field : c.fields)
            EXPECT_NE(type->FindField(field), nullptr) << c.type << "." << field;
    }
    EXPECT_NE(Registry::Find("ParticleEmitter")->FindMethod("Play"), nullptr);
}

}  // namespace
