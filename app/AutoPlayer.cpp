#include "app/AutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Input.h"
#include "engine/platform/Trace.h"
#include "engine/ui/UISystem.h"
#include "game/GameManager.h"
#include "game/Level.h"
#include "game/Mechanics/Gates/GateEntrance.h"
#include "game/Mechanics/Obstacle.h"
#include "game/Mechanics/PeopleHolder.h"
#include "game/Mechanics/Person.h"
#include "game/Mechanics/ScooterCollisionTracker.h"
#include "game/Player/ScooterMovement.h"
#include "game/UIManager.h"

using Custom::Scripts::Mechanics::Obstacle;
using Custom::Scripts::Mechanics::ObstacleType;
using Custom::Scripts::Mechanics::PeopleHolder;
using Custom::Scripts::Mechanics::Person;
using Custom::Scripts::Mechanics::PersonType;
using Custom::Scripts::Mechanics::ScooterCollisionTracker;
using Custom::Scripts::Mechanics::Gates::GateData;
using Custom::Scripts::Mechanics::Gates::GateEntrance;
using Custom::Scripts::Mechanics::Gates::Operation;
using Custom::Scripts::Player::ScooterMovement;

namespace {

// How far ahead the player looks, in world units along the track. A lane change takes about half a second,
// which is 5-9 units at the game's speeds; gates are chosen earlier so the scooter is settled when it
// arrives.
constexpr float kGateLookAhead = 32.0f;
constexpr float kObstacleLookAhead = 16.0f;
constexpr float kPersonLookAhead = 18.0f;
constexpr float kBehind = 1.0f;  // how far behind its node the scooter reaches when its sensor is unknown
// Steering: the share of the distance to the target closed per frame, the pixels of drag per world unit when
// the drag's scale is unknown, and the most a finger moves in a frame.
constexpr float kCloseShare = 0.2f;
constexpr float kDragGain = 30.0f;
constexpr float kMaxDragStep = 40.0f;
// Frames between taps on an end screen, so its animations can finish and a missed tap is tried again.
constexpr int kTapInterval = 45;
// How opaque the groups above a button must make it before it is tapped.
constexpr float kShownAlpha = 0.99f;
// Frames between two gatherings of the track's elements within one level.
constexpr int kGatherInterval = 60;

struct Span {
    float from = 0.0f;
    float to = 0.0f;
    bool Contains(float x) const { return x >= from && x <= to; }
};

// The extent across (x) and along (z) the track of an object's box colliders, or a unit square round its node
// when it has none. Track objects stand square to the road, so rotations are left out.
struct Extent {
    Span x;
    Span z;
};

Extent ExtentOf(engine::SceneObject& object) {
    Extent e{{1e9f, -1e9f}, {1e9f, -1e9f}};
    for (engine::BoxCollider* box : object.GetComponentsInChildren<engine::BoxCollider>()) {
        engine::Node& node = box->GetNode();
        const engine::Vec3 scale = node.LossyScale();
        const engine::Vec3 centre = node.Position() + box->Center() * scale;
        const engine::Vec3 half = glm::abs(box->Size() * scale) / 2.0f;
        e.x = {std::min(e.x.from, centre.x - half.x), std::max(e.x.to, centre.x + half.x)};
        e.z = {std::min(e.z.from, centre.z - half.z), std::max(e.z.to, centre.z + half.z)};
    }
    if (e.x.from > e.x.to) {
        const engine::Vec3 p = object.GetNode().Position();
        e = {{p.x - 0.5f, p.x + 0.5f}, {p.z - 0.5f, p.z + 0.5f}};
    }
    return e;
}

Span SpanOf(engine::SceneObject& object) {
    return ExtentOf(object).x;
}

int Apply(const GateData& gate, int riders) {
    switch (gate.Operation) {
        case Operation::Plus:
            return riders + gate.Value;
        case Operation::Minus:
            return std::max(0, riders - gate.Value);
        case Operation::Multiply:
            return riders * gate.Value;
        case Operation::Divide:
            return gate.Value > 0 ? riders / gate.Value : riders;
    }
    return riders;
}

// Live instances only: a scene may also hold unborn templates of the same components.
template <class T>
std::vector<engine::Ref<T>> Live(engine::Scene& scene) {
    std::vector<engine::Ref<T>> out;
    for (T* t : scene.FindAll<T>())
        if (t->Owner().Born()) out.emplace_back(*t);
    return out;
}

template <class T>
engine::Ref<T> FirstLive(engine::Scene& scene) {
    std::vector<engine::Ref<T>> all = Live<T>(scene);
    return all.empty() ? engine::Ref<T>() : all.front();
}

// What a gathered reference still points at, if it is in play (alive and shown).
template <class T>
T* InPlay(const engine::Ref<T>& ref) {
    T* t = ref.Get();
    return t && t->Owner().ActiveInHierarchy() ? t : nullptr;
}

// The part of the road the player looks at from where the scooter is now.
struct Road {
    engine::Vec3 at{0.0f};
    int riders = 0;
    // The scooter's own size: its trigger is what meets the track's elements, and it reaches behind the
    // scooter's node, so an obstacle beside its tail still counts.
    float halfWidth = 0.7f;
    float rear = 0.0f;
    // The nearest gate pair ahead: its openings with the riders each leaves, both together, and the fewest
    // riders a lane near them can end up with.
    std::vector<std::pair<Span, int>> openings;
    Span pair{1e9f, -1e9f};
    int worst = 0;
    std::vector<std::pair<Span, float>> blocked;  // spans the scooter's centre must keep out of, penalty
    std::vector<engine::Vec3> waiting;            // people to pick up ahead
};

void MeasureScooter(const AutoPlayer::Track& track, Road& road) {
    road.rear = road.at.z - kBehind;
    if (auto* sensor = InPlay(track.sensor)) {
        const Extent body = ExtentOf(sensor->Owner());
        road.halfWidth = std::max(road.halfWidth, (body.x.to - body.x.from) / 2.0f);
        road.rear = std::min(road.rear, body.z.from);
    }
}

void FindGatePair(const AutoPlayer::Track& track, Road& road) {
    float gateZ = 1e9f;
    std::vector<GateEntrance*> gates;
    for (const auto& ref : track.gates)
        if (GateEntrance* g = InPlay(ref)) gates.push_back(g);
    for (GateEntrance* g : gates) {
        const float dz = g->GetNode().Position().z - road.at.z;
        if (dz > 0.0f && dz < kGateLookAhead) gateZ = std::min(gateZ, g->GetNode().Position().z);
    }
    road.worst = road.riders;
    for (GateEntrance* g : gates) {
        if (std::abs(g->GetNode().Position().z - gateZ) > 1.0f) continue;
        const Span s = SpanOf(g->Owner());
        const int after = Apply(g->CurrentData(), road.riders);
        road.openings.push_back({s, after});
        road.pair = {std::min(road.pair.from, s.from), std::max(road.pair.to, s.to)};
        road.worst = road.openings.size() == 1 ? after : std::min(road.worst, after);
    }
    if (road.openings.size() == 1)
        road.worst = std::min(road.worst, road.riders);  // a lone one can be missed
}

void FindObstacles(const AutoPlayer::Track& track, const AutoPlayer::LaneScoring& scoring, Road& road) {
    for (const auto& ref : track.obstacles) {
        Obstacle* o = InPlay(ref);
        if (!o) continue;
        const Extent e = ExtentOf(o->Owner());
        if (e.z.to < road.rear - 0.3f || e.z.from > road.at.z + kObstacleLookAhead) continue;
        Span s = e.x;
        s.from -= road.halfWidth + scoring.obstacleMargin;
        s.to += road.halfWidth + scoring.obstacleMargin;
        road.blocked.push_back(
            {s, o->Type() == ObstacleType::Fatal ? scoring.fatalPenalty : scoring.obstaclePenalty});
    }
}

void FindWaitingPeople(const AutoPlayer::Track& track, Road& road) {
    for (const auto& ref : track.people) {
        Person* p = InPlay(ref);
        if (!p) continue;
        if (p->GetPersonType() != PersonType::Mob || p->IsOnScooter() || p->HasFlownAway() ||
            p->IsInfinitelyRagdolled())
            continue;
        const engine::Vec3 pp = p->GetNode().Position();
        const float dz = pp.z - road.at.z;
        if (dz >= 0.5f && dz <= kPersonLookAhead) road.waiting.push_back(pp);
    }
}

// The riders a lane leaves after the gate pair ahead. With the whole sensor inside an opening it cannot clip
// the other side; between two openings it may meet either, so such a lane is worth the worse of them.
int RidersAfterGates(const AutoPlayer::LaneScoring& scoring, const Road& road, float x) {
    int result = road.riders;
    bool inside = false;
    for (const auto& [span, after] : road.openings) {
        const float inset = std::min(road.halfWidth, scoring.openingInset * (span.to - span.from));
        if (x > span.from + inset && x < span.to - inset) {
            result = after;
            inside = true;
        }
    }
    if (!inside && x > road.pair.from - road.halfWidth && x < road.pair.to + road.halfWidth)
        result = road.worst;
    return result;
}

// The worth of the lane at x, and the reason it is taken ("hold", "avoid", "gate" or "person").
float ScoreLane(const AutoPlayer::LaneScoring& scoring, const Road& road, float x, std::string& reason) {
    float score = -std::abs(x - road.at.x) * scoring.weavePerUnit;
    reason = "hold";
    for (const auto& [span, penalty] : road.blocked)
        if (span.Contains(x)) {
            score -= penalty;
            reason = "avoid";
        }
    if (!road.openings.empty()) {
        const int result = RidersAfterGates(scoring, road, x);
        score += static_cast<float>(result - road.riders) * scoring.riderWorth;
        if (result != road.riders) reason = "gate";
    }
    const float reach = road.halfWidth + scoring.personReach;
    for (const engine::Vec3& pp : road.waiting) {
        const float side = std::abs(pp.x - x);
        if (side >= reach) continue;
        // Nearer people count more, and a lane straight at one more than one that grazes it.
        const float dz = pp.z - road.at.z;
        score += scoring.personWorth * (1.0f - dz / (kPersonLookAhead * scoring.personFade)) *
                 (scoring.personCentring - side / reach);
        if (reason == "hold") reason = "person";
    }
    return score;
}

}  // namespace

