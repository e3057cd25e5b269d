/*
 * Drives whole scenes through frames and checks what the physics components give back: node poses,
 * contact calls, ray hits and joint behaviour. The fixture holds one scene and one log; its
 * helpers add objects, and Run plays frames, with a callback that can move nodes before each
 * frame. Recorder components write contact calls into the shared log, so a test can check how
 * often a call came and between which objects. Tests that cast rays before running a frame call
 * SyncTransforms first, because that brings node changes into the physics. The rig tests build a
 * jointed skeleton out of the same components and let it collapse.
 */
#include "engine/physics/PhysicsSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/core/Reflect.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Joint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/engine/physics/RagdollRig.h"
#include "tests/helpers/FreshContext.h"

namespace engine {
namespace {

// Serves both as the fixed step and as the length of the frames that Run plays, so a frame brings
// one step's worth of time. One second is 50 frames.
constexpr float kDt = 0.02f;

// Writes every contact call it gets as "<own object> <call> <other object>", and can act on a trigger enter.
class ContactRecorder : public Component {
public:
    // Borrowed from the fixture, not owned. Write uses it unchecked, so it has to be set before
    // the first contact call; Record does that as it adds the component.
    std::vector<std::string>* log = nullptr;
    // Optional. It runs after the entry is written, so the call stays in the log even if the
    // callback switches off one of the two objects.
    std::function<void(Collider&)> onTriggerEnter;
    Vec3 lastNormal{0.0f};
    Collider* lastCollider = nullptr;
    // Null when the other side has a collider but no body. Like the two fields above, it holds the
    // latest collision enter, and a later one overwrites it.
    Rigidbody* lastRigidbody = nullptr;

    void OnTriggerEnter(Collider& other) override {
        Write("trigger-enter", other);
        if (onTriggerEnter) onTriggerEnter(other);
    }
    void OnTriggerExit(Collider& other) override { Write("trigger-exit", other); }
    void OnCollisionEnter(const Collision& c) override {
        Write("collision-enter", *c.collider);
        lastNormal = c.normal;
        lastCollider = c.collider;
        lastRigidbody = c.rigidbody;
    }
    void OnCollisionExit(const Collision& c) override { Write("collision-exit", *c.collider); }

private:
    // Entries name objects, not colliders. Two objects with the same name can't be told apart in
    // the log, so recorded objects need distinct names.
    void Write(const char* what, Collider& other) {
        log->push_back(Owner().Name() + " " + what + " " + other.Owner().Name());
    }
};

class PhysicsSystemTest : public ::testing::Test {
protected:
    // Runs after the members are constructed and before the test body, so the component types are
    // registered before a test adds its first component.
    void SetUp() override {
        RegisterPhysicsComponents();
        Time::SetFixedDeltaTime(kDt);
    }

    // Declared ahead of the scene, so it is constructed first and destroyed after the scene.
    test::FreshContext fresh;
    Scene scene;
    std::vector<std::string> log;

    PhysicsSystem& Physics() { return PhysicsSystem::Of(scene); }

