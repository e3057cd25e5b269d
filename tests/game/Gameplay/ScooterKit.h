/*
 * Builds a playable scene around one scooter level and gives tests shortcuts to drive it.
 * BuildLevel makes the progress, UI, camera and passenger templates, then an unborn level tree,
 * and lets the game manager spawn a copy whose components the fixture points at. StartRun puts
 * that copy into the action phase, and the element helpers make gates, obstacles and platforms. A
 * test passes the collider of such an element to Touch, which calls the collision router directly,
 * so the outcome does not depend on the scooter driving there.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraShaker.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/Gameplay/Scooter.h"
#include "game/Gameplay/StandUsageToSize.h"
#include "game/Level.h"
#include "game/Mechanics/FinishMultiplier/Multiplier.h"
#include "game/Mechanics/FinishMultiplier/MultiplierWidget.h"
#include "game/Mechanics/Gates/GateEntrance.h"
#include "game/Mechanics/Gates/GateWidget.h"
#include "game/Mechanics/Obstacle.h"
#include "game/Mechanics/ScooterCollisionTracker.h"
#include "game/Mechanics/SpeedController.h"
#include "game/Player/ScooterMovement.h"
#include "game/UIProgress.h"
#include "tests/game/Mechanics/PassengerKit.h"

namespace game::test {

using Custom::Scripts::Mechanics::Obstacle;
using Custom::Scripts::Mechanics::ObstacleType;
using Custom::Scripts::Mechanics::ScooterCollisionTracker;
using Custom::Scripts::Mechanics::SpeedController;
using Custom::Scripts::Mechanics::FinishMultiplier::Multiplier;
using Custom::Scripts::Mechanics::Gates::GateData;
using Custom::Scripts::Mechanics::Gates::GateEntrance;
using Custom::Scripts::Mechanics::Gates::GateWidget;
using Custom::Scripts::Mechanics::Gates::Operation;
using Custom::Scripts::Player::ScooterMovement;
using Game::Scripts::Gameplay::Scooter;
using Game::Scripts::Gameplay::StandUsageToSize;

/// What a test level's scooter body looks like: the size table, the resize time and the explosion.
struct BodyLayout {
    // Factors on the deck's recorded length, not lengths: with the deck built at z 2, these rows
    // give 2, 4 and 6. A usage without a row keeps the recorded size.
    std::vector<StandUsageToSize> sizes{
        {StandUsage::Main, 1}, {StandUsage::SideLayer, 2}, {StandUsage::ExtendedLayer, 3}};
    float resizeTime = 0.1f;
    // Ends of the range the explosion force is drawn from; a test that compares the draws sets
    // them far apart.
    float forceFrom = 400;
    float forceTo = 600;
    // Four pieces fill the four corners around the explosion point; a fifth would land on the
    // place of the third.
    int pieces = 4;
};

/// A whole game scene around one level: the saved progress, the state bus, the progress bar, the camera and
/// its rig, the game flow and a level template holding the scooter with its movement, speed controller,
/// passengers, router and body (a stretched deck, two shrinking wheels, the intact model and the loose
/// pieces). The game flow spawns the level, as in play; the pointers below are into that copy.
class ScooterTest : public PassengerTest {
protected:
    // Call this once per scene, before the other helpers, since they use the pointers it fills. A
    // test that loops over layouts calls Restart before building again.
    void BuildLevel(const ScooterLayout& layout = {}, const BodyLayout& body = {}) {
        engine::RegisterPhysicsComponents();
        engine::RegisterAnimationComponents();
        // A frame may last up to one second. The resize test steps by 0.3, which a lower cap would
        // cut short.
        engine::Time::SetMaxDeltaTime(1.0f);
        scene->AddSystem<engine::AnimationSystem>(*scene);
        scene->CreateObject("Progress").AddComponent<Game::Scripts::Core::PlayerDataManager>();
        ui = &scene->CreateObject("UI").AddComponent<UIManager>();
        {
            // Made unborn, wired, then born, so that the bar already has its slider when it comes
            // to life. The camera, the game object and the platforms below follow the same order.
            auto& bar = scene->CreateUnborn("ProgressBar");
            auto& progress = bar.AddComponent<UIProgress>();
            FieldOf<Ref<engine::Slider>>(progress, "_slider") = bar.AddComponent<engine::Slider>();
            scene->Birth(bar);
        }

        auto& cameraObject = scene->CreateUnborn("Camera");
        cameraObject.SetTag("MainCamera");
        cameraObject.GetNode().SetPosition({0, 6, -8});
        cameraObject.AddComponent<engine::Camera>().SetFieldOfView(60);
        auto& settings = cameraObject.AddComponent<Custom::Scripts::Core::CameraSettings>();
        // Start is the one state given a framing here. The action phase has none, so StartRun
        // reports its camera transition as complete by hand.
        auto& framing = scene->CreateUnborn("StartFraming", &cameraObject.GetNode());
        FieldOf<std::vector<Custom::Scripts::Core::UIStateToPosition>>(settings, "_cameraPositions")
            .push_back({UIState::Start, framing.GetNode(), 0.5f});
        shaker = &cameraObject.AddComponent<engine::CameraShaker>();
        auto& rig = cameraObject.AddComponent<CameraMovement>();
        FieldOf<Ref<Custom::Scripts::Core::CameraSettings>>(rig, "_cameraSettings") = settings;
        scene->Birth(cameraObject);

        // The container, the driver template and the mob templates must be in place before
        // MakeLevelTemplate, which dereferences all three while it fills the passenger holder.
        dropped = &scene->CreateObject("Dropped");
        dropped->SetTag("DroppedPeopleContainer");
        driverTemplate = &MakePersonTemplate("Driver");
        FieldOf<PersonType>(*driverTemplate->GetComponent<Person>(), "_personType") = PersonType::Player;
        auto& ik = driverTemplate->AddComponent<MainPersonIkHandler>();
        FieldOf<Ref<MainPersonIkHandler>>(*driverTemplate->GetComponent<Person>(), "_ikHandler") = ik;
        mobTemplates = {&MakePersonTemplate("Mob")};

        engine::SceneObject& level = MakeLevelTemplate(layout, body);
        auto& levels = scene->CreateObject("Levels").AddComponent<LevelsContainer>();
        FieldOf<std::vector<Ref<Level>>>(levels, "_listLevels").emplace_back(level.GetComponent<Level>());
        auto& gameObject = scene->CreateUnborn("Game");
        game = &gameObject.AddComponent<GameManager>();
        FieldOf<Ref<LevelsContainer>>(*game, "_levelsContainer") = levels;
        // Tests rely on this number for the payout: three riders counted at the finish pay 3 * 10
        // = 30 coins, two pay 20.
        FieldOf<int32_t>(*game, "_coinsAddByLvl") = 10;
        scene->Birth(gameObject);
        Frames(1);  // the level is spawned, its driver made

        // Taken from the spawned level and not from the tree MakeLevelTemplate returned: changing
        // a field on the template at this point would not reach the scooter that is under test.
        engine::SceneObject& copy = game->CurrentLevel()->Owner();
        scooter = copy.GetComponentInChildren<Scooter>();
        holder = copy.GetComponentInChildren<PeopleHolder>();
        movement = copy.GetComponentInChildren<ScooterMovement>();
        speed = copy.GetComponentInChildren<SpeedController>();
        router = copy.GetComponentInChildren<ScooterCollisionTracker>();
        scooterAnimator = holder->Owner().GetComponent<engine::Animator>();
        Frames(1);
    }

    /// Into the run: the start button, the camera settling (its transition completes), the push-off.
    void StartRun() {
        ui->ChangeState(UIState::ActionPhase);
        // Changing the state alone leaves steering off; the completed transition is what turns it
        // on. Leaving this call out would start a run that cannot be steered.
        ui->CompleteTransitionTo(UIState::ActionPhase);
        speed->StartMovement();
        Frames(1);
    }

    /// A described field of the level's scooter.
    template <class V>
    V& ScooterField(const std::string& name) {
        return FieldOf<V>(*scooter, name);
    }
    // Finds a node by its path below the scooter, such as "Visual/Deck/FrontWheel". The result is
    // dereferenced unchecked, so the path has to exist.
    engine::Node& Part(const std::string& name) { return *scooter->Owner().GetNode().Find(name); }
    /// A slot list of the spawned level's holder.
    Slots& LevelList(const std::string& name) { return FieldOf<Slots>(*holder, name); }
    // The driver is not in this count: a freshly built level has a driver and yet 0 riders.
    int Riders() const { return holder->CountAllStandingPeople() + holder->CountHangingPeople(); }

    /// A tagged trigger box under a track element that carries T (or nothing for void), as a level has it.
    template <class T>
    engine::BoxCollider& Element(const std::string& name, const std::string& tag) {
        auto& root = scene->CreateObject(name);
        root.GetNode().SetPosition({0, 0, 500});  // far from the scooter: the tests hand contacts over
        // The box with the tag and the collider is a child, while the component sits on the root.
        // Code that holds the collider reaches the component through Owner().Parent().
        auto& box = scene->CreateObject(name + "Box", &root.GetNode());
        box.SetTag(tag);
        auto& collider = box.AddComponent<engine::BoxCollider>();
        collider.SetIsTrigger(true);
        // With void the root stays bare, which is enough for the nitro pad and the finish line:
        // the tests tell those apart by the tag alone.
        if constexpr (!std::is_void_v<T>) root.AddComponent<T>();
        return collider;
    }
    // Makes a gate that applies `operation` with `value` to the riders, and returns its trigger
    // box. The root is named "Gate", which is also the entrance name the trace is expected to
    // show.
    engine::BoxCollider& Gate(Operation operation, int32_t value) {
        auto& collider = Element<void>("Gate", "Gate");
        engine::SceneObject& root = *collider.Owner().Parent();
        auto& text = scene->CreateObject("Text", &root.GetNode()).AddComponent<engine::Text>();
        auto& bg = scene->CreateObject("Bg", &root.GetNode()).AddComponent<engine::Image>();
        auto& widget = root.AddComponent<GateWidget>();
        FieldOf<Ref<engine::Text>>(widget, "_text") = text;
        FieldOf<Ref<engine::Image>>(widget, "_bg") = bg;
        auto& entrance = root.AddComponent<GateEntrance>();
        FieldOf<Ref<GateWidget>>(entrance, "_gateWidget") = widget;
        // Comes last because the entrance needs its widget, and the widget its text and
        // background, before the data is handed over.
        entrance.UpdateData(GateData(operation, value));
        return collider;
    }
    // Makes an obstacle that differs by type only in its name and its `_type` field, without a
    // body, burst or push. KnockableObstacle builds one that has them.
    engine::BoxCollider& ObstacleOf(ObstacleType type) {
        auto& collider = Element<Obstacle>(type == ObstacleType::Fatal ? "Wall" : "Cone", "Obstacle");
        FieldOf<ObstacleType>(*collider.Owner().Parent()->GetComponent<Obstacle>(), "_type") = type;
        return collider;
    }
    /// A common obstacle as the track has it: a still body at `x` across the road (far ahead; the tests
    /// hand contacts over), its tagged hitbox, its hit burst and the push a hit gives it. Returns the hitbox.
    engine::BoxCollider& KnockableObstacle(float x) {
        using Custom::Scripts::Utils::FloatRange;
        auto& root = scene->CreateUnborn("Barrier");
        root.GetNode().SetPosition({x, 0, 500});
        auto& body = root.AddComponent<engine::Rigidbody>();
        // Kinematic, so gravity and contacts do not move the barrier while it waits for a hit.
        FieldOf<bool>(body, "_isKinematic") = true;
        auto& box = scene->CreateUnborn("Hitbox", &root.GetNode());
        box.SetTag("Obstacle");
        // Left without a SetIsTrigger call, unlike the boxes that Element makes.
        auto& collider = box.AddComponent<engine::BoxCollider>();
        auto& burst =
            scene->CreateUnborn("HitBurst", &root.GetNode()).AddComponent<engine::ParticleEmitter>();
        FieldOf<bool>(burst, "_playOnAwake") = false;
        auto& obstacle = root.AddComponent<Obstacle>();
        FieldOf<Ref<engine::Rigidbody>>(obstacle, "_body") = body;
        // Each pair is the low and high end of a range, so a test can only expect a push within
        // these bounds, not an exact value.
        FieldOf<FloatRange>(obstacle, "_knockForward") = {4, 5};
        FieldOf<FloatRange>(obstacle, "_knockUp") = {5, 6};
        FieldOf<FloatRange>(obstacle, "_knockSide") = {3, 4};
        FieldOf<FloatRange>(obstacle, "_knockSpin") = {300, 400};
        FieldOf<Ref<engine::ParticleEmitter>>(obstacle, "_hitVfx") = burst;
        // The tree is born as a whole, once the obstacle has its body, ranges and burst.
        scene->Birth(root);
        return collider;
    }
    /// A platform after the finish line with its stand point, label, clip and burst.
    Multiplier& Platform(const std::string& name, float z) {
        auto& root = scene->CreateUnborn(name);
        root.GetNode().SetPosition({0, 0, z});
        auto& box = scene->CreateUnborn(name + "Box", &root.GetNode());
        box.SetTag("Multiplier");
        box.AddComponent<engine::BoxCollider>().SetIsTrigger(true);
        auto& stand = scene->CreateUnborn(name + "Stand", &root.GetNode());
        auto& label = scene->CreateUnborn(name + "Label", &root.GetNode()).AddComponent<engine::Text>();
        auto& widget = root.AddComponent<Custom::Scripts::Mechanics::FinishMultiplier::MultiplierWidget>();
        FieldOf<Ref<engine::Text>>(widget, "_text") = label;
        auto& clip = root.AddComponent<engine::ClipPlayer>();
        auto bump = std::make_shared<engine::AnimationClip>("Bump");
        bump->SetLength(0.5f);
        clip.SetClip(bump);
        // Neither the clip nor the burst may start by itself, or Played would be true for a
        // platform nobody has reached.
        clip.SetPlayOnEnable(false);
        auto& vfx =
            scene->CreateUnborn(name + "Burst", &root.GetNode()).AddComponent<engine::ParticleEmitter>();
        FieldOf<bool>(vfx, "_playOnAwake") = false;
        auto& m = root.AddComponent<Multiplier>();
        // The same for each platform, whatever its name: one called "X4" still carries 2.
        FieldOf<int32_t>(m, "_value") = 2;
        FieldOf<Ref<Custom::Scripts::Mechanics::FinishMultiplier::MultiplierWidget>>(m, "_widget") = widget;
        FieldOf<Ref<engine::Node>>(m, "_personPosition") = stand.GetNode();
        FieldOf<Ref<engine::ClipPlayer>>(m, "_onActivateAnimation") = clip;
        FieldOf<Ref<engine::ParticleEmitter>>(m, "_onActivateVfx") = vfx;
        scene->Birth(root);
        return m;
    }
    // Asks for both the clip and the burst, so a platform that started only one of them does not
    // count as played. The clip is half a second long, so ask soon after the touch.
    static bool Played(const Multiplier& m) {
        return m.Owner().GetComponent<engine::ClipPlayer>()->IsPlaying() &&
               m.Owner().GetComponentInChildren<engine::ParticleEmitter>()->IsPlaying();
    }

    /// Hands the router a contact, as the physics does when the scooter's trigger enters `c`.
    void Touch(engine::Collider& c) { router->OnTriggerEnter(c); }

    // Non-owning pointers, null until BuildLevel has run. The game manager and the shaker live on
    // scene objects of their own; the other four point into the spawned level and have to be taken
    // anew after a restart.
    GameManager* game = nullptr;
    Scooter* scooter = nullptr;
    ScooterMovement* movement = nullptr;
    SpeedController* speed = nullptr;
    ScooterCollisionTracker* router = nullptr;
    engine::CameraShaker* shaker = nullptr;

private:
    // Built once and shared by the levels of all tests, which is why it is handed out as const.
    // The layer is added before its state because AddState names the layer by index 0.
    static std::shared_ptr<const engine::AnimatorController> BodyController() {
        static const auto controller = [] {
            auto c = std::make_shared<engine::AnimatorController>("ScooterBody");
            c->AddParameter("bodies", engine::ParameterType::Int);
            c->AddParameter("move", engine::ParameterType::Trigger);
            c->AddParameter("direction", engine::ParameterType::Float);
            c->AddParameter("speed", engine::ParameterType::Float);
            c->AddLayer("Base");
            c->AddState(0, "Idle");
            return c;
        }();
        return controller;
    }

    // Builds the level tree and wires it, but leaves it unborn, as it serves only as the source of
    // the copy the game spawns. The holder, the movement and the scooter refer to each other, so
    // the holder is made first and receives its Refs to the other two further down, once they
    // exist.
    engine::SceneObject& MakeLevelTemplate(const ScooterLayout& layout, const BodyLayout& body) {
        auto& root = scene->CreateUnborn("Level");
        auto& level = root.AddComponent<Level>();
        auto& finish = scene->CreateUnborn("FinishLine", &root.GetNode());
        finish.GetNode().SetLocalPosition({0, 0, 200});
        FieldOf<Ref<engine::Node>>(level, "_finishLine") = finish.GetNode();

        auto& s = scene->CreateUnborn("Scooter", &root.GetNode());
        auto& holderT = s.AddComponent<PeopleHolder>();
        auto& animator = s.AddComponent<engine::Animator>();
        animator.SetController(BodyController());
        FieldOf<Ref<PeopleHolder>>(level, "_peopleHolder") = holderT;
        // V is deduced from the argument and passed on to FieldOf as the field's type. That is why
        // callers spell out Ref<...>: a bare component would ask for a field of another type.
        auto field = [&]<class V>(const std::string& name, V value) { FieldOf<V>(holderT, name) = value; };
        field("_scooterAnimator", Ref<engine::Animator>(animator));
        for (const char* grip : {"_leftHandPosition", "_rightHandPosition"})
            field(grip, Ref<engine::Node>(scene->CreateUnborn(grip, &s.GetNode()).GetNode()));
        // Makes one slot per entry of `zs`, in that order, all at the same x. {3, 1, 2} gives slot
        // 0 at z 3 and slot 1 at z 1, so the list order need not follow the scooter's length. An
        // empty list gives no slots.
        auto slots = [&](const std::string& prefix, float x, const std::vector<float>& zs) {
            Slots out;
            for (size_t i = 0; i < zs.size(); ++i) {
                auto& o = scene->CreateUnborn(prefix + std::to_string(i), &s.GetNode());
                o.GetNode().SetLocalPosition({x, 0, zs[i]});
                auto& slot = o.AddComponent<StandPosition>();
                for (const char* stick : {"_leftLegStickPosition", "_rightLegStickPosition"}) {
                    // The leg anchors are kinematic, so they hold their place on the slot and do
                    // not fall away from it.
                    auto& rb = scene->CreateUnborn(stick, &o.GetNode()).AddComponent<engine::Rigidbody>();
                    FieldOf<bool>(rb, "_isKinematic") = true;
                    FieldOf<Ref<engine::Rigidbody>>(slot, stick) = rb;
                }
                out.emplace_back(slot);
            }
            return out;
        };
        // The rows lie side by side: main at x 0, the side layers at -1 and 1, the extended layers
        // at -2 and 2.
        field("_mainStandPositions", slots("Main", 0, layout.main));
        field("_leftStandPositions", slots("Left", -1, layout.left));
        field("_rightStandPositions", slots("Right", 1, layout.right));
        field("_leftExtendedPositions", slots("LeftExt", -2, layout.leftExtended));
        field("_rightExtendedPositions", slots("RightExt", 2, layout.rightExtended));
        // The driver has a slot of his own. Mind the field names: `_mainStandPosition` is this
        // single slot, `_mainStandPositions` is the riders' list.
        auto& driverSlot = scene->CreateUnborn("DriverSlot", &s.GetNode());
        field("_mainStandPosition", Ref<StandPosition>(driverSlot.AddComponent<StandPosition>()));
        field("_mainPersonPrefab", Ref<Person>(*driverTemplate->GetComponent<Person>()));
        std::vector<Ref<HangPosition>> hangs;
        for (size_t i = 0; i < layout.hangs.size(); ++i) {
            auto& o = scene->CreateUnborn("Hang" + std::to_string(i), &s.GetNode());
            o.GetNode().SetLocalPosition(layout.hangs[i]);
            auto& point = o.AddComponent<HangPosition>();
            auto& rb = o.AddComponent<engine::Rigidbody>();
            FieldOf<bool>(rb, "_isKinematic") = true;
            FieldOf<Ref<engine::Rigidbody>>(point, "_connectPosition") = rb;
            hangs.emplace_back(point);
        }
        field("_hangPositions", hangs);
        field("_droppedPeopleContainer", Ref<engine::Node>(dropped->GetNode()));
        // One mob template is the whole choice, so each rider made from this list looks the same.
        field("_people", std::vector<Ref<Person>>{*mobTemplates.front()->GetComponent<Person>()});
        auto& spawn = scene->CreateUnborn("Spawn", &root.GetNode());
        spawn.GetNode().SetLocalPosition({0, 0, 20});
        field("_spawnPositions", std::vector<Ref<engine::Node>>{spawn.GetNode()});
        field("_canGrapple", layout.canGrapple);
        field("_canExtendScooter", layout.canExtendScooter);

        // Speed and movement.
        auto& lines = scene->CreateUnborn("SpeedLines", &s.GetNode()).AddComponent<engine::ParticleEmitter>();
        FieldOf<bool>(lines, "_playOnAwake") = false;
        auto& wheel = scene->CreateUnborn("BackWheel", &s.GetNode());
        auto& speedT = s.AddComponent<SpeedController>();
        // The tests look for a change of more than 1 after a boost or a hit, and a step of 5
        // leaves ample room for that. A much smaller step would make those checks fail.
        FieldOf<float>(speedT, "_initSpeed") = 10;
        FieldOf<float>(speedT, "_speedStep") = 5;
        FieldOf<float>(speedT, "_maxSpeed") = 30;
        FieldOf<float>(speedT, "_speedGainTime") = 0.5f;
        FieldOf<float>(speedT, "_speedDropTime") = 0.5f;
        FieldOf<float>(speedT, "_rewardCountSpeed") = 4;
        FieldOf<bool>(speedT, "_enableMovement") = true;
        FieldOf<Ref<engine::ParticleEmitter>>(speedT, "_particleSystem") = lines;
        FieldOf<Ref<engine::Animator>>(speedT, "_animator") = animator;
        FieldOf<Ref<engine::Node>>(speedT, "_backWheel") = wheel.GetNode();
        auto& movementT = s.AddComponent<ScooterMovement>();
        FieldOf<Ref<PeopleHolder>>(movementT, "_peopleHolder") = holderT;
        FieldOf<Ref<engine::Animator>>(movementT, "_animator") = animator;
        FieldOf<Ref<SpeedController>>(movementT, "_speedController") = speedT;
        // Tests that place the scooter off-centre should stay inside these limits; x 2, used
        // before the finish line, does.
        FieldOf<Custom::Scripts::Utils::FloatRange>(movementT, "_sideLimits") = {-3, 3};
        field("_scooterMovement", Ref<ScooterMovement>(movementT));

        // The router on its own trigger under the scooter.
        auto& sensor = scene->CreateUnborn("Sensor", &s.GetNode());
        sensor.AddComponent<engine::BoxCollider>().SetIsTrigger(true);
        auto& routerT = sensor.AddComponent<ScooterCollisionTracker>();

        // The body: a deck stretched along z, two wheels that keep their look, the intact model and the
        // loose pieces around the explosion point.
        auto& visual = scene->CreateUnborn("Visual", &s.GetNode());
        auto& deck = scene->CreateUnborn("Deck", &visual.GetNode());
        // The wheels are children of the deck and inherit its stretch. At z 0.25 under a deck of 2
        // they are 0.5 long; when the deck doubles to 4 they must shrink to 0.125 to stay 0.5.
        deck.GetNode().SetLocalScale({0.5f, 0.2f, 2});
        std::vector<Ref<engine::Node>> wheels;
        for (const char* name : {"FrontWheel", "RearWheel"}) {
            auto& w = scene->CreateUnborn(name, &deck.GetNode());
            w.GetNode().SetLocalScale({0.3f, 0.6f, 0.25f});
            wheels.emplace_back(w.GetNode());
        }
        auto& pieces = scene->CreateUnborn("Pieces", &s.GetNode());
        // Hidden until the explosion; the fatal obstacle test checks that they then become active.
        pieces.SetActive(false);
        for (int i = 0; i < body.pieces; ++i) {
            auto& p = scene->CreateUnborn("Piece" + std::to_string(i), &pieces.GetNode());
            // Gives the corners (-0.4, 0.6), (0.4, 0.6), (-0.4, -0.6) and (0.4, -0.6) in x and z,
            // at the height of the explosion point. All four are about 0.72 away from it, so
            // differences in speed come from the force and not from the distance.
            p.GetNode().SetLocalPosition({i % 2 ? 0.4f : -0.4f, 0.5f, i < 2 ? 0.6f : -0.6f});
            p.AddComponent<engine::BoxCollider>().SetSize(engine::Vec3(0.3f));
            // Without gravity, the speed the tests measure comes from the explosion and not from
            // falling.
            FieldOf<bool>(p.AddComponent<engine::Rigidbody>(), "_useGravity") = false;
        }
        auto& center = scene->CreateUnborn("ExplosionPoint", &s.GetNode());
        center.GetNode().SetLocalPosition({0, 0.5f, 0});
        auto& scooterT = s.AddComponent<Scooter>();
        auto sf = [&]<class V>(const std::string& name, V value) { FieldOf<V>(scooterT, name) = value; };
        sf("_scooterMovement", Ref<ScooterMovement>(movementT));
        // The camera follows the scooter's own node, which a test compares with GetNode().
        sf("_followCameraComponent", Ref<engine::Node>(s.GetNode()));
        sf("_peopleHolder", Ref<PeopleHolder>(holderT));
        sf("_scooterCollisionTracker", Ref<ScooterCollisionTracker>(routerT));
        sf("_visualScooter", Ref<engine::Node>(visual.GetNode()));
        sf("_destructibleScooter", Ref<engine::Node>(pieces.GetNode()));
        sf("_explosionPoint", Ref<engine::Node>(center.GetNode()));
        sf("_explosionForce", Custom::Scripts::Utils::FloatRange{body.forceFrom, body.forceTo});
        sf("_resizeTime", body.resizeTime);
        sf("_standsSetup", body.sizes);
        sf("_increasePart", Ref<engine::Node>(deck.GetNode()));
        sf("_shrinkParts", wheels);
        field("_scooter", Ref<Scooter>(scooterT));
        // Has to stay last: it visits the components of the finished tree, so a Ref filled in
        // after this loop would be left out.
        for (engine::Component* c : root.GetComponentsInChildren<engine::Component>(true))
            engine::StampRefOrigins(*c);
        return root;
    }
};

}  // namespace game::test
