// The camera rig of every shipped level keeps the scooter, its riders and the road's width in the picture:
// from each framing the rig holds, with the scooter at either side limit, in each stand layer (and the
// zoom that comes with it), at every field of view the speed steps reach, on portrait screens from 9:16 to
// 9:21.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "app/Registration.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Assets.h"
#include "engine/data/ErrorSink.h"
#include "engine/data/FileObjects.h"
#include "engine/data/SceneReader.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraMath.h"
#include "engine/render/MeshRenderer.h"
#include "game/CameraMovement.h"
#include "game/Core/CameraSettings.h"
#include "game/DataReport.h"
#include "game/Gameplay/Scooter.h"
#include "game/Gameplay/StandUsageToSize.h"
#include "game/Mechanics/PeopleHolder.h"
#include "game/Mechanics/Person.h"
#include "game/Mechanics/SpeedController.h"
#include "game/Mechanics/StandPosition.h"
#include "game/Player/ScooterMovement.h"
#include "game/Utils/FloatRange.h"
#include "game/ViewClearance.h"

namespace game::test {
namespace {

namespace fs = std::filesystem;
using Box = ViewClearance::Box;
using Custom::Scripts::Core::CameraSettings;
using Custom::Scripts::Core::UIStateToPosition;
using Custom::Scripts::Mechanics::PeopleHolder;
using Custom::Scripts::Mechanics::Person;
using Custom::Scripts::Mechanics::SpeedController;
using Custom::Scripts::Mechanics::StandPosition;
using Custom::Scripts::Mechanics::StandUsage;
using Game::Scripts::Gameplay::Scooter;
using Game::Scripts::Gameplay::StandUsageToSize;
using Slots = std::vector<engine::Ref<StandPosition>>;

// The road the scooter rides is 6 wide about the centre line.
constexpr float kRoadHalfWidth = 3.0f;
// Portrait phones: 9:16, 9:19.5, 9:21.
const engine::Vec2 kScreens[] = {{540, 960}, {540, 1170}, {540, 1260}};

Box Nothing() {
    return {engine::Vec3(std::numeric_limits<float>::max()),
            engine::Vec3(std::numeric_limits<float>::lowest())};
}

void Add(Box& into, const Box& b) {
    into.min = glm::min(into.min, b.min);
    into.max = glm::max(into.max, b.max);
}

bool Shown(const engine::SceneObject& object) {
    for (const engine::Node* n = &object.GetNode(); n; n = n->Parent())
        if (!n->Owner().ActiveSelf()) return false;
    return true;
}

Box DrawnBox(const engine::SceneObject& root) {
    Box box = Nothing();
    for (const engine::MeshRenderer* mesh : root.GetComponentsInChildren<engine::MeshRenderer>(true))
        if (mesh->Enabled() && Shown(mesh->Owner())) Add(box, ViewClearance::MeshBox(*mesh));
    return box;
}

template <class T>
T& The(const std::vector<engine::FileObject>& objects) {
    for (const engine::FileObject& at : objects)
        if (T* c = at.object->GetComponent<T>()) return *c;
    throw std::runtime_error("the level has no such component");
}

// One shipped level, loaded as the data check loads it: every object made and placed, nothing started.
struct LevelFile {
    std::string name;
    std::vector<engine::FileObject> objects;