    // The position is in world space even under a parent, and the size is the full edge length
    // before the node's scale. A box of size 1 at y 0.5 therefore stands exactly on y 0.
    SceneObject& Box(const std::string& name, Vec3 position, Vec3 size, Node* parent = nullptr) {
        SceneObject& o = scene.CreateObject(name, parent);
        o.GetNode().SetPosition(position);
        o.AddComponent<BoxCollider>().SetSize(size);
        return o;
    }
    // A centre at -0.5 and a height of 1 put the top face at y 0, so a resting unit box has its
    // centre at 0.5. There is no body, so the ground is static.
    SceneObject& Ground() { return Box("Ground", {0, -0.5f, 0}, {40, 1, 40}); }
    ContactRecorder& Record(SceneObject& o) {
        auto& r = o.AddComponent<ContactRecorder>();
        r.log = &log;
        return r;
    }
    void Run(float seconds, const std::function<void(int)>& eachFrame = {}) {
        // Rounded, not truncated, because 0.02f is not exact and a quotient just under a whole
        // number would lose a frame. Run(kDt) gives exactly one frame and Run(3.0f) gives 150.
        const int frames = static_cast<int>(std::lround(seconds / kDt));
        for (int i = 0; i < frames; ++i) {
            // Called before the frame, so the frame sees the node where the callback put it. The
            // index starts at 0 again in each Run.
            if (eachFrame) eachFrame(i);
            scene.Frame(kDt);
        }
    }
    // Compares whole entries, so the order of the names matters: "Box collision-enter Ground" and
    // "Ground collision-enter Box" are counted apart.
    int Count(const std::string& entry) const {
        return static_cast<int>(std::count(log.begin(), log.end(), entry));
    }
};

TEST_F(PhysicsSystemTest, DynamicBodyFallsRestsAndWritesItsNodeWithOneCollisionEachSide) {
    SceneObject& ground = Ground();
    SceneObject& box = Box("Box", {0, 3, 0}, Vec3(1));
    // A turn about the vertical keeps the bottom face level, so the landing gives the box no
    // reason to tip. The 30 degrees must come through the writes to the node unchanged.
    box.GetNode().SetRotation(EulerToQuat({0, 30, 0}));
    auto& body = box.AddComponent<Rigidbody>();
    auto& boxLog = Record(box);
    auto& groundLog = Record(ground);

    Run(3.0f);
    EXPECT_NEAR(box.GetNode().Position().y, 0.5f, 0.02f);
    EXPECT_NEAR(box.GetNode().EulerAngles().y, 30.0f, 0.5f);
    EXPECT_LT(glm::length(body.Velocity()), 0.02f);
    // Exactly two entries also rules out an exit followed by a new enter while the box settles on
    // the ground.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(Count("Box collision-enter Ground"), 1);
    EXPECT_EQ(Count("Ground collision-enter Box"), 1);
    // Each side sees the normal pointing at itself, and the other side's body.
    EXPECT_GT(boxLog.lastNormal.y, 0.99f);
    EXPECT_LT(groundLog.lastNormal.y, -0.99f);
    EXPECT_EQ(groundLog.lastRigidbody, &body);
    // The ground has no Rigidbody, so the box is handed null here; a handler must be ready for
    // that.
    EXPECT_EQ(boxLog.lastRigidbody, nullptr);
    EXPECT_EQ(boxLog.lastCollider, ground.GetComponent<Collider>());
}

TEST_F(PhysicsSystemTest, GameCodeMovingADynamicBodysNodeTeleportsIt) {
    Ground();
    SceneObject& box = Box("Box", {0, 0.5f, 0}, Vec3(1));
    box.AddComponent<Rigidbody>();
    Run(0.5f);
    // By now the body rests at y 0.5. If the physics did not notice the write, it would put the
    // node back there instead of continuing from the new place.
    box.GetNode().SetPosition({5, 4, 0});
    Run(kDt);
    EXPECT_NEAR(box.GetNode().Position().x, 5.0f, 1e-4f);
    // One step of falling from rest costs a few millimetres, so 3.9 leaves ample room while still
    // telling the teleport from the old height of 0.5.
    EXPECT_GT(box.GetNode().Position().y, 3.9f);
}

TEST_F(PhysicsSystemTest, KinematicBodyFollowsItsNodeAndPushesADynamicOne) {
    Ground();
    SceneObject& pusher = Box("Pusher", {-2, 0.5f, 0}, Vec3(1));
    auto& kinematic = pusher.AddComponent<Rigidbody>();
    kinematic.SetIsKinematic(true);
    SceneObject& box = Box("Box", {0, 0.5f, 0}, Vec3(1));
    box.AddComponent<Rigidbody>();
    Run(1.0f);
    // With i + 1 the pusher already moves in the first frame and ends at -2 + 0.05 * 50 = 0.5. Its
    // front face is then at x 1.0, which has carried the box well past 0.9.
    Run(1.0f, [&](int i) { pusher.GetNode().SetPosition({-2 + 0.05f * (i + 1), 0.5f, 0}); });
    // The velocity comes from the node's movement over one step: 0.05 m in 0.02 s is 2.5 m/s.
    EXPECT_NEAR(kinematic.Velocity().x, 0.05f / kDt, 0.01f);
    EXPECT_GT(box.GetNode().Position().x, 0.9f);
    EXPECT_NEAR(pusher.GetNode().Position().x, 0.5f, 1e-4f);  // the physics never moves a kinematic node
}

// A raised deck over a road slab, as a level lays them: short rays straight down from just above the deck
// must find its top all along it, never the slab inside it.
TEST_F(PhysicsSystemTest, ShortDownwardRaysFindTheTopOfALargeBoxEverywhere) {
    SceneObject& deck = scene.CreateObject("Deck");
    deck.GetNode().SetPosition({0, 0.35f, 47});
    // Centre 0.35 plus half of 1.7 puts the deck's top at 1.2, and its length runs from z 42 to
    // 52. The slab's top lies at y 0, inside the deck.
    deck.GetNode().SetLocalScale({6, 1.7f, 10});
    deck.AddComponent<BoxCollider>();
    Box("Slab", {0, -0.25f, 46}, {6, 0.5f, 12});
    Physics().SyncTransforms();
    for (float z = 42.2f; z < 51.9f; z += 0.05f) {
        for (float x : {0.0f, -1.3f, 2.1f}) {
            // Starting at 1.4, the ray meets the deck after 0.2 and would meet the slab after 1.4,
            // still within its reach of 1.5. A missed deck therefore shows up as a wrong distance
            // and collider, not as an empty result.
            const auto hit = Physics().Raycast({x, 1.4f, z}, {0, -1, 0}, 1.5f);
            ASSERT_TRUE(hit.has_value()) << "x " << x << " z " << z;
            EXPECT_NEAR(hit->distance, 0.2f, 1e-3f) << "x " << x << " z " << z;
            EXPECT_EQ(hit->collider.Get(), deck.GetComponent<Collider>()) << "x " << x << " z " << z;
        }
    }
}

TEST_F(PhysicsSystemTest, CollidersTakeTheirNodesScaleOffsetAndPlace) {
    SceneObject& parent = scene.CreateObject("Parent");
    parent.GetNode().SetLocalScale({2, 1, 1});
    SceneObject& wall = Box("Wall", {10, 0, 0}, Vec3(1), &parent.GetNode());
    // The centre is in the node's own units: 0.5 doubled by the parent's scale moves the box by 1,
    // from 10 to 11, and its width becomes 2.
    wall.GetComponent<BoxCollider>()->SetCenter({0.5f, 0, 0});
    Physics().SyncTransforms();
    // Scaled by two along X, centre included: the box spans 10 .. 12.
    auto hit = Physics().Raycast({0, 0, 0}, {1, 0, 0}, 100);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->distance, 10.0f, 1e-3f);
    EXPECT_EQ(hit->collider.Get(), wall.GetComponent<Collider>());

