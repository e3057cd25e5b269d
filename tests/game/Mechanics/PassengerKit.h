#pragma once

#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Node.h"
#include "engine/core/Reflect.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/Animations/MainPersonIkHandler.h"
#include "game/CameraMovement.h"
#include "game/Core/CameraSettings.h"
#include "game/Core/PlayerDataManager.h"
#include "game/Core/UIStateToPosition.h"
#include "game/GameManager.h"
#include "game/LevelsContainer.h"
#include "game/Mechanics/HangPosition.h"
#include "game/Mechanics/PeopleHolder.h"
#include "game/Mechanics/Person.h"
#include "game/Mechanics/StandPosition.h"
#include "game/UIManager.h"
#include "tests/game/GameTestKit.h"

namespace game::test {

using Custom::Scripts::Animations::MainPersonIkHandler;
using Custom::Scripts::Mechanics::HangPosition;
using Custom::Scripts::Mechanics::PeopleHolder;
using Custom::Scripts::Mechanics::Person;
using Custom::Scripts::Mechanics::PersonType;
using Custom::Scripts::Mechanics::StandPosition;
using Custom::Scripts::Mechanics::StandUsage;
using engine::Ref;
using engine::Vec3;
using Slots = std::vector<Ref<StandPosition>>;

/// Where a test scooter's slots and hang points are: the z of each slot per list (x comes from the
/// layer), the world position of each hang point.
struct ScooterLayout {
    // The length of each list is the number of slots in that layer, and an empty list means the
    // layer has none. With left = {1, 2}, Build makes Left0 at (-1, 0, 1) and Left1 at (-1, 0, 2),
    // in that order.
    std::vector<float> main{1, 2, 3};
    std::vector<float> left{};
    std::vector<float> right{};
    std::vector<float> leftExtended{};
    std::vector<float> rightExtended{};
    // Build applies these as local positions under the scooter. They equal world positions because
    // Build leaves the scooter's own node where it was created.
    std::vector<Vec3> hangs{};
    bool canGrapple = false;
    bool canExtendScooter = false;
    int spawnNodes = 1;
    // Must be at least 1 for any test that calls Waiting, which copies the first mob template.
    int peopleKinds = 1;
};

/// A game scene with the state bus, haptics through the game flow, a drop container, a scooter whose
/// PeopleHolder has the slots of a ScooterLayout, and person templates for the driver and the people.
class PassengerTest : public GameTest {
protected:
    // A test may call this again in the same scene. The second call adds a second scooter beside
    // the first and points holder, dropped and the other members at the new objects, so the
    // helpers then speak only about the newest build.
    void Build(const ScooterLayout& layout = {}) {
        engine::RegisterPhysicsComponents();
        engine::RegisterAnimationComponents();
        scene->AddSystem<engine::AnimationSystem>(*scene);
        scene->CreateObject("Progress").AddComponent<Game::Scripts::Core::PlayerDataManager>();
        ui = &scene->CreateObject("UI").AddComponent<UIManager>();
        auto& levels = scene->CreateObject("Levels").AddComponent<LevelsContainer>();
        // Kept unborn until its levels reference is set, so the flow is born with the reference
        // already in place.
        auto& gameObject = scene->CreateUnborn("Game");
        auto& flow = gameObject.AddComponent<GameManager>();
        FieldOf<Ref<LevelsContainer>>(flow, "_levelsContainer") = levels;
        scene->Birth(gameObject);

        // A camera rig that only frames Start; the zooms it is asked for show in the trace.
        auto& cameraObject = scene->CreateUnborn("Camera");
        auto& settings = cameraObject.AddComponent<Custom::Scripts::Core::CameraSettings>();
        auto& framing = scene->CreateUnborn("StartFraming", &cameraObject.GetNode());
        // The single entry ties UIState::Start to the framing node; no other state gets a camera
        // position here.
        FieldOf<std::vector<Custom::Scripts::Core::UIStateToPosition>>(settings, "_cameraPositions")
            .push_back({UIState::Start, framing.GetNode(), 0.5f});
        auto& rig = cameraObject.AddComponent<CameraMovement>();
        FieldOf<Ref<Custom::Scripts::Core::CameraSettings>>(rig, "_cameraSettings") = settings;
        scene->Birth(cameraObject);

        // The same object is reachable in two ways: by its tag and through the holder's
        // _droppedPeopleContainer field set below. Dropped() compares a person's parent with this
        // node.
        dropped = &scene->CreateObject("Dropped");
        dropped->SetTag("DroppedPeopleContainer");

        driverTemplate = &MakePersonTemplate("Driver");
        // Only the driver template is marked as Player and given an IK handler. Mobs come from the
        // same MakePersonTemplate and keep the type that Person starts with.
        FieldOf<PersonType>(*driverTemplate->GetComponent<Person>(), "_personType") = PersonType::Player;
        auto& ik = driverTemplate->AddComponent<MainPersonIkHandler>();
        FieldOf<Ref<MainPersonIkHandler>>(*driverTemplate->GetComponent<Person>(), "_ikHandler") = ik;
        // Without the clear, a second Build would leave the earlier templates at the front, and
        // Waiting would go on copying those.
        mobTemplates.clear();
        for (int i = 0; i < layout.peopleKinds; ++i)
            mobTemplates.push_back(&MakePersonTemplate("Mob" + std::to_string(i)));

        // Stays unborn until the end of Build, because the holder's slots, hang points, prefabs
        // and flags are all written below before the scooter is born.
        auto& scooter = scene->CreateUnborn("Scooter");
        holder = &scooter.AddComponent<PeopleHolder>();
        scooterAnimator = &scooter.AddComponent<engine::Animator>();
        scooterAnimator->SetController(ScooterController());
        Field<Ref<engine::Animator>>("_scooterAnimator") = *scooterAnimator;
        // The string serves as both the object's name and the holder's field name. Its second
        // character picks the side: 'l' in _leftHandPosition gives x = -0.3, and 'r' gives 0.3.
        for (const char* grip : {"_leftHandPosition", "_rightHandPosition"}) {
            auto& o = scene->CreateUnborn(grip, &scooter.GetNode());
            o.GetNode().SetLocalPosition({grip[1] == 'l' ? -0.3f : 0.3f, 1, 1});
            Field<Ref<engine::Node>>(grip) = o.GetNode();
        }
        // Makes one layer of slots and returns them in the order of zs. That order matters, since
        // tests address slots by index and Seated prints them in list order.
        auto slots = [&](const std::string& prefix, float x, const std::vector<float>& zs) {
            Slots out;
            for (size_t i = 0; i < zs.size(); ++i) {
                auto& o = scene->CreateUnborn(prefix + std::to_string(i), &scooter.GetNode());
                o.GetNode().SetLocalPosition({x, 0, zs[i]});
                auto& slot = o.AddComponent<StandPosition>();
                // As with the grips, the name is also the field to fill, and its second character
                // gives the sign of x. The offsets of 0.1 match the leg offsets in
                // MakePersonTemplate.
                for (const char* stick : {"_leftLegStickPosition", "_rightLegStickPosition"}) {
                    auto& body = scene->CreateUnborn(stick, &o.GetNode());
                    body.GetNode().SetLocalPosition({stick[1] == 'l' ? -0.1f : 0.1f, 0, 0});
                    auto& rb = body.AddComponent<engine::Rigidbody>();
                    // A kinematic body is not moved by gravity or contacts, so the stick point
                    // keeps its place under the slot.
                    FieldOf<bool>(rb, "_isKinematic") = true;
                    FieldOf<Ref<engine::Rigidbody>>(slot, stick) = rb;
                }
                out.emplace_back(slot);
            }
            return out;
        };
        Field<Slots>("_mainStandPositions") = slots("Main", 0, layout.main);
        Field<Slots>("_leftStandPositions") = slots("Left", -1, layout.left);
        Field<Slots>("_rightStandPositions") = slots("Right", 1, layout.right);
        Field<Slots>("_leftExtendedPositions") = slots("LeftExt", -2, layout.leftExtended);
        Field<Slots>("_rightExtendedPositions") = slots("RightExt", 2, layout.rightExtended);
        // This fills the singular _mainStandPosition, a field apart from the plural
        // _mainStandPositions list. Occupied and Seated therefore do not see the driver when given
        // one of the five lists.
        auto& driverSlot = scene->CreateUnborn("DriverSlot", &scooter.GetNode());
        driverSlot.GetNode().SetLocalPosition({0, 0, 0.5f});
        Field<Ref<StandPosition>>("_mainStandPosition") = driverSlot.AddComponent<StandPosition>();
        // Placed after the driver's slot is created, so one pass over the scooter's children
        // reaches that slot as well as the slots of the five lists.
        for (auto& slot : scooter.GetComponentsInChildren<StandPosition>(true))
            engine::StampRefOrigins(*slot);
        Field<Ref<Person>>("_mainPersonPrefab") = *driverTemplate->GetComponent<Person>();
        std::vector<Ref<HangPosition>> hangs;
        // The list starts in layout order, but a grapple pickup can reorder it. After one, an
        // index no longer has to match the number in the object's name.
        for (size_t i = 0; i < layout.hangs.size(); ++i) {
            auto& o = scene->CreateUnborn("Hang" + std::to_string(i), &scooter.GetNode());
            o.GetNode().SetLocalPosition(layout.hangs[i]);
            auto& point = o.AddComponent<HangPosition>();
            auto& rb = o.AddComponent<engine::Rigidbody>();
            FieldOf<bool>(rb, "_isKinematic") = true;
            FieldOf<Ref<engine::Rigidbody>>(point, "_connectPosition") = rb;
            hangs.emplace_back(point);
        }
        Field<std::vector<Ref<HangPosition>>>("_hangPositions") = hangs;
        Field<Ref<engine::Node>>("_droppedPeopleContainer") = dropped->GetNode();
        std::vector<Ref<Person>> people;
        for (engine::SceneObject* t : mobTemplates)
            people.emplace_back(t->GetComponent<Person>());
        Field<std::vector<Ref<Person>>>("_people") = people;
        std::vector<Ref<engine::Node>> spawns;
        // Each spawn node gets its own x, so with two nodes they stand at (0, 0, 20) and (1, 0,
        // 20), and a person's position tells which one it came from.
        for (int i = 0; i < layout.spawnNodes; ++i) {
            auto& o = scene->CreateObject("Spawn" + std::to_string(i));
            o.GetNode().SetPosition({static_cast<float>(i), 0, 20});
            spawns.emplace_back(o.GetNode());
        }
        Field<std::vector<Ref<engine::Node>>>("_spawnPositions") = spawns;
        Field<bool>("_canGrapple") = layout.canGrapple;
        Field<bool>("_canExtendScooter") = layout.canExtendScooter;
        // Comes after the last write to the holder's fields and before the scooter is born.
        engine::StampRefOrigins(*holder);
        scene->Birth(scooter);
        // The driver is created before the scooter's first frame.
        scene->Frame(1.0f / 60);
    }

