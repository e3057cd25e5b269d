#include "game/ViewClearance.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/GameTrace.h"
#include "game/Gameplay/Scooter.h"

namespace {

using Box = ViewClearance::Box;

// How high above the bottom of the scooter a road marking may stand.
constexpr float kRoadMarking = 0.1f;

Box Empty() {
    return {engine::Vec3(std::numeric_limits<float>::max()),
            engine::Vec3(std::numeric_limits<float>::lowest())};
}

void Grow(Box& box, engine::Vec3 p) {
    box.min = glm::min(box.min, p);
    box.max = glm::max(box.max, p);
}

bool IsEmpty(const Box& box) {
    return box.min.x > box.max.x;
}

// The world box around a local box carried by a node's matrix: the centre carried over, the half size
// spread over the axes by the matrix's absolute values (the same box as its eight corners make, for a third
// of the work; every mesh of the crowd is measured every frame).
void GrowByCorners(Box& box, const engine::Mat4& world, engine::Vec3 lo, engine::Vec3 hi) {
    const engine::Vec3 centre = (lo + hi) * 0.5f;
    const engine::Vec3 half = (hi - lo) * 0.5f;
    const engine::Vec3 c = engine::Vec3(world * glm::vec4(centre, 1.0f));
    const engine::Vec3 e = glm::abs(engine::Vec3(world[0])) * half.x +
                           glm::abs(engine::Vec3(world[1])) * half.y +
                           glm::abs(engine::Vec3(world[2])) * half.z;
    Grow(box, c - e);
    Grow(box, c + e);
}

// A mesh's own extent: it never changes and the built-in shapes are shared, so each mesh is measured once.
const Box& LocalBox(const engine::MeshData& data) {
    static std::unordered_map<std::uint64_t, Box> localBoxes;
    auto [it, added] = localBoxes.try_emplace(data.Id(), Empty());
    if (added)
        for (const engine::Vec3& p : data.Positions())
            Grow(it->second, p);
    return it->second;
}

// Which mesh a renderer draws, told without taking a share of it: its data mesh's id, else its built-in
// shape.
std::uint64_t MeshKey(const engine::MeshRenderer& mesh) {
    return mesh._meshData ? mesh._meshData->Id() << 1 : (static_cast<std::uint64_t>(mesh._mesh) << 1) | 1;
}

// The local box of the mesh a renderer draws (empty without one).
Box LocalBoxOf(const engine::MeshRenderer& mesh) {
    const auto data = mesh.Mesh();
    return data ? LocalBox(*data) : Empty();
}

Box WorldBox(const engine::MeshRenderer& mesh, const Box& local) {
    Box world = Empty();
    if (!IsEmpty(local)) GrowByCorners(world, mesh.GetNode().LocalToWorld(), local.min, local.max);
    return world;
}

}  // namespace

ViewClearance::Box ViewClearance::MeshBox(const engine::MeshRenderer& mesh) {
    const auto data = mesh.Mesh();
    if (!data) return Empty();
    return WorldBox(mesh, LocalBox(*data));
}

namespace {

// A world-space canvas is a flat rect in its node's plane, placed by its pivot.
Box CanvasBox(const engine::Canvas& canvas) {
    Box world = Empty();
    const auto* rect = canvas.Owner().GetComponent<engine::RectTransform>();
    if (!rect) return world;
    const engine::Vec2 size = rect->OffsetMax() - rect->OffsetMin();
    const engine::Vec2 pivot = rect->Pivot();
    const engine::Vec3 lo(-pivot.x * size.x, -pivot.y * size.y, 0.0f);
    const engine::Vec3 hi((1.0f - pivot.x) * size.x, (1.0f - pivot.y) * size.y, 0.0f);
    GrowByCorners(world, canvas.GetNode().LocalToWorld(), lo, hi);
    return world;
}

// The track runs along +z: what ends behind the scooter's nose has been passed. What the scooter is about
// to meet stays in sight, however it overlaps the crowd in the picture. Markings on the road (the finish
// line's squares, a pad) lie under the wheels, and the camera always looks down on them.
bool PassedAboveTheRoad(const Box& box, const Box& scooter) {
    return box.max.z < scooter.max.z && box.max.y > scooter.min.y + kRoadMarking;
}

bool Overlaps(const Box& a, const Box& b) {
    return !IsEmpty(a) && a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y &&
           b.min.y <= a.max.y && a.min.z <= b.max.z && b.min.z <= a.max.z;
}

float DistanceTo(const Box& box, engine::Vec3 p) {
    return glm::length(glm::max(glm::max(box.min - p, p - box.max), engine::Vec3(0)));
}

}  // namespace