    // Changing just the parent's scale must reach the child's collider too. At scale 1 the centre
    // offset is 0.5 again, so the box spans 20 to 21 and the ray meets it at 20. This time a frame
    // brings the change across, without an explicit sync.
    parent.GetNode().SetLocalScale({1, 1, 1});
    wall.GetNode().SetPosition({20, 0, 0});
    Run(kDt);
    hit = Physics().Raycast({0, 0, 0}, {1, 0, 0}, 100);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->distance, 20.0f, 1e-3f);
    EXPECT_FALSE(hit->rigidbody);
}

TEST_F(PhysicsSystemTest, ACollidersTinyMovesAddUpUntilItIsPlacedWhereItWasMoved) {
    SceneObject& wall = Box("Wall", {2, 0, 0}, Vec3(1));
    Physics().SyncTransforms();
    const auto before = Physics().Raycast({0, 0, 0}, {1, 0, 0}, 5);
    ASSERT_TRUE(before.has_value());
    // Each step is below what counts as a move, so it is not applied alone; together they are.
    for (int i = 1; i <= 50; ++i) {
        // Computed from the start on each pass, so rounding does not pile up. The last position is
        // 2 + 50 * 4e-6 = 2.0002.
        wall.GetNode().SetPosition({2 + 4e-6f * static_cast<float>(i), 0, 0});
        Physics().SyncTransforms();
    }
    const auto after = Physics().Raycast({0, 0, 0}, {1, 0, 0}, 5);
    ASSERT_TRUE(after.has_value());
    // Comparing each position with the previous one, and not with the one last applied, would
    // leave this difference at 0. Subtracting the two distances cancels any fixed error in the
    // ray, which matters for a move this small.
    EXPECT_NEAR(after->distance - before->distance, 2e-4f, 2e-5f);
}