    /// A person template (never born): the person with its visuals holder, a trigger hitbox and a rig of
    /// a mid-spine body with two legs hanging from it; each leg carries a pin joint (off until it holds
    /// something) and the spine a grapple joint.
    engine::SceneObject& MakePersonTemplate(const std::string& name) {
        auto& root = scene->CreateUnborn(name);
        auto& person = root.AddComponent<Person>();
        auto& animator = root.AddComponent<engine::Animator>();
        animator.SetController(PersonController());
        FieldOf<Ref<engine::Animator>>(person, "_animator") = animator;
        auto& hitbox = root.AddComponent<engine::SphereCollider>();
        FieldOf<bool>(hitbox, "_isTrigger") = true;
        auto& visuals = scene->CreateUnborn("Visuals", &root.GetNode());
        auto& rig = scene->CreateUnborn("Rig", &root.GetNode());
        auto& spine = scene->CreateUnborn("MidSpine", &rig.GetNode());
        spine.GetNode().SetLocalPosition({0, 1.2f, 0});
        auto& spineBody = spine.AddComponent<engine::Rigidbody>();
        spine.AddComponent<engine::CapsuleCollider>();
        auto& grapple = spine.AddComponent<engine::Joint>();
        grapple.SetEnabled(false);
        auto leg = [&](const std::string& legName, float x) -> engine::Joint& {
            auto& o = scene->CreateUnborn(legName, &spine.GetNode());
            o.GetNode().SetLocalPosition({x, -0.7f, 0});
            o.AddComponent<engine::Rigidbody>();
            o.AddComponent<engine::CapsuleCollider>();
            auto& hip = o.AddComponent<engine::Joint>();
            FieldOf<Ref<engine::Rigidbody>>(hip, "_connectedBody") = spineBody;
            auto& pin = o.AddComponent<engine::Joint>();
            pin.SetEnabled(false);
            return pin;
        };
        engine::Joint& leftLeg = leg("LeftLeg", -0.1f);
        engine::Joint& rightLeg = leg("RightLeg", 0.1f);
        FieldOf<Ref<engine::Joint>>(person, "_leftLegJoint") = leftLeg;
        FieldOf<Ref<engine::Joint>>(person, "_rightLegJoint") = rightLeg;
        // The left leg goes on in a shin of its own, with a joint that can hold a hang point too.
        auto& shin = scene->CreateUnborn("Shin", &leftLeg.GetNode());
        shin.GetNode().SetLocalPosition({0, -0.5f, 0});
        auto& shinBody = shin.AddComponent<engine::Rigidbody>();
        FieldOf<float>(shinBody, "_mass") = 0.5f;
        shin.AddComponent<engine::CapsuleCollider>();
        auto& knee = shin.AddComponent<engine::Joint>();
        FieldOf<Ref<engine::Rigidbody>>(knee, "_connectedBody") =
            leftLeg.Owner().GetComponent<engine::Rigidbody>();
        auto& shinGrip = shin.AddComponent<engine::Joint>();
        shinGrip.SetEnabled(false);
        // A hanging rider carries the shin on its leg and the legs on its spine: the end first.
        FieldOf<std::vector<Ref<engine::Rigidbody>>>(person, "_hangCarriedLimbs") = {
            shinBody, leftLeg.Owner().GetComponent<engine::Rigidbody>(),
            rightLeg.Owner().GetComponent<engine::Rigidbody>()};
        FieldOf<Ref<engine::Collider>>(person, "_hitbox") = hitbox;
        FieldOf<Ref<engine::SceneObject>>(person, "_rig") = rig;
        FieldOf<std::vector<Ref<engine::Joint>>>(person, "_grappleJoints") = {grapple};
        FieldOf<Ref<engine::Rigidbody>>(person, "_midSpine") = spineBody;
        FieldOf<Ref<engine::Node>>(person, "_visualsHolder") = visuals.GetNode();
        FieldOf<Vec3>(person, "_bounceMultiplierOnHop") = Vec3(0, 0.5f, 0);
        FieldOf<float>(person, "_bounceTime") = 0.4f;
        using Custom::Scripts::Utils::FloatRange;
        FieldOf<FloatRange>(person, "_flyForwardRange") = {2, 3};
        FieldOf<FloatRange>(person, "_flyForwardRange2") = {4, 5};
        FieldOf<FloatRange>(person, "_flySideRange") = {1, 2};
        FieldOf<FloatRange>(person, "_flyUpRange") = {6, 7};
        engine::StampRefOrigins(person);
        return root;
    }