AutoPlayer::Track AutoPlayer::Gather(engine::Scene& scene) {
    Track t;
    t.movement = FirstLive<ScooterMovement>(scene);
    t.holder = FirstLive<PeopleHolder>(scene);
    t.sensor = FirstLive<ScooterCollisionTracker>(scene);
    t.gates = Live<GateEntrance>(scene);
    t.obstacles = Live<Obstacle>(scene);
    t.people = Live<Person>(scene);
    return t;
}

std::optional<AutoPlayer::Plan> AutoPlayer::Choose(engine::Scene& scene) {
    return ChooseOn(Gather(scene));
}

std::optional<AutoPlayer::Plan> AutoPlayer::ChooseOn(const Track& track) {
    ScooterMovement* movement = InPlay(track.movement);
    PeopleHolder* holder = InPlay(track.holder);
    if (!movement || !holder) return std::nullopt;
    const LaneScoring scoring;
    Road road;
    road.at = movement->GetNode().Position();
    road.riders = holder->CountAllStandingPeople() + holder->CountHangingPeople();
    MeasureScooter(track, road);
    FindGatePair(track, road);
    FindObstacles(track, scoring, road);
    FindWaitingPeople(track, road);

    // Candidate lanes across the road, scored; the cost of weaving makes ties keep the scooter where it is.
    const auto& limits = movement->SideLimits();
    Plan best{road.at.x, "hold"};
    float bestScore = -1e18f;
    for (float x = limits.From; x <= limits.To + 1e-4f; x += scoring.laneStep) {
        std::string reason;
        const float score = ScoreLane(scoring, road, x, reason);
        if (score > bestScore + scoring.tieMargin) {
            bestScore = score;
            best = {x, reason};
        }
    }
    return best;
}