TEST_F(PhysicsSystemTest, TriggerCallsReachTheColliderObjectItsBodyObjectAndTheOtherSide) {
    SceneObject& scooter = scene.CreateObject("Scooter");
    scooter.GetNode().SetPosition({0, 0.5f, -3});
    // The scooter has a body but no collider; its child has the collider. This lets the test see
    // whether calls also climb from the collider's object to the object that holds the body.
    scooter.AddComponent<Rigidbody>().SetIsKinematic(true);
    Record(scooter);
    SceneObject& sensor = Box("Sensor", {0, 0.5f, -3}, Vec3(1), &scooter.GetNode());
    sensor.GetComponent<BoxCollider>()->SetIsTrigger(true);
    Record(sensor);
    SceneObject& person = Box("Person", {0, 0.5f, 0}, {0.6f, 1, 0.6f});
    person.GetComponent<BoxCollider>()->SetIsTrigger(true);
    Record(person);
    SceneObject& post = Box("Post", {0, 0.5f, 3}, {0.3f, 1, 0.3f});
    Record(post);

    // The sensor travels from z -3 to -3 + 0.1 * 99 = 6.9, so it passes completely through the
    // person at 0 and the post at 3.
    Run(2.0f, [&](int i) { scooter.GetNode().SetPosition({0, 0.5f, -3 + 0.1f * i}); });
    for (const char* other : {"Person", "Post"}) {
        SCOPED_TRACE(other);
        for (const std::string side : {"Sensor", "Scooter"}) {
            EXPECT_EQ(Count(side + " trigger-enter " + other), 1);
            EXPECT_EQ(Count(side + " trigger-exit " + other), 1);
        }
        // The other side is handed the collider that touched it, so it names Sensor and not the
        // scooter that carries it.
        EXPECT_EQ(Count(std::string(other) + " trigger-enter Sensor"), 1);
        EXPECT_EQ(Count(std::string(other) + " trigger-exit Sensor"), 1);
    }
    // Each of the two others accounts for an enter and an exit on Sensor, on Scooter and on
    // itself, which is 6 entries and 12 in total. A duplicate or an entry with another name would
    // break the sum.
    EXPECT_EQ(log.size(), 12u);
}

TEST_F(PhysicsSystemTest, DeactivatingObjectsFromAnEnterCallSilencesTheirPairs) {
    SceneObject& scooter = scene.CreateObject("Scooter");
    scooter.AddComponent<Rigidbody>().SetIsKinematic(true);
    SceneObject& sensor = Box("Sensor", {0, 0, 0}, Vec3(1), &scooter.GetNode());
    sensor.GetComponent<BoxCollider>()->SetIsTrigger(true);
    auto& router = Record(sensor);
    // Two entrances of a gate touched in the same step; the first one entered goes away, as the router does.
    SceneObject& left = Box("Left", {-0.6f, 0, 3}, Vec3(1));
    // Left covers x -1.1 to -0.1 and this one 0.1 to 1.1. The sensor covers -0.5 to 0.5, so it
    // overlaps both, and their equal z makes it reach them in the same step.
    SceneObject& right = Box("Right", {0.6f, 0, 3}, Vec3(1));
    for (SceneObject* gate : {&left, &right})
        gate->GetComponent<BoxCollider>()->SetIsTrigger(true);
    Record(left);
    Record(right);
    router.onTriggerEnter = [&](Collider& other) { other.Owner().SetActive(false); };

    Run(1.5f, [&](int i) { scooter.GetNode().SetPosition({0, 0, 0.1f * i}); });
    // The scooter hears of each entrance once; each entrance is switched off by that call before its own
    // enter call, so it never gets one; and no exit ever mentions either.
    const int enters = Count("Sensor trigger-enter Left") + Count("Sensor trigger-enter Right");
    EXPECT_EQ(enters, 2);
    EXPECT_EQ(Count("Left trigger-enter Sensor") + Count("Right trigger-enter Sensor"), 0);
    for (const std::string& entry : log)
        EXPECT_EQ(entry.find("exit"), std::string::npos) << entry;
    EXPECT_FALSE(left.ActiveSelf());
    EXPECT_FALSE(right.ActiveSelf());

    // The scooter's own sensor switched off in the middle of a batch: nothing more about it.
    log.clear();
    SceneObject& third = Box("Third", {0, 0, 20}, Vec3(1));
    // The two boxes lie 0.2 apart, so the jump to 20.1 lands the sensor in both at once and puts
    // two pairs in one batch.
    SceneObject& fourth = Box("Fourth", {0, 0, 20.2f}, Vec3(1));
    third.GetComponent<BoxCollider>()->SetIsTrigger(true);
    fourth.GetComponent<BoxCollider>()->SetIsTrigger(true);
    Record(third);
    Record(fourth);
    router.onTriggerEnter = [&](Collider&) { sensor.SetActive(false); };
    scooter.GetNode().SetPosition({0, 0, 20.1f});
    Run(kDt);
    // The single entry is the sensor's first enter. The second pair and the enter calls of the
    // boxes themselves are dropped, because the sensor was switched off before their turn.
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(PhysicsSystemTest, ObjectLayersFollowTheMatrixForContactsAndRays) {
    constexpr int kGround = 3, kRig = 4, kFlown = 5;
    LayerMatrix matrix;
    matrix.Set(kFlown, kGround, false);
    Physics().SetLayerMatrix(matrix);
    SceneObject& ground = Ground();
    ground.SetLayer(kGround);
    SceneObject& bone = Box("Bone", {0, 0.5f, 0}, Vec3(1));
    bone.SetLayer(kRig);
    bone.AddComponent<Rigidbody>();
    Record(bone);
    Run(1.0f);
    EXPECT_NEAR(bone.GetNode().Position().y, 0.5f, 0.02f);
    // The bone is still on kRig, which kFlown may meet, so this ray has something to hit even
    // though the ground is outside its mask.
    EXPECT_TRUE(Physics().Raycast({0, 5, 0}, {0, -1, 0}, 10, Physics().Layers().MaskFor(kFlown)).has_value());

    // Put on a layer the ground does not meet, it falls through with one exit.
    bone.SetLayer(kFlown);
    // A body that has come to rest may be asleep and would stay in place without its support, so
    // it is woken after the layer change.
    bone.GetComponent<Rigidbody>()->WakeUp();
    Run(1.0f);
    EXPECT_LT(bone.GetNode().Position().y, -1.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"Bone collision-enter Ground", "Bone collision-exit Ground"}));
    // The ray ends at y -5. The bone's one second of falling has to leave it above that, so a
    // longer run would lose the hit.
    const auto hit = Physics().Raycast({0, 5, 0}, {0, -1, 0}, 10, Physics().Layers().MaskFor(kFlown));
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider.Get(), bone.GetComponent<Collider>());  // the ground is not seen, the bone is
}