    engine::Camera& Camera() const { return The<engine::Camera>(objects); }
    Scooter& TheScooter() const { return The<Scooter>(objects); }
    PeopleHolder& Holder() const { return The<PeopleHolder>(objects); }
    const SpeedController& Speed() const { return The<SpeedController>(objects); }
    const CameraSettings& Settings() const { return The<CameraSettings>(objects); }
};

// The largest rider of the level's crowd, about the point it stands on.
Box RiderBox(const PeopleHolder& holder) {
    Box box = Nothing();
    for (const auto& person : DescribedValue<std::vector<engine::Ref<Person>>>(holder, "_people")) {
        const engine::SceneObject& root = person->Owner();
        Box b = DrawnBox(root);
        b.min -= root.GetNode().Position();
        b.max -= root.GetNode().Position();
        Add(box, b);
    }
    return box;
}

int SizeFor(const Scooter& scooter, StandUsage usage) {
    int size = 1;
    for (const StandUsageToSize& row : DescribedValue<std::vector<StandUsageToSize>>(scooter, "_standsSetup"))
        if (row.StandUsage == usage) size = row.Size;
    return size;
}

// The scooter grown for `usage` the way it grows in play (the deck stretched along the track, what rides
// on it shrunk back), with a rider on every slot of the layers in use.
Box CrowdBox(const LevelFile& level, StandUsage usage) {
    Scooter& scooter = level.TheScooter();
    const PeopleHolder& holder = level.Holder();
    engine::Node& deck = *DescribedValue<engine::Ref<engine::Node>>(scooter, "_increasePart");
    const auto& shrink = DescribedValue<std::vector<engine::Ref<engine::Node>>>(scooter, "_shrinkParts");
    const float size = static_cast<float>(SizeFor(scooter, usage));
    const engine::Vec3 deckScale = deck.LocalScale();
    std::vector<engine::Vec3> shrinkScales;
    deck.SetLocalScale({deckScale.x, deckScale.y, deckScale.z * size});
    for (const auto& part : shrink) {
        shrinkScales.push_back(part->LocalScale());
        part->SetLocalScale({part->LocalScale().x, part->LocalScale().y, part->LocalScale().z / size});
    }

    Box box = DrawnBox(scooter.Owner());
    const Box rider = RiderBox(holder);
    std::vector<const Slots*> layers{&DescribedValue<Slots>(holder, "_mainStandPositions")};
    if (usage != StandUsage::Main) {
        layers.push_back(&DescribedValue<Slots>(holder, "_leftStandPositions"));
        layers.push_back(&DescribedValue<Slots>(holder, "_rightStandPositions"));
    }
    if (usage == StandUsage::ExtendedLayer) {
        layers.push_back(&DescribedValue<Slots>(holder, "_leftExtendedPositions"));
        layers.push_back(&DescribedValue<Slots>(holder, "_rightExtendedPositions"));
    }
    std::vector<engine::Vec3> spots{
        DescribedValue<engine::Ref<StandPosition>>(holder, "_mainStandPosition")->GetNode().Position()};
    for (const Slots* layer : layers)
        for (const auto& slot : *layer)
            spots.push_back(slot->GetNode().Position());
    for (const engine::Vec3& spot : spots)
        Add(box, {spot + rider.min, spot + rider.max});

    deck.SetLocalScale(deckScale);
    for (size_t i = 0; i < shrink.size(); ++i)
        shrink[i]->SetLocalScale(shrinkScales[i]);
    return box;
}

// One place the camera can stand: a framing's node carried along with the scooter, pulled back along its
// line by the zoom.
struct View {
    UIState state;
    StandUsage usage;
    float scooterX;
    float fov;
    float zoom;
};

std::string Describe(const LevelFile& level, const View& v, engine::Vec2 screen) {
    std::ostringstream s;
    s << level.name << ": " << ToString(v.state) << ", " << ToString(v.usage) << ", scooter at x "
      << v.scooterX << ", field of view " << v.fov << ", zoom " << v.zoom << ", screen " << screen.x << "x"
      << screen.y;
    return s.str();
}

// The framings as the rig uses them: the node's offset from the followed node, and its rotation.
const UIStateToPosition& FramingFor(const LevelFile& level, UIState state) {
    for (const UIStateToPosition& f : level.Settings().CameraPositions())
        if (f.UIState == state) return f;
    throw std::runtime_error("no framing for " + std::string(ToString(state)));
}

std::vector<View> ViewsOf(const LevelFile& level) {
    const auto& limits = DescribedValue<Custom::Scripts::Utils::FloatRange>(
        The<Custom::Scripts::Player::ScooterMovement>(level.objects), "_sideLimits");
    const SpeedController& speed = level.Speed();
    const float initFov = level.Camera().FieldOfView();
    // The speed steps that stay under the top speed, each opening the view by one step.
    int steps = 0;
    const float step = DescribedValue<float>(speed, "_speedStep");
    for (float v = DescribedValue<float>(speed, "_initSpeed") + step;
         v < DescribedValue<float>(speed, "_maxSpeed") && step > 0 && steps < 100; v += step)
        ++steps;
    const float widest = initFov + steps * DescribedValue<float>(speed, "_fovStep");
    const float rewardFov = DescribedValue<float>(speed, "_rewardCountFov");
    const float zoom = DescribedValue<float>(level.Holder(), "_zoomOnExtendScooter");
    const bool extends = DescribedValue<bool>(level.Holder(), "_canExtendScooter");
    std::vector<StandUsage> usages{StandUsage::Main};
    if (extends) usages = {StandUsage::Main, StandUsage::SideLayer, StandUsage::ExtendedLayer};

    std::vector<View> views{{UIState::Start, StandUsage::Main, 0.0f, initFov, 0.0f}};
    for (const StandUsage usage : usages) {
        const float pulled = zoom * static_cast<float>(static_cast<int>(usage));
        for (const float x : {limits.From, 0.0f, limits.To})
            for (const float fov : {initFov, widest}) {
                views.push_back({UIState::ActionPhase, usage, x, fov, pulled});
                // After a crash the camera glides to the lose framing itself (zooming ends with the run), at
                // whatever speed the run had.
                views.push_back({UIState::Lose, usage, x, fov, 0.0f});
            }
        // The count-off re-centres the scooter at the reward pace.
        views.push_back({UIState::RewardCount, usage, 0.0f, rewardFov, 0.0f});
    }
    // The win view comes once every rider has hopped off.
    views.push_back({UIState::Finish, StandUsage::Main, 0.0f, rewardFov, 0.0f});
    return views;
}

class CameraFramingTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterAllTypes(); }