void AutoPlayer::Tap(engine::Vec2 at, engine::PointerState& pointer) {
    pointer.Press(at.x, at.y);
    _releaseNext = true;
    _waitFrames = kTapInterval;
}

void AutoPlayer::Steer(engine::Scene& scene, engine::PointerState& pointer) {
    // The track's elements are gathered again only for a new level, or now and then for what a level spawns.
    const Level* level = GameManager::Instance ? GameManager::Instance->CurrentLevel().Get() : nullptr;
    if (level != _trackLevel || --_framesToGather <= 0 || !InPlay(_track.movement)) {
        _track = Gather(scene);
        _trackLevel = level;
        _framesToGather = kGatherInterval;
    }
    const std::optional<Plan> plan = ChooseOn(_track);
    ScooterMovement* movement = InPlay(_track.movement);
    if (!plan || !movement) return;
    if (plan->reason != _plan.reason || std::abs(plan->targetX - _plan.targetX) > 0.2f)
        engine::Trace::Instance().Event("autoplay", {{"target", plan->targetX},
                                                     {"reason", plan->reason},
                                                     {"x", movement->GetNode().Position().x},
                                                     {"z", movement->GetNode().Position().z}});
    _plan = *plan;
    const engine::Vec2 screen = engine::Input::ScreenSize();
    const float error = plan->targetX - movement->GetNode().Position().x;
    if (!_dragging) {
        // The finger comes down low in the middle of the screen, away from every button.
        pointer.Press(screen.x / 2.0f, screen.y * 0.75f);
        _dragging = true;
        return;
    }
    // Close a share of the gap each frame, as far as the drag's scale is known; a steady hand never
    // overshoots.
    const float perPixel = movement->SidewaysPerPixel();
    const float pixels = perPixel > 1e-5f ? error * kCloseShare / perPixel : error * kDragGain;
    const float move = std::clamp(pixels, -kMaxDragStep, kMaxDragStep);
    const float x = pointer.x + move;
    if (x < screen.x * 0.08f || x > screen.x * 0.92f) {
        pointer.Release();  // lift before the edge; the next frame starts a new drag in the middle
        _dragging = false;
        return;
    }
    pointer.Move(x, pointer.y);
}