TEST_F(PhysicsSystemTest, CollidersJoinAndLeaveTheNearestBodyAboveThem) {
    SceneObject& root = scene.CreateObject("Root");
    auto& body = root.AddComponent<Rigidbody>();
    body.SetUseGravity(false);
    SceneObject& part = Box("Part", {0, 0, 1}, Vec3(1), &root.GetNode());
    auto& collider = *part.GetComponent<BoxCollider>();
    // No frame has run yet: the collider finds the body above it as it is added. Switching the
    // body off and on below likewise takes effect at once.
    EXPECT_EQ(collider.AttachedRigidbody(), &body);

    body.SetEnabled(false);
    EXPECT_EQ(collider.AttachedRigidbody(), nullptr);
    EXPECT_FALSE(Physics().World().ColliderBody(collider.Id()));
    body.SetEnabled(true);
    EXPECT_EQ(collider.AttachedRigidbody(), &body);
    EXPECT_EQ(Physics().World().ColliderBody(collider.Id()), body.Body());

    // The part moves with the body, offset included.
    body.SetVelocity({0, 0, 10});
    // 10 m/s for 0.5 s is 5 m, and the part starts 1 m ahead of the root, hence z 6. The ray then
    // checks that the collider went along, not just the node.
    Run(0.5f);
    EXPECT_NEAR(part.GetNode().Position().z, 6.0f, 0.01f);
    const auto hit = Physics().Raycast({0, 5, 6}, {0, -1, 0}, 10);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider.Get(), &collider);
    EXPECT_EQ(hit->rigidbody.Get(), &body);
}