    LevelFile Load(const std::string& path) {
        engine::ErrorSink errors;
        auto file =
            engine::ReadSceneFile(scratch, path, assets, errors, {.isTemplate = true, .birth = false});
        if (!file) throw std::runtime_error(errors.Text());
        files.push_back(file);
        return {fs::path(path).stem().string(), engine::FileObjects(*file)};
    }

    engine::Scene scratch;
    engine::Assets assets{SCOOTER_ASSETS};
    std::vector<std::shared_ptr<engine::LoadedFile>> files;
};

TEST_F(CameraFramingTest, EveryLevelKeepsTheScooterItsRidersAndTheRoadInThePicture) {
    std::vector<std::string> paths;
    for (const auto& entry : fs::directory_iterator(fs::path(SCOOTER_ASSETS) / "templates/levels"))
        if (entry.path().extension() == ".json")
            paths.push_back("templates/levels/" + entry.path().filename().string());
    std::sort(paths.begin(), paths.end());
    ASSERT_GE(paths.size(), 15u);

    for (const std::string& path : paths) {
        const LevelFile level = Load(path);
        const engine::Node& target = *level.TheScooter().FollowCameraComponent();
        const engine::Vec3 start = level.TheScooter().Owner().GetNode().Position();
        for (const View& v : ViewsOf(level)) {
            const UIStateToPosition& framing = FramingFor(level, v.state);
            engine::Vec3 offset = framing.Transform->Position() - target.Position();
            offset = glm::normalize(offset) * (glm::length(offset) + v.zoom);
            // The followed node keeps to the road's centre line; the scooter steers beside it.
            const engine::Vec3 shift(v.scooterX, 0.0f, 0.0f);
            Box crowd = CrowdBox(level, v.usage);
            crowd.min += shift;
            crowd.max += shift;
            std::vector<engine::Vec3> points;
            for (int i = 0; i < 8; ++i)
                points.push_back({i & 1 ? crowd.max.x : crowd.min.x, i & 2 ? crowd.max.y : crowd.min.y,
                                  i & 4 ? crowd.max.z : crowd.min.z});
            points.push_back(start + engine::Vec3(-kRoadHalfWidth, 0.0f, 0.0f));
            points.push_back(start + engine::Vec3(kRoadHalfWidth, 0.0f, 0.0f));

            for (const engine::Vec2 screen : kScreens) {
                engine::CameraMath lens;
                lens.position = target.Position() + offset;
                lens.rotation = framing.Transform->Rotation();
                lens.fieldOfView = v.fov;
                lens.fitAspect = level.Camera().FitAspect();
                lens.nearPlane = level.Camera().NearClip();
                lens.farPlane = level.Camera().FarClip();
                lens.screenSize = screen;
                for (const engine::Vec3& p : points) {
                    const engine::Vec3 s = lens.WorldToScreen(p);
                    const bool inside =
                        s.z > lens.nearPlane && s.x >= 0 && s.x <= screen.x && s.y >= 0 && s.y <= screen.y;
                    EXPECT_TRUE(inside) << Describe(level, v, screen) << ": the point (" << p.x << ", " << p.y
                                        << ", " << p.z << ") lands at (" << s.x << ", " << s.y << ")";
                }
            }
        }
    }
}

}  // namespace
}  // namespace game::test