void AutoPlayer::Update(engine::Scene& scene, engine::PointerState& pointer) {
    if (_releaseNext) {
        pointer.Release();
        _releaseNext = false;
        return;
    }
    const UIManager* ui = UIManager::Instance.Get();
    const UIState state = ui ? ui->GetCurrentState() : UIState::Start;
    // A new screen is looked at before it is tapped.
    if (state != _lastState) _waitFrames = kTapInterval;
    _lastState = state;
    if (_waitFrames > 0) --_waitFrames;
    if (state == UIState::ActionPhase) {
        Steer(scene, pointer);
        return;
    }
    if (_dragging) {
        pointer.Release();
        _dragging = false;
        return;
    }
    if (_waitFrames > 0 || !ui) return;
    engine::UISystem& uiSystem = engine::UISystem::Of(scene);
    const char* button = state == UIState::Start                                ? "StartButton"
                         : (state == UIState::Finish || state == UIState::Lose) ? "ContinueButton"
                                                                                : nullptr;
    if (!button) return;
    // A finger taps what it sees: a button still fading in is waited for.
    if (uiSystem.ShownAlphaOf(button).value_or(0.0f) < kShownAlpha) return;
    if (const std::optional<engine::Vec2> at = uiSystem.ScreenCenterOf(button)) Tap(*at, pointer);
}