TEST_F(PhysicsSystemTest, ExplosionThrowsPiecesAwayFromThePoint) {
    SceneObject& wreck = scene.CreateObject("Wreck");
    // Inactive while it is being filled, so the pieces come into play together once they are
    // complete.
    wreck.SetActive(false);
    std::vector<SceneObject*> pieces;
    // The first and last pieces lie 1 m and 2 m from the blast point, and the speed comparison at
    // the end relies on those two places in the list.
    for (Vec3 at : {Vec3(1, 0.5f, 0), Vec3(-1, 0.5f, 0), Vec3(0, 0.5f, 1), Vec3(0, 0.5f, -2)}) {
        SceneObject& piece = Box("Piece", at, Vec3(0.3f), &wreck.GetNode());
        piece.AddComponent<Rigidbody>().SetUseGravity(false);
        pieces.push_back(&piece);
    }
    wreck.SetActive(true);
    for (Rigidbody* rb : wreck.GetComponentsInChildren<Rigidbody>())
        rb->AddExplosionForce(100.0f, {0, 0.5f, 0}, 5.0f);
    Run(kDt);
    for (SceneObject* piece : pieces) {
        const Vec3 away = glm::normalize(piece->GetNode().Position() - Vec3(0, 0.5f, 0));
        const Vec3 v = piece->GetComponent<Rigidbody>()->Velocity();
        // A dot product of 0.999 allows about 2.5 degrees. Gravity is off for the pieces, so the
        // velocity comes from the explosion alone.
        EXPECT_GT(glm::dot(glm::normalize(v), away), 0.999f);
    }
    // Nearer pieces fly faster.
    EXPECT_GT(glm::length(pieces[0]->GetComponent<Rigidbody>()->Velocity()),
              glm::length(pieces[3]->GetComponent<Rigidbody>()->Velocity()));
}

// A person's rig as scene data builds it: bone objects nested under the pelvis, each with a kinematic body, a
// switched-off capsule and a joint to its parent bone.
struct SceneRig {
    SceneObject* root = nullptr;
    // In the order of HumanoidBones, so one index serves both lists. The scene owns the objects.
    std::vector<SceneObject*> bones;
};

// Objects stay unborn until the whole rig is set up, so the components start with their final
// settings. A bone's parent must come before it in the list, because the parent is looked up among
// the bones already built.
SceneRig BuildRig(Scene& scene, Vec3 origin) {
    SceneRig rig;
    rig.root = &scene.CreateUnborn("Person");
    rig.root->GetNode().SetPosition(origin);
    const auto& bones = testing::HumanoidBones();
    for (const testing::RigBone& bone : bones) {
        Node* parent = bone.parent < 0 ? &rig.root->GetNode() : &rig.bones[bone.parent]->GetNode();
        SceneObject& o = scene.CreateUnborn("Bone" + std::to_string(rig.bones.size()), parent);
        o.GetNode().SetPosition(origin + bone.position);
        o.SetLayer(4);
        auto& rb = o.AddComponent<Rigidbody>();
        rb.SetIsKinematic(true);
        rb.SetMass(bone.mass);
        auto& capsule = o.AddComponent<CapsuleCollider>();
        capsule.SetRadius(bone.radius);
        capsule.SetHeight(bone.height);
        capsule.SetEnabled(false);
        if (bone.flat) o.GetNode().SetRotation(EulerToQuat({0, 0, 90}));
        // The bone without a parent gets no joint, so ten bones make nine joints.
        if (bone.parent >= 0) {
            auto& joint = o.AddComponent<Joint>();
            joint.SetConnectedBody(rig.bones[bone.parent]->GetComponent<Rigidbody>());
        }
        rig.bones.push_back(&o);
    }
    // Anchors are in each bone's own frame: where it meets its parent.
    for (size_t i = 0; i < bones.size(); ++i)
        if (Joint* j = rig.bones[i]->GetComponent<Joint>()) {
            // The anchor is set through the described fields, found by name and written through a
            // raw pointer. The name and the Vec3 type here must agree with what Joint describes,
            // or the anchor is not set as intended.
            Fields<Joint> f;
            Joint::Describe(f);
            for (auto& field : f.fields)
                if (field.name == "_anchor")
                    *static_cast<Vec3*>(field.access(j)) = bones[i].joint - bones[i].position;
        }
    // Has to follow the anchor loop, so that the joints start from the anchors written there.
    scene.Birth(*rig.root);
    return rig;
}

// Turns an animated rig into a limp one. The velocity is cleared so that limbs don't keep speed
// from following their nodes, and the search must return switched-off colliders too, since those
// are the ones to switch on.
void EnableRagdoll(SceneObject& rigRoot) {
    for (Rigidbody* rb : rigRoot.GetComponentsInChildren<Rigidbody>()) {
        rb->SetIsKinematic(false);
        rb->SetVelocity(Vec3(0.0f));
    }
    for (Collider* c : rigRoot.GetComponentsInChildren<Collider>()) {
        c->SetIsTrigger(false);
        c->SetEnabled(true);
    }
}