    /// The person's controller: its parameters, an idle state, a victory state and the grapple jump clip
    /// (half a second). Nothing consumes the triggers, so a test reads whether each was fired.
    static std::shared_ptr<const engine::AnimatorController> PersonController() {
        // A function-local static is initialised once, on the first call, so the templates of
        // every test in the process share this controller. It is const, so a test cannot change it
        // for the others.
        static const auto controller = [] {
            auto c = std::make_shared<engine::AnimatorController>("Person");
            for (const char* b : {"apActive", "onScooter", "hasPickedUp"})
                c->AddParameter(b, engine::ParameterType::Bool);
            for (const char* t : {"jump", "shake", "land"})
                c->AddParameter(t, engine::ParameterType::Trigger);
            c->AddParameter("direction", engine::ParameterType::Float);
            auto jump = std::make_shared<engine::AnimationClip>("jumpEditable");
            jump->SetLength(0.5f);
            c->AddClip(jump);
            // The layer has to come before the states, because AddState refers to it by index 0.
            c->AddLayer("Base");
            c->AddState(0, "Idle");
            c->AddState(0, "Victory");
            return c;
        }();
        return controller;
    }
    /// The scooter's controller: the main-layer body count and the move trigger.
    static std::shared_ptr<const engine::AnimatorController> ScooterController() {
        // Built once and shared between tests, like the person's controller.
        static const auto controller = [] {
            auto c = std::make_shared<engine::AnimatorController>("Scooter");
            c->AddParameter("bodies", engine::ParameterType::Int);
            c->AddParameter("move", engine::ParameterType::Trigger);
            c->AddLayer("Base");
            c->AddState(0, "Idle");
            return c;
        }();
        return controller;
    }
    /// The animator of a person.
    static engine::Animator& AnimatorOf(const Person& p) {
        // Looks on the person's own object, where MakePersonTemplate puts the animator next to
        // Person. The result is dereferenced unchecked, so the person must come from such a
        // template.
        return *p.Owner().GetComponent<engine::Animator>();
    }
    /// True when the person's trigger of that name was fired and not consumed.
    static bool Fired(const Person& p, const char* trigger) {
        return AnimatorOf(p).IsTriggerSet(engine::Animator::StringToHash(trigger));
    }