void ViewClearance::Describe(engine::Fields<ViewClearance>& f) {
    f.Field("_scenery", &ViewClearance::_scenery);
    f.Field("_trackElements", &ViewClearance::_trackElements);
    f.Field("_nearDistance", &ViewClearance::_nearDistance);
    f.Field("_margin", &ViewClearance::_margin);
}

bool ViewClearance::SegmentCrosses(const Box& box, engine::Vec3 from, engine::Vec3 to) {
    // Slabs: the part of the segment inside all three pairs of planes, if any is left.
    const engine::Vec3 d = to - from;
    float enter = 0.0f, leave = 1.0f;
    for (int axis = 0; axis < 3; ++axis) {
        if (std::abs(d[axis]) < 1e-7f) {
            if (from[axis] < box.min[axis] || from[axis] > box.max[axis]) return false;
            continue;
        }
        float t0 = (box.min[axis] - from[axis]) / d[axis];
        float t1 = (box.max[axis] - from[axis]) / d[axis];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    return true;
}

std::vector<engine::Vec3> ViewClearance::SightPoints(const Box& target) {
    // Corners drawn a fifth of the way in: the box's own corners are often empty air beside the riders.
    const engine::Vec3 centre = (target.min + target.max) * 0.5f;
    const engine::Vec3 half = (target.max - target.min) * 0.5f * 0.8f;
    std::vector<engine::Vec3> points{centre};
    for (int i = 0; i < 8; ++i)
        points.push_back(centre + engine::Vec3(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y,
                                               i & 4 ? half.z : -half.z));
    return points;
}

void ViewClearance::Gather() {
    _gathered = true;
    auto take = [this](engine::SceneObject& root, bool scenery) {
        for (engine::MeshRenderer* mesh : root.GetComponentsInChildren<engine::MeshRenderer>(true))
            _blockers.push_back(
                {engine::Ref<engine::Component>(mesh), scenery, false, false, MeshBox(*mesh), true});
        for (engine::Canvas* canvas : root.GetComponentsInChildren<engine::Canvas>(true))
            if (canvas->RenderMode() == engine::CanvasRenderMode::WorldSpace && canvas->IsRoot())
                _blockers.push_back(
                    {engine::Ref<engine::Component>(canvas), scenery, false, false, CanvasBox(*canvas)});
    };
    if (engine::SceneObject* scenery = _scenery.Get()) take(*scenery, true);
    for (const auto& root : _trackElements)
        if (engine::SceneObject* elements = root.Get()) take(*elements, false);
}

namespace {

// A box's outline on the screen and how deep it reaches.
struct Outline {
    engine::Vec2 min{std::numeric_limits<float>::max()};
    engine::Vec2 max{std::numeric_limits<float>::lowest()};
    float nearest = std::numeric_limits<float>::max();
    float farthest = std::numeric_limits<float>::lowest();
    bool behind = false;  // a corner at or behind the camera's plane: the outline is not on the screen
};

// The camera's WorldToScreen with its view and projection worked out once for all the corners of a frame.
struct Projector {
    explicit Projector(const engine::CameraMath& camera)
        : viewProjection(camera.ViewProjection()),
          screenSize(camera.screenSize),
          nearPlane(camera.nearPlane) {}
    engine::Vec3 ToScreen(const engine::Vec3& world) const {
        const glm::vec4 clip = viewProjection * glm::vec4(world, 1.0f);
        const float depth = clip.w;
        if (std::abs(depth) < 1e-7f) return {screenSize.x * 0.5f, screenSize.y * 0.5f, 0.0f};
        const float ndcX = clip.x / depth;
        const float ndcY = clip.y / depth;
        return {(ndcX * 0.5f + 0.5f) * screenSize.x, (0.5f - ndcY * 0.5f) * screenSize.y, depth};
    }
    engine::Mat4 viewProjection;
    engine::Vec2 screenSize;
    float nearPlane;
};

Outline OutlineOf(const Projector& camera, const Box& b) {
    Outline o;
    for (int i = 0; i < 8; ++i) {
        const engine::Vec3 corner(i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y,
                                  i & 4 ? b.max.z : b.min.z);
        const engine::Vec3 s = camera.ToScreen(corner);
        if (!(s.z > camera.nearPlane)) o.behind = true;
        o.min = glm::min(o.min, engine::Vec2(s));
        o.max = glm::max(o.max, engine::Vec2(s));
        o.nearest = std::min(o.nearest, s.z);
        o.farthest = std::max(o.farthest, s.z);
    }
    return o;
}

bool OutlineCovers(const Outline& o, const Outline& t) {
    // Wholly behind the camera it shows nothing; straddling the camera's plane it is the near test's case.
    if (o.behind || t.behind) return false;
    if (!(o.nearest < t.farthest)) return false;
    return o.min.x < t.max.x && t.min.x < o.max.x && o.min.y < t.max.y && t.min.y < o.max.y;
}

}  // namespace

bool ViewClearance::Covers(const engine::CameraMath& camera, const Box& box, const Box& target) {
    const Projector projector(camera);
    return OutlineCovers(OutlineOf(projector, box), OutlineOf(projector, target));
}

bool ViewClearance::NearTheEye(const Box& box, engine::Vec3 eye) const {
    return !IsEmpty(box) && DistanceTo(box, eye) < _nearDistance;
}

bool ViewClearance::CrossesTheSight(const Box& box, engine::Vec3 eye,
                                    const std::vector<engine::Vec3>& sight) const {
    if (IsEmpty(box)) return false;
    const Box padded{box.min - engine::Vec3(_margin), box.max + engine::Vec3(_margin)};
    return std::any_of(sight.begin(), sight.end(),
                       [&](engine::Vec3 p) { return SegmentCrosses(padded, eye, p); });
}

void ViewClearance::GatherTarget(const engine::SceneObject& scooter) {
    _targetStructure = GetScene().StructureVersion();
    _target.clear();
    for (engine::MeshRenderer* mesh : scooter.GetComponentsInChildren<engine::MeshRenderer>())
        _target.push_back({engine::Ref<engine::MeshRenderer>(mesh), ~0ull, Empty()});
}

ViewClearance::Box ViewClearance::TargetBox() {
    Box target = Empty();
    for (TargetMesh& t : _target) {
        const engine::MeshRenderer* mesh = t.mesh.Get();
        if (!mesh || !mesh->IsLive()) continue;
        const std::uint64_t key = MeshKey(*mesh);
        if (key != t.meshKey) {
            t.meshKey = key;
            t.local = LocalBoxOf(*mesh);
        }
        const Box b = WorldBox(*mesh, t.local);
        if (IsEmpty(b)) continue;
        Grow(target, b.min);
        Grow(target, b.max);
    }
    return target;
}

void ViewClearance::OnLateUpdate() {
    if (!Game::Scripts::Gameplay::Scooter::Instance) return;
    const engine::Camera* camera = engine::Camera::Main(GetScene());
    if (!camera) return;
    if (!_gathered) Gather();

    // What the camera has to see: the scooter and everyone riding it, as drawn this frame.
    if (_targetStructure != GetScene().StructureVersion())
        GatherTarget(Game::Scripts::Gameplay::Scooter::Instance->Owner());
    const Box target = TargetBox();
    if (IsEmpty(target)) return;
    const std::vector<engine::Vec3> sight = SightPoints(target);
    const engine::CameraMath lens = camera->Math();
    const engine::Vec3 eye = lens.position;
    Box region = target;
    Grow(region, eye);
    region.min -= engine::Vec3(_nearDistance + _margin);
    region.max += engine::Vec3(_nearDistance + _margin);
    std::optional<Projector> projector;
    std::optional<Outline> targetOutline;

    for (Blocker& blocker : _blockers) {
        engine::Component* drawn = blocker.drawn.Get();
        if (!drawn) continue;
        // Something else switched it off: not ours to judge or to show again.
        if (!blocker.hidden && !drawn->Enabled()) continue;
        if (!blocker.scenery && blocker.isMesh) {
            const auto& mesh = static_cast<const engine::MeshRenderer&>(*drawn);
            const std::uint64_t key = MeshKey(mesh);
            const uint64_t version = drawn->GetNode().Version();
            if (version != blocker.measuredVersion || key != blocker.measuredMesh) {
                blocker.measuredVersion = version;
                blocker.measuredMesh = key;
                blocker.box = WorldBox(mesh, LocalBoxOf(mesh));
            }
        } else if (!blocker.scenery) {
            blocker.box = CanvasBox(static_cast<const engine::Canvas&>(*drawn));
        }
        const Box& box = blocker.box;
        // Nothing outside the space between the camera and the crowd can be in the way.
        bool inTheWay = Overlaps(box, region) && (NearTheEye(box, eye) || CrossesTheSight(box, eye, sight));
        if (!inTheWay && !blocker.scenery && Overlaps(box, region) && PassedAboveTheRoad(box, target)) {
            if (!projector) {
                projector.emplace(lens);
                targetOutline = OutlineOf(*projector, target);
            }
            inTheWay = OutlineCovers(OutlineOf(*projector, box), *targetOutline);
        }
        if (inTheWay && blocker.scenery && !blocker.reported) {
            blocker.reported = true;
            const engine::Node* parent = drawn->GetNode().Parent();
            GameTrace::Blocked((parent ? parent->Owner().Name() + "/" : std::string()) +
                               drawn->Owner().Name());
        }
        if (inTheWay != blocker.hidden) {
            blocker.hidden = inTheWay;
            drawn->SetEnabled(!inTheWay);
        }
    }
}