TEST_F(PhysicsSystemTest, InertRigStaysAnimatedThenCollapsesAsARagdollAndRests) {
    Ground();
    SceneRig rig = BuildRig(scene, {0, 0, 0});
    ASSERT_EQ(rig.bones.size(), 10u);
    // Animated: the rig follows its nodes and costs the simulation nothing.
    Run(0.5f, [&](int i) { rig.root->GetNode().SetPosition({0.01f * i, 0, 0}); });
    for (SceneObject* bone : rig.bones)
        EXPECT_FALSE(Physics().World().IsBodySimulated(bone->GetComponent<Rigidbody>()->Body()));
    // Bone 3 is the head at 1.72. Sliding the root sideways must not change its height.
    EXPECT_NEAR(rig.bones[3]->GetNode().Position().y, 1.72f, 1e-4f);

    EnableRagdoll(*rig.root);
    rig.bones[2]->GetComponent<Rigidbody>()->AddForce({0, 0, 30}, ForceMode::Impulse);
    Run(8.0f);
    float highest = -1e9f, lowest = 1e9f, fastest = 0.0f;
    for (SceneObject* bone : rig.bones) {
        const Vec3 p = bone->GetNode().Position();
        highest = std::max(highest, p.y);
        lowest = std::min(lowest, p.y);
        fastest = std::max(fastest, glm::length(bone->GetComponent<Rigidbody>()->Velocity()));
    }
    // The head began at 1.72, so a highest bone under 0.45 means the rig lies down; a lowest one
    // above 0 means nothing sank through the ground.
    EXPECT_LT(highest, 0.45f);
    EXPECT_GT(lowest, 0.0f);
    EXPECT_LT(fastest, 0.05f);
    const PhysicsWorld& world = Physics().World();
    for (SceneObject* bone : rig.bones)
        if (Joint* j = bone->GetComponent<Joint>()) {
            ASSERT_TRUE(world.IsValid(j->Id()));
            EXPECT_LT(glm::length(world.JointAnchorWorld(j->Id()) - world.JointConnectedAnchorWorld(j->Id())),
                      0.03f);
        }
}

TEST_F(PhysicsSystemTest, SpawnedRigsJointTheirOwnBones) {
    SceneRig rig = BuildRig(scene, {0, 0, 0});
    // The template is switched off so that just the two copies, spawned 10 m apart, take part.
    rig.root->SetActive(false);
    SceneObject& a = scene.Spawn(*rig.root, nullptr, Vec3(5, 0, 0));
    SceneObject& b = scene.Spawn(*rig.root, nullptr, Vec3(-5, 0, 0));
    a.SetActive(true);
    b.SetActive(true);
    for (SceneObject* copy : {&a, &b}) {
        const auto joints = copy->GetComponentsInChildren<Joint>();
        ASSERT_EQ(joints.size(), 9u);
        for (Joint* j : joints) {
            ASSERT_NE(j->ConnectedBody(), nullptr);
            // A copied joint must refer to the bone in its own copy. One still pointing at the
            // template's bone would fail here.
            EXPECT_TRUE(j->ConnectedBody()->GetNode().IsChildOf(&copy->GetNode()));
            EXPECT_TRUE(Physics().World().IsValid(j->Id()));
        }
    }
    EnableRagdoll(a);
    Run(1.0f);
    // The other copy stays where it was spawned, the first one falls.
    EXPECT_NEAR(b.GetComponentsInChildren<Rigidbody>()[3]->GetNode().Position().y, 1.72f, 1e-4f);
    // There is no ground in this test, so the limp copy simply keeps falling.
    EXPECT_LT(a.GetComponentsInChildren<Rigidbody>()[3]->GetNode().Position().y, 1.0f);
}