    /// A person waiting on the track at `position`.
    Person& Waiting(Vec3 position = {0, 0, 10}) {
        // Spawns a new copy on each call, with no parent, so a person that is never picked up can
        // be recognised by its null parent. It copies the first template even when the layout asks
        // for several kinds.
        auto& copy = scene->Spawn(*mobTemplates.front(), nullptr, position);
        return *copy.GetComponent<Person>();
    }

    /// A described field of the holder.
    template <class V>
    V& Field(const std::string& name) {
        // Returns a reference into the live holder, so assigning or clearing through it changes
        // what the holder works with from then on.
        return FieldOf<V>(*holder, name);
    }
    Slots& List(const std::string& name) { return Field<Slots>(name); }
    // Uses at(), so an index past the end throws instead of reading outside the list. The index
    // counts in the list's current order.
    HangPosition& Hang(size_t i) { return *Field<std::vector<Ref<HangPosition>>>("_hangPositions").at(i); }

    /// Seats a fresh person on every slot of `slots` (picked up, so it is a real rider).
    void Fill(Slots& slots) {
        // Calls HopIn directly and so skips PickupPerson and its choice of slot. Tests use this to
        // set up a layer that a pickup would not have chosen yet. The slots should be free
        // beforehand, as nothing here checks.
        for (const Ref<StandPosition>& slot : slots)
            Waiting().HopIn(*slot);
    }
    /// Riders on the slots of a list.
    static int Occupied(const Slots& slots) {
        int n = 0;
        for (const Ref<StandPosition>& s : slots)
            n += s->HasStandingPerson() ? 1 : 0;
        return n;
    }
    /// The names of the slots of `slots` that hold a rider, in list order.
    static std::string Seated(const Slots& slots) {
        std::string out;
        // One character per slot: 'x' for a rider, '.' for a free slot. Three slots with only the
        // middle one taken give ".x.".
        for (const Ref<StandPosition>& s : slots)
            out += s->HasStandingPerson() ? "x" : ".";
        return out;
    }
    /// True when the person has left the scooter into the drop container.
    bool Dropped(const Person& p) const { return p.GetNode().Parent() == &dropped->GetNode(); }

    // These pointers do not own anything; the objects belong to the scene. When a test replaces
    // the scene, they are stale until the next Build sets them again.
    UIManager* ui = nullptr;
    PeopleHolder* holder = nullptr;
    engine::Animator* scooterAnimator = nullptr;
    engine::SceneObject* dropped = nullptr;
    engine::SceneObject* driverTemplate = nullptr;
    std::vector<engine::SceneObject*> mobTemplates;
};

}  // namespace game::test