TEST_F(PhysicsSystemTest, JointIsMovedAndReconnectedClearedAndDestroyed) {
    SceneObject& stick = scene.CreateObject("Stick");
    stick.GetNode().SetPosition({2, 3, 0});
    auto& stickBody = stick.AddComponent<Rigidbody>();
    stickBody.SetIsKinematic(true);
    SceneObject& leg = scene.CreateObject("Leg");
    leg.GetNode().SetPosition({0, 1, 0});
    auto& sphere = leg.AddComponent<SphereCollider>();
    sphere.SetRadius(0.2f);
    auto& legBody = leg.AddComponent<Rigidbody>();
    legBody.SetDrag(2.0f);
    auto& joint = leg.AddComponent<Joint>();
    joint.SetConnectedBody(nullptr);  // held where it is
    Run(1.0f);
    EXPECT_NEAR(leg.GetNode().Position().y, 1.0f, 0.01f);

    // As a ragdoll's leg is pinned: the joint's node goes to the stick, then the joint connects to it.
    leg.GetNode().SetPosition(stick.GetNode().Position());
    // Connecting fixes the joint at the place the two bodies have at that moment, so the leg's
    // node must already be at the stick. In the reverse order the old distance would be kept.
    joint.SetConnectedBody(&stickBody);
    Run(2.0f, [&](int i) { stick.GetNode().SetPosition({2 + 0.02f * i, 3, 0}); });
    EXPECT_NEAR(glm::length(leg.GetNode().Position() - stick.GetNode().Position()), 0.0f, 0.05f);

    joint.SetConnectedBody(nullptr);
    const Vec3 heldAt = leg.GetNode().Position();
    // The stick moves on to 3 + 0.05 * 49 = 5.45, so a leg that still followed it would be far
    // from where it was held.
    Run(1.0f, [&](int i) { stick.GetNode().SetPosition({3 + 0.05f * i, 3, 0}); });
    EXPECT_NEAR(glm::length(leg.GetNode().Position() - heldAt), 0.0f, 0.05f);

    scene.Destroy(joint);
    Run(1.0f);
    EXPECT_LT(leg.GetNode().Position().y, heldAt.y - 1.0f);
}

TEST_F(PhysicsSystemTest, MeshColliderRampTurnsTheRayNormal) {
    SceneObject& ramp = scene.CreateObject("Ramp");
    ramp.GetNode().SetRotation(EulerToQuat({-30, 0, 0}));
    // This order of indices makes both triangles face +Y before the node is turned, so the
    // expected normal is the node's up direction.
    ramp.AddComponent<MeshCollider>().SetMesh({{-2, 0, -2}, {2, 0, -2}, {2, 0, 2}, {-2, 0, 2}},
                                              {0, 2, 1, 0, 3, 2});
    Physics().SyncTransforms();
    const auto hit = Physics().Raycast({0, 5, 0}, {0, -1, 0}, 10);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(glm::length(hit->normal - ramp.GetNode().Up()), 0.0f, 1e-3f);

    SceneObject& bad = scene.CreateUnborn("Bad");
    // Indices 1 and 2 point past the single vertex. SetMesh accepts them on an unborn object, and
    // the error comes at birth.
    bad.AddComponent<MeshCollider>().SetMesh({{0, 0, 0}}, {0, 1, 2});
    EXPECT_THROW(scene.Birth(bad), FatalError);
}

TEST_F(PhysicsSystemTest, ComponentTypesDescribeTheirFields) {
    struct Case {
        const char* type;
        std::vector<std::string> fields;
    };
    // The lists are compared in order, so moving a field within a type's description fails the
    // test just as adding or renaming one does.
    const Case cases[] = {
        {"Rigidbody", {"_mass", "_isKinematic", "_useGravity", "_drag", "_angularDrag"}},
        {"BoxCollider", {"_isTrigger", "_center", "_size"}},
        {"SphereCollider", {"_isTrigger", "_center", "_radius"}},
        {"CapsuleCollider", {"_isTrigger", "_center", "_radius", "_height"}},
        {"MeshCollider", {"_isTrigger", "_center", "_convex", "_vertices", "_triangles"}},
        {"Joint",
         {"_connectedBody", "_type", "_anchor", "_axis", "_swingAxis", "_swingLimit1", "_swingLimit2",
          "_twistLimit"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const ComponentType* type = Registry::Find(c.type);
        ASSERT_NE(type, nullptr);
        std::vector<std::string> names;
        for (const FieldInfo& f : type->fields)
            names.push_back(f.name);
        EXPECT_EQ(names, c.fields);
        EXPECT_TRUE(static_cast<bool>(type->create));
    }
}

}  // namespace
}  // namespace engine
